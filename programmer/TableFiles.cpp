// "Export CSV…" and "Import CSV…" of the File menu: the shown page's key table as a
// spreadsheet, written whole or not at all, and read back by the window's own key rules.
#include "TForm1.h"

#include "Cp1251.h"
#include "DialogFolders.h"
#include "FileIo.h"
#include "FileMessages.h"
#include "WindowMessages.h"
#include "tables/TableCsv.h"

#include <QFile>
#include <QFileInfo>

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
std::string refusedList(const std::vector<RefusedLine>& refused, int languageFlag) {
    const bool russian = languageFlag == 0;
    std::string out;
    for (std::size_t i = 0; i < refused.size() && i < kRefusedShown; ++i) {
        if (i > 0) out += "\n";
        if (refused[i].line > 0)
            out += (russian ? "строка " : "line ") + std::to_string(refused[i].line) + ": ";
        out += refused[i].reason.in(languageFlag);
    }
    if (refused.size() > kRefusedShown)
        out += (russian ? "\n… и ещё " : "\n… and ") +
               std::to_string(refused.size() - kRefusedShown) + (russian ? "" : " more");
    return out;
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
    ControllerModel filled = model_;
    const TableImport result = importTableCsv(csv, filled, type, ds1995, false);
    if (!result.refused.empty()) {
        // Nothing has changed yet; the good lines go in only when the user says so.
        const std::string count = std::to_string(result.refused.size());
        const std::string lines = refusedList(result.refused, LanguageFlag);
        if (result.rows == 0) {
            showNotice(windowNotice(WindowMessage::CsvNothingImported, count, lines));
            return;
        }
        if (prompts_.askNotice(windowNotice(WindowMessage::CsvLinesRefused, count, lines),
                               language(), Prompts::Buttons::YesNo) != Prompts::Answer::Yes)
            return;
        filled = model_;
        importTableCsv(csv, filled, type, ds1995, true);
    }
    model_ = filled;
    DataModified = true;
    refreshActivePage();
}

} // namespace okran
