#pragma once
// The chip side of the browser page: the adapter the page chose (Web Serial or an emulator's
// WebSocket), the chip reads into the page's document, writes of it and copies from chip to
// chip, the checks around writes (read-back, backup kept in the browser), the backups list and
// its restore, and the key reader modes whose presented keys the page places.
//
// Every command is one adapter operation and suspends the program in its waits; the page calls
// one at a time (site/chip.js queues them) and stays responsive meanwhile.

#include "AdapterLink.h"
#include "BrowserBackups.h"
#include "ChipTransfers.h"
#include "PageSession.h"
#include "PageTransferUi.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace okran::web {

class ChipSession {
public:
    // The working image files live in `imageFolder` (made when missing).
    ChipSession(PageSession& page, const std::string& imageFolder = "/okran-chip");

    // "webserial" (the USB adapter the page chose) or "ws://HOST:PORT".
    void setPortName(const std::string& name) { link_.PortName = name; }
    const std::string& portName() const { return link_.PortName; }
    // Read-back after writes and backups before them; both on unless the user turns them off.
    bool verify = true;
    bool backup = true;

    // The chip commands of the window's menu; each returns a TransferStatus (as an int). A read
    // that succeeds replaces the page's model with the chip's.
    int read(ChipKind kind);
    // Writes the page's model in the layout of `kind` (DS1996: the iButton layout).
    int write(ChipKind kind);
    int copy(ChipKind kind);

    // A reader button (1 Touch Memory, 2 RFID) went down (`down`) or up; returns whether it is
    // down afterwards (a start that finds no adapter raises it again).
    bool readerButton(int reader, bool down);
    // The reader mode's tick: reads what the adapter sent and places a presented key.
    void poll();
    bool readerRunning() const { return link_.ReaderModeRunning(); }
    bool transferRunning() const { return link_.CurrentOperation() == AdapterOperation::Transfer; }

    // Backups, newest first: [{"name", "time", "chip", "size"}].
    std::string backupsJson() const;
    std::optional<ChipImage> backupBytes(const std::string& name) const;
    // Restore backup: the chosen backup becomes the page's model, as a raw image without a
    // file (nobody has saved it); false after telling the user why not.
    bool restoreBackup(const std::string& name);

    AdapterLink& link() { return link_; }

private:
    bool adapterFree();
    bool acceptKeysLeftOff(ChipKind kind);
    int writeImage(ChipKind kind, const std::optional<ChipImage>& image);
    // The message area in both languages, from a text of the status bar's table.
    void status(const std::function<std::string(int languageFlag)>& words);

    PageSession& page_;
    PageTransferUi ui_;
    AdapterLink link_;
    ChipTransfers transfers_;
    BrowserBackups backups_;
};

} // namespace okran::web
