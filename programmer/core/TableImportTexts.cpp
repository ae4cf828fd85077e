/*
 * Composes the CSV import question from two trial results, one for merging and one for replacing
 * the table. It gives their change counts and up to ten refused lines of one of them. The Notice
 * puts the refused block and the change lines into the window's import message. The buttons of
 * importChoices follow the same Merge, Replace order as the change lines.
 */
#include "TableImportTexts.h"

#include "WindowMessages.h"

#include <algorithm>

namespace okran {
namespace {

// How many refused lines the message lists; the count says how many there were in all.
constexpr std::size_t kRefusedShown = 10;

// "Merge - rows changed: 3, keys added: 2, keys removed: 1", and the lines it refuses.
std::string changeLine(const char* russianName, const char* englishName, const TableImport& import,
                       int languageFlag) {
    // Refused lines are counted only when there are any. Each line ends in a newline so the two
    // results stack.
    const bool russian = languageFlag == 0;
    std::string out = std::string(russian ? russianName : englishName) +
                      (russian ? " — изменено строк: " : " — rows changed: ") +
                      std::to_string(import.change.rowsChanged) +
                      (russian ? ", добавлено ключей: " : ", keys added: ") +
                      std::to_string(import.change.keysAdded) +
                      (russian ? ", удалено ключей: " : ", keys removed: ") +
                      std::to_string(import.change.keysRemoved);
    if (import.refusedCount > 0)
        out += (russian ? ", отклонено строк: " : ", lines refused: ") +
               std::to_string(import.refusedCount);
    return out + "\n";
}

} // namespace

std::string refusedLinesText(const TableImport& import, int languageFlag) {
    const bool russian = languageFlag == 0;
    const std::vector<RefusedLine>& refused = import.refused;
    std::string out;
    for (std::size_t i = 0; i < refused.size() && i < kRefusedShown; ++i) {
        if (i > 0) out += "\n";
        if (refused[i].line > 0)
            out += (russian ? "строка " : "line ") + std::to_string(refused[i].line) + ": ";
        out += refused[i].reason.in(languageFlag);
    }
    // Counted against refusedCount, not the list. With 14 refused and 14 listed, 10 are shown and
    // then "… and 4 more". A count above the list's length adds the unlisted ones too.
    const int more =
        import.refusedCount - static_cast<int>(std::min(refused.size(), kRefusedShown));
    if (more > 0)
        out +=
            (russian ? "\n… и ещё " : "\n… and ") + std::to_string(more) + (russian ? "" : " more");
    return out;
}

Notice importQuestion(const TableImport& merged, const TableImport& replaced, int languageFlag) {
    const bool russian = languageFlag == 0;
    // Merge's refused lines are listed when it has any, otherwise Replace's. With none in either,
    // the block is empty.
    const TableImport& listed = merged.refusedCount > 0 ? merged : replaced;
    const std::string refused = listed.refusedCount == 0
                                    ? std::string()
                                    : std::string(russian ? "Отклонённые строки файла:\n"
                                                          : "Refused lines of the file:\n") +
                                          refusedLinesText(listed, languageFlag) + "\n\n";
    const std::string changes =
        changeLine("Объединить", "Merge", merged, languageFlag) +
        changeLine("Заменить таблицу", "Replace the table", replaced, languageFlag) + "\n";
    return windowNotice(WindowMessage::CsvImportQuestion, refused, changes);
}

std::array<const char*, 3> importChoices(int languageFlag) {
    if (languageFlag == 0) return {"Объединить", "Заменить таблицу", "Отмена"};
    return {"Merge", "Replace the table", "Cancel"};
}

} // namespace okran
