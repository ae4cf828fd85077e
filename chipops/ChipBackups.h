#pragma once
// The backups of written chips: each chip's content before a write, kept as a raw image named
// by the time it was taken and the chip kind ("20261213-101502-123-00-24c16.bin", UTC), in
// the user's data folder. Only the newest ones are kept.

#include "WriteChecks.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace okran {

constexpr std::size_t kBackupsKept = 100;

// The user's data folder: $XDG_DATA_HOME, else $HOME/.local/share; nullopt when neither
// variable names an absolute folder (a relative one would follow the current folder).
std::optional<std::filesystem::path> userDataFolder();

// userDataFolder()/okran/backups.
std::optional<std::filesystem::path> defaultBackupFolder();

struct BackupEntry {
    std::filesystem::path path;
    std::time_t time = 0; // when it was taken
    int milliseconds = 0;
    ChipKind kind = ChipKind::C24C16;
    std::uintmax_t size = 0;
};

class BackupFolder : public ChipBackupStore {
public:
    explicit BackupFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }

    // Writes the image as a new backup (the folder is made when missing), then removes the
    // oldest backups past kBackupsKept, never the new one. Files of other names or of another
    // size than their chip's, and links, are left alone.
    std::string keep(ChipKind kind, const ChipImage& image) override;

    // The backups in the folder, newest first; none when the folder is missing.
    std::vector<BackupEntry> list() const;

private:
    void prune(const std::filesystem::path& taken) const;

    std::filesystem::path folder_;
};

// "2026-12-13 10:15:02" in local time.
std::string backupTimeText(const BackupEntry& entry);

} // namespace okran
