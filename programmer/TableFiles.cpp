// "Export CSV…" and "Import CSV…" of the File menu: the shown page's key table as a
// spreadsheet, written whole or not at all, and read back by the window's own key rules into
// the rows it names, or into the emptied table, as the user chooses once shown what changes.
#include "TForm1.h"

#include "Cp1251.h"
#include "DialogFolders.h"
#include "FileIo.h"
#include "FileMessages.h"
#include "TableImportTexts.h"
#include "WindowMessages.h"
#include "tables/TableCsv.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string_view>

namespace okran {
namespace {

// The answers of the import question, in the order of its buttons.
enum ImportChoice { MergeRows, ReplaceTable, CancelImport };

// The button texts of the import question, converted from UTF-8 in the order importChoices gives
// them. The index that prompts_.choose returns is compared with ImportChoice, so the two orders
// must match.
QStringList choiceTexts(int languageFlag) {
    QStringList texts;
    for (const char* text : importChoices(languageFlag))
        texts << QString::fromUtf8(text);
    return texts;
}

// The caption is the Russian text for language flag 0 and the English one for any other flag. Only
// the .csv filter is offered, and "csv" is added when the user types a name without a suffix.
Prompts::FileDialog csvDialog(int languageFlag, const char* russian, const char* english) {
    Prompts::FileDialog dialog;
    dialog.caption = QString::fromUtf8(languageFlag == 0 ? russian : english);
    dialog.filters = QStringList{
        QString::fromUtf8(languageFlag == 0 ? "таблица CSV (*.csv)" : "CSV table (*.csv)")};
    dialog.defaultSuffix = QStringLiteral("csv");
    return dialog;
}

} // namespace

// An empty export string stands for a page without a key table. In that case only a notice is
// shown and no file dialog opens.
void TForm1::ExportCsvClick() {
    const ControllerType type = selectedType();
    // The DS1995 form counts only for type 5; for any other type ds1995Form is ignored.
    const bool ds1995 = type == 5 && ds1995Form;
    const std::string csv = exportTableCsv(model_, type, ds1995, LanguageFlag);
    if (csv.empty()) {
        showNotice(windowNotice(WindowMessage::NoKeyTable));
        return;
    }
    Prompts::FileDialog dialog = csvDialog(LanguageFlag, "Экспорт в CSV", "Export CSV");
    // The suggested name is the open file's complete base name, e.g. "keys.v2" for "keys.v2.bin".
    // Without a file it is the model's type name, converted from CP1251.
    dialog.fileName = HasFileName ? QFileInfo(CurrentFileName).completeBaseName()
                                  : QString::fromStdString(cp1251ToUtf8(typeNameOf(model_)));
    dialog.folder = dialogFolder(DialogKind::Csv);
    const Prompts::FileChoice choice = askSaveFileName(dialog);
    if (choice.cancelled()) return;
    rememberDialogFolder(DialogKind::Csv, choice.path);
    // writeFileReplacing returns an empty string on success. Any other text raises only the
    // general "cannot create" notice, and the text itself is not shown.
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
    // At most kMaxTableCsvBytes are read. file.longer means the file went beyond that limit, and
    // such a file is refused whole instead of being imported in part.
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

    // A view over file.bytes, valid only while file lives. That covers both imports below.
    const std::string_view csv(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    const ControllerType type = selectedType();
    const bool ds1995 = type == 5 && ds1995Form;
    // Both ways are computed up front against the unchanged model_. The question can then show
    // each outcome, and the chosen model is installed without importing again.
    const TableImport merged = importTableCsv(csv, model_, type, ds1995, TableImportMode::Merge);
    const TableImport replaced =
        importTableCsv(csv, model_, type, ds1995, TableImportMode::Replace);
    // The import ends here only when neither way yields a row and at least one line was refused.
    // With no rows and no refusals it still goes on to the question.
    if (merged.rows == 0 && replaced.rows == 0 && merged.refusedCount > 0) {
        showNotice(windowNotice(WindowMessage::CsvNothingImported,
                                std::to_string(merged.refusedCount),
                                refusedLinesText(merged, LanguageFlag)));
        return;
    }

    // Nothing changes before the user has seen what each way of importing would change.
    const Notice question = importQuestion(merged, replaced, LanguageFlag);
    const int answer = prompts_.choose(QString::fromStdString(question.caption(language())),
                                       QString::fromStdString(question.text(language())),
                                       promptIcon(question.icon()), choiceTexts(LanguageFlag));
    // Any other answer, including closing the box, cancels the import.
    if (answer != MergeRows && answer != ReplaceTable) return;
    const ControllerModel& chosen = answer == MergeRows ? merged.model : replaced.model;
    // An import that changes nothing leaves the model, the modified mark and the page alone.
    if (chosen == model_) return;
    model_ = chosen;
    markModified();
    refreshActivePage();
}

} // namespace okran
