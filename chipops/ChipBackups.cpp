#include "ChipBackups.h"

#include "FileIo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace okran {

namespace {

namespace fs = std::filesystem;

constexpr int kSequences = 100; // backups a millisecond can tell apart

std::string stampOf(std::time_t time, int milliseconds, int sequence) {
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d-%02d", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, milliseconds,
                  sequence);
    return text;
}

// Reads a name written by keep(); nullopt for any other name.
std::optional<BackupEntry> entryOf(const fs::path& path) {
    const std::string name = path.filename().string();
    int year, month, day, hour, minute, second, ms, sequence;
    char kind[16] = {};
    int consumed = 0;
    if (std::sscanf(name.c_str(), "%4d%2d%2d-%2d%2d%2d-%3d-%2d-%15[a-z0-9].bin%n", &year, &month,
                    &day, &hour, &minute, &second, &ms, &sequence, kind, &consumed) != 9 ||
        static_cast<std::size_t>(consumed) != name.size())
        return std::nullopt;
    const std::optional<ChipKind> chip = chipKindFromName(kind);
    if (!chip) return std::nullopt;
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    BackupEntry entry;
    entry.path = path;
    entry.time = timegm(&utc);
    entry.milliseconds = ms;
    entry.kind = *chip;
    std::error_code error;
    entry.size = fs::file_size(path, error);
    if (error) entry.size = 0;
    return entry;
}

} // namespace

std::optional<fs::path> userDataFolder() {
    for (const auto& [variable, below] :
         {std::pair{"XDG_DATA_HOME", ""}, std::pair{"HOME", ".local/share"}}) {
        const char* value = std::getenv(variable);
        if (!value || value[0] != '/') continue;
        fs::path folder(value);
        if (below[0] != '\0') folder /= below;
        return folder;
    }
    return std::nullopt;
}

std::optional<fs::path> defaultBackupFolder() {
    const auto data = userDataFolder();
    if (!data) return std::nullopt;
    return *data / "okran" / "backups";
}

std::string BackupFolder::keep(ChipKind kind, const ChipImage& image) {
    std::error_code error;
    const bool made = fs::create_directories(folder_, error);
    if (error) return folder_.string() + ": " + error.message();
    // The images hold the building's passwords and keys: a folder made here is the user's alone
    // (one that was there already keeps the mode its owner gave it).
    if (made) fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) return folder_.string() + ": " + error.message();

    const auto now = std::chrono::system_clock::now();
    const std::time_t time = std::chrono::system_clock::to_time_t(now);
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000);
    fs::path path;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        path = folder_ / (stampOf(time, ms, sequence) + "-" + chipKindInfo(kind).name + ".bin");
        if (!fs::exists(fs::symlink_status(path, error))) break;
        path.clear();
    }
    if (path.empty()) return folder_.string() + ": too many backups at once";
    const std::string written = writeFileReplacing(path.string(), image);
    if (!written.empty()) return path.string() + ": " + written;

    prune(path);
    return "";
}

void BackupFolder::prune(const fs::path& taken) const {
    // The one just taken stays whatever its name: with the clock set back, or backups brought
    // from another machine, it sorts below older ones. Of the others the newest stay, and only
    // files that are surely ours may go: a backup's name, not a link, a chip's size.
    std::size_t kept = 1;
    std::error_code error;
    for (const BackupEntry& entry : list()) {
        if (entry.path == taken) continue;
        if (!fs::is_regular_file(fs::symlink_status(entry.path, error)) ||
            entry.size != chipKindInfo(entry.kind).size)
            continue;
        if (kept < kBackupsKept)
            ++kept;
        else
            fs::remove(entry.path, error);
    }
}

std::vector<BackupEntry> BackupFolder::list() const {
    std::vector<BackupEntry> entries;
    std::error_code error;
    fs::directory_iterator it(folder_, error);
    if (error) return entries;
    for (const fs::directory_entry& file : it)
        if (file.is_regular_file(error))
            if (auto entry = entryOf(file.path())) entries.push_back(std::move(*entry));
    // Names sort by the time they were taken.
    std::sort(entries.begin(), entries.end(), [](const BackupEntry& a, const BackupEntry& b) {
        return a.path.filename() > b.path.filename();
    });
    return entries;
}

std::string backupTimeText(const BackupEntry& entry) {
    std::tm local{};
    localtime_r(&entry.time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace okran
