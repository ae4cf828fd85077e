/*
 * Names kept unsaved work at the next start. findUnsavedFiles lists the kept data files newest
 * first, and unsavedFileTime reads the time out of each name. describeUnsavedWork decodes the
 * bytes into the type name and key count that unsavedWorkQuestion puts into the question.
 * Captions, questions and buttons come from one table row per language, filled by replacing named
 * marks.
 */
#include "UnsavedWork.h"

#include "ChipBackups.h"
#include "ControllerModel.h"
#include "Cp1251.h"
#include "DataFile.h"
#include "PageView.h"
#include "tables/PageKeys.h"

#include <algorithm>
#include <cctype>

namespace okran {
namespace {

namespace fs = std::filesystem;

struct Words {
    const char* caption;
    const char* question; // {time} {type} {keys}: the count, in English with its noun
    const char* open;
    const char* remove;
    const char* keep;
    const char* opened; // {time}
};
const Words kWords[] = {
    {"Несохранённые данные",
     "Восстановить несохранённые данные от {time} ({type}, ключей: {keys})?", "Открыть", "Удалить",
     "Оставить на потом",
     "Открыты несохранённые данные от {time}: сохраните их, чтобы не потерять"},
    {"Unsaved work", "Recover unsaved work from {time} ({type}, {keys})?", "Open", "Delete",
     "Keep for later", "Unsaved work from {time} is open: save it to keep it"},
};

const Words& words(Language language) {
    return kWords[language == Language::Russian ? 0 : 1];
}

// Only the first occurrence of the mark is replaced. A missing mark leaves the text unchanged.
void replace(std::string& text, std::string_view name, const std::string& value) {
    const std::size_t at = text.find(name);
    if (at != std::string::npos) text.replace(at, name.size(), value);
}

bool digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

std::optional<UnsavedWorkFacts> describeUnsavedWork(const std::vector<std::uint8_t>& bytes,
                                                    std::string savedAt) {
    ControllerModel model = programStartModel();
    // Decoded over the start model. Bytes that are no data file give nullopt.
    if (!decodeDataFile(bytes.data(), bytes.size(), model)) return std::nullopt;
    UnsavedWorkFacts facts;
    facts.savedAt = std::move(savedAt);
    facts.typeName = cp1251ToUtf8(typeNameOf(model));
    // The key count stays 0 when the stored name is no known type or the type has no page.
    if (const auto type = typeOfStoredName(typeNameOf(model)))
        if (const auto page = describePage(model, *type)) facts.keys = countPageKeys(*page).keys;
    return facts;
}

std::string unsavedWorkCaption(Language language) {
    return words(language).caption;
}

std::string unsavedWorkQuestion(const UnsavedWorkFacts& facts, Language language) {
    std::string text = words(language).question;
    replace(text, "{time}", facts.savedAt);
    replace(text, "{type}", facts.typeName);
    const std::string count = std::to_string(facts.keys);
    // Russian puts the bare count after its noun. English adds the noun: 1 gives "1 key", 12 gives
    // "12 keys".
    replace(text, "{keys}",
            language == Language::Russian ? count : count + (facts.keys == 1 ? " key" : " keys"));
    return text;
}

std::vector<std::string> unsavedWorkChoices(Language language) {
    const Words& w = words(language);
    return {w.open, w.remove, w.keep};
}

std::string unsavedWorkOpenedStatus(const std::string& savedAt, Language language) {
    std::string text = words(language).opened;
    replace(text, "{time}", savedAt);
    return text;
}

std::optional<std::string> unsavedFileTime(std::string_view name) {
    // unsaved-YYYYMMDD-HHMMSS-PID.okr
    constexpr std::string_view prefix = "unsaved-";
    constexpr std::string_view suffix = ".okr";
    // The shortest name is 29 characters: 8 for the prefix, 15 for the stamp, a dash, one PID
    // digit and 4 for the suffix.
    if (name.size() < prefix.size() + 15 + 1 + 1 + suffix.size() || name.substr(0, 8) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return std::nullopt;
    const std::string_view stamp = name.substr(prefix.size(), 15);
    // The PID runs from after the stamp's dash up to the suffix, so a 32-character name leaves 32
    // - 8 - 16 - 4 = 4 digits.
    const std::string_view pid =
        name.substr(prefix.size() + 16, name.size() - prefix.size() - 16 - suffix.size());
    // Each part must be all digits, so a PID with a sign or a letter rejects the name.
    if (!digits(stamp.substr(0, 8)) || stamp[8] != '-' || !digits(stamp.substr(9, 6)) ||
        name[prefix.size() + 15] != '-' || !digits(pid))
        return std::nullopt;
    // Seconds are dropped: the text keeps year, month, day, hour and minute as "YYYY-MM-DD HH:MM".
    std::string time;
    time.append(stamp.substr(0, 4)).append("-").append(stamp.substr(4, 2)).append("-");
    time.append(stamp.substr(6, 2)).append(" ").append(stamp.substr(9, 2)).append(":");
    time.append(stamp.substr(11, 2));
    return time;
}

std::optional<fs::path> unsavedWorkFolder() {
    const auto data = userDataFolder();
    if (!data) return std::nullopt;
    return *data / "okran_kx21";
}

std::vector<fs::path> findUnsavedFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    // The error_code overloads report failures instead of throwing. A folder that cannot be opened
    // gives an empty list.
    fs::directory_iterator it(folder, error);
    if (error) return found;
    for (const fs::directory_entry& entry : it) {
        // A link could point anywhere: Delete must only ever remove the window's own files.
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
        if (!unsavedFileTime(entry.path().filename().string())) continue;
        // Only files of exactly a data file's size are kept. A size that cannot be read skips the
        // file.
        if (entry.file_size(error) != kDataFileSize || error) continue;
        found.push_back(entry.path());
    }
    // The names sort by the time they were kept.
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
    // The fixed-width stamp makes descending name order newest first. Names from the same second
    // then order by their PID text.
    return found;
}

} // namespace okran
