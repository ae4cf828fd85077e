// "Export CSV…" and "Import CSV…" of the File menu: the shown page's key table as a
// spreadsheet, written whole or not at all, and read back by the window's own key rules into
// the rows it names, or into the emptied table, as the user chooses once shown what changes.
#include "TForm1.h"

#include "Cp1251.h"
#include "DialogFolders.h"
#include "FileIo.h"
#include "FileMessages.h"
#include "WindowMessages.h"
#include "tables/TableCsv.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string_view>

namespace okran {
namespace {

// How many refused lines the message lists; the count says how many there were in all.
constexpr std::size_t kRefusedShown = 10;

Prompts::FileDialog csvDialog(int languageFlag, const char* russian, const char* english) {
    Prompts::FileDialog dialog;
    dialog.caption = QString::fromUtf8(languageFlag == 0 ? russian : english);
    dialog.filters = QStringList{
        QString::fromUtf8(languageFlag == 0 ? "таблица CSV (*.csv)" : "CSV table (*.csv)")};
    dialog.defaultSuffix = QStringLiteral("csv");
    return dialog;
}

// "line 4: the key ... is stored already", one a line, the first kRefusedShown of them.
std::string refusedList(const TableImport& import, int languageFlag) {
    const bool russian = languageFlag == 0;
    const std::vector<RefusedLine>& refused = import.refused;
    std::string out;
    for (std::size_t i = 0; i < refused.size() && i < kRefusedShown; ++i) {
        if (i > 0) out += "\n";
        if (refused[i].line > 0)
            out += (russian ? "строка " : "line ") + std::to_string(refused[i].line) + ": ";
        out += refused[i].reason.in(languageFlag);
    }
    const int more =
        import.refusedCount - static_cast<int>(std::min(refused.size(), kRefusedShown));
    if (more > 0)
        out +=
            (russian ? "\n… и ещё " : "\n… and ") + std::to_string(more) + (russian ? "" : " more");
    return out;
}

// "Merge - rows changed: 3, keys added: 2, keys removed: 1", and the lines it refuses.
std::string changeLine(const char* russianName, const char* englishName, const TableImport& import,
                       int languageFlag) {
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

// The answers of the import question, in the order of its buttons.
enum ImportChoice { MergeRows, ReplaceTable, CancelImport };

QStringList importChoices(int languageFlag) {
    if (languageFlag == 0)
        return {QStringLiteral("Объединить"), QStringLiteral("Заменить таблицу"),
                QStringLiteral("Отмена")};
    return {QStringLiteral("Merge"), QStringLiteral("Replace the table"), QStringLiteral("Cancel")};
}

} // namespace

void TForm1::ExportCsvClick() {
    const ControllerType type = selectedType();
    const bool ds1995 = type == 5 && ds1995Form;
    const std::string csv = exportTableCsv(model_, type, ds1995, LanguageFlag);
    if (csv.empty()) {
        showNotice(windowNotice(WindowMessage::NoKeyTable));
        return;
    }
    Prompts::FileDialog dialog = csvDialog(LanguageFlag, "Экспорт в CSV", "Export CSV");
    dialog.fileName = HasFileName ? QFileInfo(CurrentFileName).completeBaseName()
                                  : QString::fromStdString(cp1251ToUtf8(typeNameOf(model_)));
    dialog.folder = dialogFolder(DialogKind::Csv);
    const Prompts::FileChoice choice = askSaveFileName(dialog);
    if (choice.cancelled()) return;
    rememberDialogFolder(DialogKind::Csv, choice.path);
    const std::string error =
        writeFileReplacing(QFile::encodeName(choice.path).toStdString(),
                           reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size());
    if (!error.empty()) showNotice(fileNotice(FileMessage::CannotCreate));
}

void TForm1::ImportCsvClick() {
    Prompts::FileDialog dialog = csvDialog(LanguageFlag, "Импорт из CSV", "Import CSV");
    dialog.folder = dialogFolder(DialogKind::Csv);
    const Prompts::FileChoice choice = prompts_.openFile(dialog);
    if (choice.cancelled()) return;
    rememberDialogFolder(DialogKind::Csv, choice.path);
    const FileRead file =
        readFileStart(QFile::encodeName(choice.path).toStdString(), kMaxTableCsvBytes);
    if (!file.ok) {
        showNotice(fileNotice(FileMessage::CannotOpen));
        return;
    }
    if (file.longer) {
        showNotice(windowNotice(WindowMessage::CsvTooLarge, std::to_string(kMaxTableCsvBytes)));
        return;
    }

    const std::string_view csv(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    const ControllerType type = selectedType();
    const bool ds1995 = type == 5 && ds1995Form;
    const TableImport merged = importTableCsv(csv, model_, type, ds1995, TableImportMode::Merge);
    const TableImport replaced =
        importTableCsv(csv, model_, type, ds1995, TableImportMode::Replace);
    if (merged.rows == 0 && replaced.rows == 0 && merged.refusedCount > 0) {
        showNotice(windowNotice(WindowMessage::CsvNothingImported,
                                std::to_string(merged.refusedCount),
                                refusedList(merged, LanguageFlag)));
        return;
    }

    // Nothing changes before the user has seen what each way of importing would change.
    const bool russian = LanguageFlag == 0;
    const TableImport& listed = merged.refusedCount > 0 ? merged : replaced;
    const std::string refused = listed.refusedCount == 0
                                    ? std::string()
                                    : std::string(russian ? "Отклонённые строки файла:\n"
                                                          : "Refused lines of the file:\n") +
                                          refusedList(listed, LanguageFlag) + "\n\n";
    const std::string changes =
        changeLine("Объединить", "Merge", merged, LanguageFlag) +
        changeLine("Заменить таблицу", "Replace the table", replaced, LanguageFlag) + "\n";
    const Notice question = windowNotice(WindowMessage::CsvImportQuestion, refused, changes);
    const int answer = prompts_.choose(QString::fromStdString(question.caption(language())),
                                       QString::fromStdString(question.text(language())),
                                       promptIcon(question.icon()), importChoices(LanguageFlag));
    if (answer != MergeRows && answer != ReplaceTable) return;
    const ControllerModel& chosen = answer == MergeRows ? merged.model : replaced.model;
    if (chosen == model_) return;
    model_ = chosen;
    markModified();
    refreshActivePage();
}

} // namespace okran
