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

    // Stores the changes of the mounted folder (these backups, the unsaved work kept beside
    // them) in IndexedDB; suspends until stored. "" when stored or nothing persists, else why.
    static std::string store();
    // Takes in what another tab of the page stored since (a store writes the whole folder, so
    // one that has not seen another tab's files would remove them); suspends until done.
    static std::string load();

    std::string keep(ChipKind kind, const ChipImage& image) override;
    // The name alone: the page lists its backups by name, it shows no folder.
    std::filesystem::path lastKept() const override { return folder_.lastKept().filename(); }
    std::vector<BackupEntry> list() const { return folder_.list(); }
    // The backup of that file name (no folder), or nullopt when there is none.
    std::optional<BackupEntry> find(const std::string& name) const;

private:
    BackupFolder folder_{kFolder};
};

} // namespace okran::web
