// The report of the data shown (Report.h), three ways: the print preview, from which the user
// prints or saves a PDF; a text file where the user says; and "report.txt" beside the data
// file, opened in the desktop's text editor.
#include "TForm1.h"

#include "DialogFolders.h"
#include "FileIo.h"
#include "FileMessages.h"
#include "LocalFileNames.h"
#include "PrintedText.h"
#include "Report.h"
#include "StatusFields.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextDocument>
#include <QUrl>

#include <filesystem>
#include <string>

namespace okran {
namespace {

// More reports than anyone keeps in one folder: the numbering stops here.
constexpr int kMostReports = 9999;

QString say(int languageFlag, const char* russian, const char* english) {
    return QString::fromUtf8(languageFlag == 0 ? russian : english);
}

std::string shownReport(TForm1& window) {
    const ControllerType type = window.selectedType();
    return reportText(window.model(), type, type == 5 && window.ds1995Form, window.LanguageFlag);
}

// The folder of a path as text: the name may hold bytes that are no UTF-8, which QFileInfo
// would not keep.
QString folderOfPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The user's documents folder, made when it is missing; the current folder when there is none.
QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents)) return documents;
    return QDir::currentPath();
}

// Where the reports of the data shown go: beside their data file, else in the documents.
QString reportFolder(const TForm1& window) {
    return window.HasFileName ? folderOfPath(window.CurrentFileName) : documentsFolder();
}

// "report.txt", or "report (2).txt" and so on: a report already there is the user's and stays.
QString reportName(int number) {
    const QString name = QString::fromLatin1(kReportFileName);
    if (number == 1) return name;
    const QFileInfo parts(name);
    return QStringLiteral("%1 (%2).%3")
        .arg(parts.completeBaseName())
        .arg(number)
        .arg(parts.suffix());
}

bool nameTaken(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() !=
           std::filesystem::file_type::not_found;
}

// Writes `text` under the first free report name in `folder`; its path, or empty with the
// system's reason in `error`.
QString writeReportIn(const QString& folder, const std::string& text, std::string& error) {
    for (int number = 1; number <= kMostReports; ++number) {
        const QString path = folder + QLatin1Char('/') + reportName(number);
        const std::string local = localFileName(path).toStdString();
        error =
            writeNewFile(local, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        if (error.empty()) return path;
        if (!nameTaken(local)) break; // the folder refuses the file, whatever its name
    }
    return {};
}

} // namespace

void TForm1::printReportClick() {
    const std::unique_ptr<QTextDocument> document =
        plainTextDocument(QString::fromStdString(shownReport(*this)));
    prompts_.previewPrint(say(LanguageFlag, "Печать отчёта", "Print the report"), *document);
}

void TForm1::saveReportAsClick() {
    Prompts::FileDialog dialog;
    dialog.caption = say(LanguageFlag, "Сохранить отчёт", "Save the report");
    dialog.folder = dialogFolder(DialogKind::Reports, reportFolder(*this));
    dialog.filters = QStringList{say(LanguageFlag, "Текстовый файл (*.txt)", "Text file (*.txt)")};
    dialog.defaultSuffix = QStringLiteral("txt");
    // Named after the data file it reports on.
    dialog.fileName = (HasFileName ? QFileInfo(CurrentFileName).completeBaseName()
                                   : QFileInfo(QString::fromLatin1(kReportFileName)).baseName()) +
                      QStringLiteral(".txt");
    const Prompts::FileChoice choice = askSaveFileName(dialog);
    if (choice.cancelled()) return;
    rememberDialogFolder(DialogKind::Reports, choice.path);
    const std::string text = shownReport(*this);
    const std::string error =
        writeFileReplacing(localFileName(choice.path).toStdString(),
                           reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (!error.empty()) {
        showNotice(fileNotice(FileMessage::CannotCreate));
        return;
    }
    showStatus(statusText::saved(LanguageFlag, QFileInfo(choice.path).fileName()));
}

void TForm1::N4Click() {
    const std::string text = shownReport(*this);
    const QString folder = reportFolder(*this);
    std::string error;
    QString written = writeReportIn(folder, text, error);
    // A data file on a share or a stick that takes no files: the report goes to the documents.
    if (written.isEmpty() && HasFileName) {
        std::string documentsError;
        written = writeReportIn(documentsFolder(), text, documentsError);
    }
    if (written.isEmpty()) {
        showNotice(fileNotice(FileMessage::ReportNotWritten, folder.toStdString(), error));
        return;
    }
    showStatus(statusText::saved(LanguageFlag, written));
    // The desktop's application for text files, given the file's URL as its one argument (no
    // shell). It runs on its own; whether it started is not the report's concern.
    if (openTextFile)
        openTextFile(written);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(written));
}

} // namespace okran
