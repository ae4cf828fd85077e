#pragma once
// The page's unsaved model, kept in the browser beside the backups (the same IndexedDB file
// system), so a visit that ends with unsaved data (the tab closed or reloaded, the browser
// gone) can offer them back on the next one. Each visit keeps one file, "unsaved-VISIT.okr",
// replaced at every keep; the file's time is the time of the question.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace okran::web {

class BrowserUnsavedWork {
public:
    static constexpr const char* kFolder = "/okran-backups/unsaved";
    // The most files kept: a new keep past it drops the oldest of other visits.
    static constexpr std::size_t kMostKept = 20;

    struct Kept {
        std::string name;    // "unsaved-VISIT.okr"
        std::string savedAt; // "2026-12-14 03:56", local time
        std::vector<std::uint8_t> bytes;
    };

    // Keeps `bytes` as the visit's file and stores it. "" when kept, else the reason.
    static std::string keep(const std::string& visit, const std::vector<std::uint8_t>& bytes);
    // Removes the kept file `name` (a visit's own, or one offered) and stores the change; a
    // name of another form removes nothing.
    static std::string remove(const std::string& name);
    // The files other visits kept, newest first.
    static std::vector<Kept> others(const std::string& visit);
    // The file of `name`, when it is a kept one.
    static bool find(const std::string& name, Kept& kept);

    // "unsaved-VISIT.okr"; "" for a visit name that is not 1 to 32 of [a-z0-9].
    static std::string fileName(const std::string& visit);
};

} // namespace okran::web
