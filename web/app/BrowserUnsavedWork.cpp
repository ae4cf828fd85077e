/*
 * Keeps at most one unsaved model per page visit as "unsaved-VISIT.okr" in a folder under the
 * backups mount. Each change loads the browser's stored state before touching the folder and
 * stores it afterwards. Listing takes only regular files whose names parse back to a valid visit,
 * newest first. Reading accepts only files of exactly kDataFileSize bytes.
 */
#include "BrowserUnsavedWork.h"

#include "BrowserBackups.h"
#include "DataFile.h"
#include "FileIo.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace okran::web {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "unsaved-";
constexpr std::string_view kSuffix = ".okr";

bool visitName(std::string_view visit) {
    // Allows 1 to 32 characters of lowercase letters or digits; this keeps path separators and
    // dots out of every name built or accepted here.
    return !visit.empty() && visit.size() <= 32 &&
           std::all_of(visit.begin(), visit.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// The visit of a kept file's name; "" for another name.
std::string visitOf(std::string_view name) {
    // "unsaved-.okr" is 12 characters, equal to prefix plus suffix, so an empty visit fails here.
    // For "unsaved-ab12.okr" (16), the visit is substr(8, 4) = "ab12".
    if (name.size() <= kPrefix.size() + kSuffix.size() ||
        name.substr(0, kPrefix.size()) != kPrefix ||
        name.substr(name.size() - kSuffix.size()) != kSuffix)
        return {};
    const std::string_view visit =
        name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    return visitName(visit) ? std::string(visit) : std::string();
}

struct Listed {
    fs::path path;
    std::time_t time = 0;
};

// The kept files, newest first.
std::vector<Listed> listKept() {
    std::vector<Listed> kept;
    std::error_code error;
    // A missing folder gives an empty list instead of an error.
    fs::directory_iterator it(BrowserUnsavedWork::kFolder, error);
    if (error) return kept;
    for (const fs::directory_entry& entry : it) {
        struct stat status {};
        // lstat rather than stat, so a link or folder with a matching name is skipped.
        if (visitOf(entry.path().filename().string()).empty() ||
            ::lstat(entry.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        kept.push_back({entry.path(), status.st_mtime});
    }
    std::sort(kept.begin(), kept.end(), [](const Listed& a, const Listed& b) {
        // Equal times are ordered by name, descending, so the order is the same on every listing.
        return a.time != b.time ? a.time > b.time : a.path.filename() > b.path.filename();
    });
    return kept;
}

std::string timeText(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    // "2024-01-02 03:04" is 16 characters, well inside the buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

bool read(const Listed& listed, BrowserUnsavedWork::Kept& kept) {
    const FileRead file = readFileStart(listed.path.string(), kDataFileSize, FileKinds::Regular);
    // A file longer or shorter than kDataFileSize is not offered back.
    if (!file.ok || file.longer || file.bytes.size() != kDataFileSize) return false;
    kept = {listed.path.filename().string(), timeText(listed.time), file.bytes};
    return true;
}

} // namespace

std::string BrowserUnsavedWork::fileName(const std::string& visit) {
    return visitName(visit) ? std::string(kPrefix) + visit + std::string(kSuffix) : std::string();
}

std::string BrowserUnsavedWork::keep(const std::string& visit,
                                     const std::vector<std::uint8_t>& bytes) {
    const std::string name = fileName(visit);
    if (name.empty()) return "no visit name";
    // Another tab's kept model stays: the store below writes the whole folder.
    std::string reason = BrowserBackups::load();
    if (!reason.empty()) return reason;
    std::error_code error;
    fs::create_directories(kFolder, error);
    if (error) return error.message();
    reason = writeFileReplacing(std::string(kFolder) + "/" + name, bytes);
    if (!reason.empty()) return reason;
    // Bounded: the oldest of other visits go past the limit.
    const std::vector<Listed> kept = listKept();
    // Everything from index kMostKept on is past the 20 newest; the visit's own file is spared
    // even when it sorts there. Remove errors are ignored.
    for (std::size_t i = kMostKept; i < kept.size(); ++i)
        if (kept[i].path.filename() != name) fs::remove(kept[i].path, error);
    return BrowserBackups::store();
}

std::string BrowserUnsavedWork::remove(const std::string& name) {
    // Only names that parse as a kept file are removed, so no other path under the folder can be
    // reached.
    if (visitOf(name).empty()) return "not a kept file";
    if (std::string reason = BrowserBackups::load(); !reason.empty()) return reason;
    std::error_code error;
    // A file already gone returns "" without storing again.
    if (!fs::remove(fs::path(kFolder) / name, error)) return error ? error.message() : "";
    return BrowserBackups::store();
}

std::vector<BrowserUnsavedWork::Kept> BrowserUnsavedWork::others(const std::string& visit) {
    std::vector<Kept> found;
    const std::string own = fileName(visit);
    for (const Listed& listed : listKept()) {
        Kept kept;
        // Files of the wrong size are left out silently; the order stays newest first.
        if (listed.path.filename() != own && read(listed, kept)) found.push_back(std::move(kept));
    }
    return found;
}

bool BrowserUnsavedWork::find(const std::string& name, Kept& kept) {
    for (const Listed& listed : listKept())
        if (listed.path.filename() == name) return read(listed, kept);
    return false;
}

} // namespace okran::web
