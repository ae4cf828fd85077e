#include "ChipSession.h"

#include "ImageDecoding.h"
#include "Json.h"
#include "Layouts.h"
#include "LinkMessages.h"
#include "PageView.h"
#include "StatusTexts.h"
#include "WindowMessages.h"
#include "tables/PageKeys.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace okran::web {

namespace {

int statusOf(TransferStatus status) {
    return static_cast<int>(status);
}

int shownKeys(const PageSession& page) {
    const auto view = describePage(page.model(), page.selectedType(), page.ds1995Form());
    return view ? countPageKeys(*view).keys : 0;
}

} // namespace

ChipSession::ChipSession(PageSession& page, const std::string& imageFolder)
    : page_(page), link_(ui_), transfers_(link_, ui_, ImageFolder(imageFolder)) {
    std::error_code ignored;
    std::filesystem::create_directories(imageFolder, ignored);
    link_.SetKeyHandler([this](const KeyPacket& packet) { page_.placeKey(packet.bytes); });
}

void ChipSession::status(const std::function<std::string(int)>& words) {
    page_.updates().status(words(0), words(1));
}

bool ChipSession::adapterFree() {
    if (!transferRunning()) return true;
    ui_.show(linkNotice(LinkMessage::AdapterInUse));
    return false;
}

int ChipSession::read(ChipKind kind) {
    if (!adapterFree()) return statusOf(TransferStatus::Failed);
    const ReadResult read = transfers_.read(kind); // ends a running reader mode first
    if (!link_.ReaderModeRunning()) page_.setReader(0);
    if (!read.succeeded()) {
        if (read.status == TransferStatus::Failed) status(statusWords::readFailed);
        return statusOf(read.status);
    }
    LoadContext context;
    context.continueAfterDamage = [this] {
        return ui_.askOkCancel(windowNotice(WindowMessage::DamagedData));
    };
    switch (decodeChipImage(page_.selectedType(), kind, read.image, page_.model(), context)) {
    case ImageDecodeStatus::Aborted:
        // The image file stays, as the window leaves it; nothing of this chip is shown.
        return statusOf(TransferStatus::Failed);
    case ImageDecodeStatus::NoLayout:
        transfers_.folder().remove(read.file);
        return statusOf(TransferStatus::Failed);
    case ImageDecodeStatus::Ok:
        break;
    }
    // The form of a TD8 page follows the chip its model came from.
    const bool ds1995Form =
        kind == ChipKind::DS1995 || (kind != ChipKind::DS1996 && page_.ds1995Form());
    page_.modelFromChip(kind, ds1995Form);
    transfers_.folder().remove(read.file);
    // An EEPROM read is unsaved data, also after its edits are undone; an iButton read counts
    // as saved.
    if (kind == ChipKind::C24C16 || kind == ChipKind::C24C64) page_.dataModifiedElsewhere();
    const int keys = shownKeys(page_);
    status([&](int languageFlag) {
        return statusWords::read(languageFlag, kind, read.image.size(), keys);
    });
    return statusOf(TransferStatus::Succeeded);
}

bool ChipSession::acceptKeysLeftOff(ChipKind kind) {
    const KeysLeftOff left = keysLeftOffChip(page_.selectedType(), kind, page_.model());
    if (left.count == 0) return true;
    std::string apartments = std::to_string(left.firstApartment);
    if (left.lastApartment != left.firstApartment)
        apartments += "\u2013" + std::to_string(left.lastApartment);
    return ui_.askYesNo(
        windowNotice(WindowMessage::KeysBeyondChip, std::to_string(left.count), apartments));
}

int ChipSession::write(ChipKind kind) {
    switch (kind) {
    case ChipKind::C24C16:
        // A type without a 24C16 saver sends the image file as it stands.
        return writeImage(kind, saveImage(page_.selectedType(), kind, page_.model()));
    case ChipKind::C24C64: {
        // Only the types that live on a 24C64 write one.
        const auto image = saveImage(page_.selectedType(), kind, page_.model());
        return image ? writeImage(kind, image) : statusOf(TransferStatus::Failed);
    }
    case ChipKind::DS1996:
        // A TD8 model goes out in the DS1996 layout whatever chip it came from.
        return writeImage(kind, saveLayout(LayoutId::IButton96, page_.model()));
    default:
        return statusOf(TransferStatus::Failed);
    }
}

int ChipSession::writeImage(ChipKind kind, const std::optional<ChipImage>& image) {
    if (!adapterFree() || !acceptKeysLeftOff(kind)) return statusOf(TransferStatus::Failed);
    transfers_.setWriteChecks(WriteChecks{verify, backup ? &backups_ : nullptr});
    const TransferStatus result = transfers_.write(kind, image);
    if (!link_.ReaderModeRunning()) page_.setReader(0);
    if (result == TransferStatus::Succeeded) {
        const auto entries = backup ? backups_.list() : std::vector<BackupEntry>{};
        const std::string kept = entries.empty() ? "" : entries.front().path.filename().string();
        status([&](int languageFlag) { return statusWords::written(languageFlag, verify, kept); });
    } else if (result == TransferStatus::Failed) {
        status(statusWords::writeFailed);
    }
    return statusOf(result);
}

int ChipSession::copy(ChipKind kind) {
    if (!adapterFree()) return statusOf(TransferStatus::Failed);
    transfers_.setWriteChecks(WriteChecks{verify, backup ? &backups_ : nullptr});
    const TransferStatus result = transfers_.copy(kind);
    if (!link_.ReaderModeRunning()) page_.setReader(0);
    if (result == TransferStatus::Succeeded)
        status(statusWords::copied);
    else if (result == TransferStatus::Failed)
        status(statusWords::copyFailed);
    return statusOf(result);
}

bool ChipSession::readerButton(int reader, bool down) {
    // While the other reader's button is down a click only toggles this one, as in the window.
    const int other = page_.reader();
    if (other != 0 && other != reader) return down;
    if (!down) {
        link_.StopReaderMode();
        page_.setReader(0);
        return false;
    }
    const ReaderKind kind = reader == 1 ? ReaderKind::TouchMemory : ReaderKind::Rfid;
    if (!link_.StartReaderMode(kind)) {
        page_.setReader(0);
        return false;
    }
    page_.setReader(reader);
    return true;
}

void ChipSession::poll() {
    if (link_.ReaderModeRunning()) link_.Poll();
}

std::string ChipSession::backupsJson() const {
    Json json;
    json.beginArray();
    for (const BackupEntry& entry : backups_.list()) {
        json.beginObject()
            .field("name", entry.path.filename().string())
            .field("time", backupTimeText(entry))
            .field("chip", std::string(chipKindInfo(entry.kind).caption))
            .field("size", static_cast<int>(entry.size))
            .endObject();
    }
    return json.endArray().text();
}

std::optional<ChipImage> ChipSession::backupBytes(const std::string& name) const {
    const auto entry = backups_.find(name);
    if (!entry) return std::nullopt;
    std::ifstream in(entry->path, std::ios::binary);
    ChipImage bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) return std::nullopt;
    return bytes;
}

bool ChipSession::restoreBackup(const std::string& name) {
    const auto entry = backups_.find(name);
    if (!entry) {
        ui_.show(windowNotice(WindowMessage::NoBackups));
        return false;
    }
    // A backup names its chip; one of a chip the selected type does not live on would be
    // decoded as garbage.
    const ControllerType type = page_.selectedType();
    if (isValidType(type) &&
        rawImageChipOfSize(type, chipKindInfo(entry->kind).size) != entry->kind) {
        ui_.show(windowNotice(WindowMessage::BackupOfOtherChip, chipKindInfo(entry->kind).caption,
                              chipKindInfo(rawImageChip(type)).caption));
        return false;
    }
    const auto bytes = backupBytes(name);
    if (!bytes) return false;
    if (page_.openRawImage(std::string(bytes->begin(), bytes->end()), name) != FileOutcome::Done)
        return false;
    page_.setModified(false);
    // The backup stays as it is: the model has no file, and Save asks for a name.
    page_.forgetFileName();
    return true;
}

} // namespace okran::web
