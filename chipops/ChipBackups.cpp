#include "ChipBackups.h"

#include "FileIo.h"
#include "PathText.h"

#ifdef _WIN32
#include "WinText.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace okran {

namespace {

namespace fs = std::filesystem;

constexpr int kSequences = 100; // backups a millisecond can tell apart

void utcTime(std::time_t time, std::tm& out) {
#ifdef _WIN32
    ::gmtime_s(&out, &time);
#else
    gmtime_r(&time, &out);
#endif
}

void localTime(std::time_t time, std::tm& out) {
#ifdef _WIN32
    ::localtime_s(&out, &time);
#else
    localtime_r(&time, &out);
#endif
}

std::time_t timeOfUtc(std::tm& utc) {
#ifdef _WIN32
    return ::_mkgmtime(&utc);
#else
    return timegm(&utc);
#endif
}

std::string stampOf(std::time_t time, int milliseconds, int sequence) {
    std::tm utc{};
    utcTime(time, utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d-%02d", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, milliseconds,
                  sequence);
    return text;
}

// Reads a name written by keep(); nullopt for any other name.
std::optional<BackupEntry> entryOf(const fs::path& path) {
    const std::string name = textOfPath(path.filename());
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
    entry.time = timeOfUtc(utc);
    entry.milliseconds = ms;
    entry.kind = *chip;
    std::error_code error;
    entry.size = fs::file_size(path, error);
    if (error) entry.size = 0;
    return entry;
}

} // namespace

std::optional<fs::path> userDataFolder() {
#ifdef _WIN32
    // %LOCALAPPDATA%: the user's own folder on this computer, not carried to others.
    const auto local = environmentText("LOCALAPPDATA");
    if (!local || local->size() < 3 || !fs::path(pathFromText(*local)).is_absolute())
        return std::nullopt;
    return pathFromText(*local);
#else
    for (const auto& [variable, below] :
         {std::pair{"XDG_DATA_HOME", ""}, std::pair{"HOME", ".local/share"}}) {
        const char* value = std::getenv(variable);
        if (!value || value[0] != '/') continue;
        fs::path folder(value);
        if (below[0] != '\0') folder /= below;
        return folder;
    }
    return std::nullopt;
#endif
}

std::optional<fs::path> defaultBackupFolder() {
    const auto data = userDataFolder();
    if (!data) return std::nullopt;
    return *data / "okran" / "backups";
}

std::string BackupFolder::keep(ChipKind kind, const ChipImage& image) {
    lastKept_.clear();
    std::error_code error;
    const bool made = fs::create_directories(folder_, error);
    if (error) return textOfPath(folder_) + ": " + error.message();
    // The images hold the building's passwords and keys: a folder made here is the user's alone
    // (one that was there already keeps the mode its owner gave it).
    if (made) fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) return textOfPath(folder_) + ": " + error.message();

    const auto now = std::chrono::system_clock::now();
    const std::time_t time = std::chrono::system_clock::to_time_t(now);
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000);
    fs::path path;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        path = folder_ /
               pathFromText(stampOf(time, ms, sequence) + "-" + chipKindInfo(kind).name + ".bin");
        if (!fs::exists(fs::symlink_status(path, error))) break;
        path.clear();
    }
    if (path.empty()) return textOfPath(folder_) + ": too many backups at once";
    const std::string written = writeFileReplacing(textOfPath(path), image);
    if (!written.empty()) return textOfPath(path) + ": " + written;

    lastKept_ = path;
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
        if (!isWholeBackup(entry)) continue;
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

bool isWholeBackup(const BackupEntry& entry) {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(entry.path, error)) &&
           entry.size == chipKindInfo(entry.kind).size;
}

std::string backupTimeText(const BackupEntry& entry) {
    std::tm local{};
    localTime(entry.time, local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace okran
