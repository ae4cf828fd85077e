// The unsaved work a stop signal kept (StopOnSignal.cpp), offered back at the next start. An
// opened one shows as modified data in no file; its kept file goes only once those data are
// saved, kept again, or given up by the user's No to "save?", so it is never lost before.
#include "TForm1.h"

#include "DataFile.h"
#include "EditHistory.h"
#include "FileIo.h"
#include "UnsavedWork.h"

#include <QFile>

#include <system_error>

namespace okran {

namespace fs = std::filesystem;

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

void TForm1::offerUnsavedWork() {
    const auto folder = unsavedWorkFolder();
    if (!folder) return;
    for (const fs::path& path : findUnsavedFiles(*folder)) {
        const FileRead file = readFileStart(path.string(), kDataFileSize, FileKinds::Regular);
        const auto savedAt = unsavedFileTime(path.filename().string());
        const auto facts =
            file.ok && savedAt ? describeUnsavedWork(file.bytes, *savedAt) : std::nullopt;
        if (!facts) continue;
        QStringList choices;
        for (const std::string& choice : unsavedWorkChoices(language()))
            choices << fromUtf8(choice);
        const int answer = prompts_.choose(fromUtf8(unsavedWorkCaption(language())),
                                           fromUtf8(unsavedWorkQuestion(*facts, language())),
                                           Prompts::Icon::Question, choices);
        switch (static_cast<UnsavedWorkChoice>(answer)) {
        case UnsavedWorkChoice::Open:
            // One model at a time: the others wait for the next start.
            if (openUnsavedWork(path, facts->savedAt)) return;
            break;
        case UnsavedWorkChoice::Delete: {
            std::error_code error;
            fs::remove(path, error);
            break;
        }
        case UnsavedWorkChoice::Keep:
            break;
        }
    }
}

bool TForm1::openUnsavedWork(const fs::path& path, const std::string& savedAt) {
    if (!openDataFile(QFile::decodeName(path.c_str()))) return false;
    // Data in no file: Save asks for a name, and every way out asks about them.
    HasFileName = false;
    CurrentFileName.clear();
    CurrentFileFormat = FileFormat::DataFile;
    setCaptionFileName(QString());
    DataModified = true;
    recoveredFile_ = path;
    history_->restart();
    showStatusFields();
    showStatus([savedAt](int languageFlag) {
        return fromUtf8(unsavedWorkOpenedStatus(savedAt, languageFlag == 0 ? Language::Russian
                                                                           : Language::English));
    });
    return true;
}

void TForm1::dataModifiedChanged(bool modified) {
    showModifiedMark(modified);
    if (modified || recoveredFile_.empty()) return;
    std::error_code error;
    fs::remove(recoveredFile_, error);
    recoveredFile_.clear();
}

} // namespace okran
