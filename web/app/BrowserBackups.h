#pragma once
// The backups of written chips in the browser: a backup folder in the module's file system,
// kept in the browser's IndexedDB (emscripten's IDBFS), so the chip's previous content survives
// the page being closed. A backup counts as kept once the browser has stored it.

#include "ChipBackups.h"

namespace okran::web {

class BrowserBackups final : public ChipBackupStore {
public:
    // The folder where the backups' file system is mounted.
    static constexpr const char* kFolder = "/okran-backups";

    // Mounts the folder and loads what the browser kept (suspends until it has); false when the
    // browser keeps nothing (no IndexedDB), the backups then living as long as the page.
    static bool mount();

    std::string keep(ChipKind kind, const ChipImage& image) override;
    std::vector<BackupEntry> list() const { return folder_.list(); }
    // The backup of that file name (no folder), or nullopt when there is none.
    std::optional<BackupEntry> find(const std::string& name) const;

private:
    BackupFolder folder_{kFolder};
};

} // namespace okran::web
