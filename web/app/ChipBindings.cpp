// The chip commands to JavaScript. The commands that talk to the adapter or ask the user suspend
// the program, so they are plain exported functions the page calls with
// Module.ccall(name, "number", [...], [...], {async: true}) (one at a time: site/chip.js queues
// them); the rest are embind functions. Chips are named as on the command line ("24c16").
#include "ChipSession.h"
#include "LinkMessages.h"
#include "PageBindings.h"
#include "PageUpdates.h"

#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

using emscripten::val;

namespace okran::web {

namespace {

ChipSession& theChipSession() {
    static ChipSession session(thePageSession());
    return session;
}

// The command's status (see TransferStatus), or Failed for a name that is no chip.
template <typename Command> int onChip(const char* name, Command command) {
    const std::optional<ChipKind> kind = chipKindFromName(name ? name : "");
    if (!kind) return static_cast<int>(TransferStatus::Failed);
    return command(theChipSession(), *kind);
}

void setPortName(const std::string& name) {
    theChipSession().setPortName(name);
}

void setWriteChecks(bool verify, bool backup) {
    theChipSession().verify = verify;
    theChipSession().backup = backup;
}

std::string backupsJson() {
    return theChipSession().backupsJson();
}

// The backup's bytes (a copy JavaScript owns), or null.
val backupBytes(const std::string& name) {
    const auto bytes = theChipSession().backupBytes(name);
    if (!bytes) return val::null();
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes->size(), bytes->data()))
        .call<val>("slice");
}

std::string adapterInUseJson() {
    return noticeJson(linkNotice(LinkMessage::AdapterInUse));
}

bool readerRunning() {
    return theChipSession().readerRunning();
}

} // namespace

} // namespace okran::web

using okran::ChipKind;
using okran::web::ChipSession;
using okran::web::onChip;
using okran::web::theChipSession;

extern "C" {

// Mounts the backups kept by the browser; 1 when they persist, 0 when they live with the page.
EMSCRIPTEN_KEEPALIVE int okran_chip_mount_backups() {
    return okran::web::BrowserBackups::mount() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int okran_chip_read(const char* chip) {
    return onChip(chip, [](ChipSession& s, ChipKind kind) { return s.read(kind); });
}

EMSCRIPTEN_KEEPALIVE int okran_chip_write(const char* chip) {
    return onChip(chip, [](ChipSession& s, ChipKind kind) { return s.write(kind); });
}

EMSCRIPTEN_KEEPALIVE int okran_chip_copy(const char* chip) {
    return onChip(chip, [](ChipSession& s, ChipKind kind) { return s.copy(kind); });
}

// A reader button (1 Touch Memory, 2 RFID) went down or up; 1 when it is down afterwards.
EMSCRIPTEN_KEEPALIVE int okran_chip_reader_button(int reader, int down) {
    return theChipSession().readerButton(reader, down != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void okran_chip_poll() {
    theChipSession().poll();
}

// Restore backup of the backup file `name`; 1 when it is the page's model now.
EMSCRIPTEN_KEEPALIVE int okran_chip_restore_backup(const char* name) {
    return theChipSession().restoreBackup(name ? name : "") ? 1 : 0;
}

} // extern "C"

EMSCRIPTEN_BINDINGS(okran_chip) {
    emscripten::function("chipSetPortName", &okran::web::setPortName);
    emscripten::function("chipSetWriteChecks", &okran::web::setWriteChecks);
    emscripten::function("chipBackups", &okran::web::backupsJson);
    emscripten::function("chipBackupBytes", &okran::web::backupBytes);
    emscripten::function("chipReaderRunning", &okran::web::readerRunning);
    emscripten::function("chipAdapterInUseJson", &okran::web::adapterInUseJson);
}
