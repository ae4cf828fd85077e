// What the window does around a chip write besides the write itself: the two settings of the
// "Действия" menu (read the chip back after writing, keep its content before writing), and
// "Restore backup…", which opens one of the kept contents as a raw image.
#include "TForm1.h"

#include "DialogFolders.h"
#include "EditHistory.h"
#include "ImageDecoding.h"
#include "IniSettings.h"
#include "WindowMessages.h"
#include "WindowTexts.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

namespace okran {
namespace {

// The window's own settings file; "lang.ini" keeps only the language, as it always has.
const QString kSettingsFile = QStringLiteral("okran_kx21.ini");
const QString kWritesSection = QStringLiteral("writes");
const QString kVerifyKey = QStringLiteral("verify");
const QString kBackupKey = QStringLiteral("backup");

QString text(int languageFlag, const char* russian, const char* english) {
    return QString::fromUtf8(languageFlag == 0 ? russian : english);
}

// The chip kind of a backup in `entries`, found by its file; nullopt for another file.
std::optional<ChipKind> backupKind(const std::vector<BackupEntry>& entries, const QString& path) {
    const QString chosen = QFileInfo(path).canonicalFilePath();
    for (const BackupEntry& entry : entries)
        if (QFileInfo(QFile::decodeName(entry.path.c_str())).canonicalFilePath() == chosen)
            return entry.kind;
    return std::nullopt;
}

} // namespace

void TForm1::loadWriteSettings() {
    MCmd_Verify->setChecked(readIniInt(kSettingsFile, kWritesSection, kVerifyKey, 1) != 0);
    MCmd_Backup->setChecked(readIniInt(kSettingsFile, kWritesSection, kBackupKey, 1) != 0);
}

void TForm1::VerifyClick() {
    writeIniInt(kSettingsFile, kWritesSection, kVerifyKey, MCmd_Verify->isChecked() ? 1 : 0);
}

void TForm1::BackupClick() {
    writeIniInt(kSettingsFile, kWritesSection, kBackupKey, MCmd_Backup->isChecked() ? 1 : 0);
}

QString TForm1::newestBackup() const {
    if (!backups_ || !chips_->writeChecks().backups) return {};
    const std::vector<BackupEntry> entries = backups_->list();
    return entries.empty() ? QString() : QFile::decodeName(entries.front().path.filename().c_str());
}

std::optional<std::filesystem::path> TForm1::backupFolder() const {
    return options_.backupFolder ? options_.backupFolder : defaultBackupFolder();
}

bool TForm1::prepareWriteChecks() {
    WriteChecks checks{MCmd_Verify->isChecked(), nullptr};
    backups_.reset();
    if (MCmd_Backup->isChecked()) {
        const auto folder = backupFolder();
        if (!folder) {
            showNotice(windowNotice(WindowMessage::NoBackupFolder));
            return false;
        }
        backups_.emplace(*folder);
        checks.backups = &*backups_;
    }
    chips_->setWriteChecks(checks);
    return true;
}

void TForm1::RestoreBackupClick() {
    const auto folder = backupFolder();
    const std::vector<BackupEntry> entries =
        folder ? BackupFolder(*folder).list() : std::vector<BackupEntry>{};
    if (entries.empty()) {
        showNotice(windowNotice(WindowMessage::NoBackups));
        return;
    }
    if (!askSaveBeforeReplacing()) return;

    Prompts::FileDialog dialog;
    dialog.caption = text(LanguageFlag, "Восстановить резервную копию", "Restore backup");
    dialog.folder = dialogFolder(DialogKind::Backups, QFile::decodeName(folder->c_str()));
    dialog.filters = QStringList{
        text(LanguageFlag, "резервная копия (*.bin)", "backup (*.bin)"),
    };
    const Prompts::FileChoice choice = prompts_.openFile(dialog);
    if (choice.cancelled()) return;
    rememberDialogFolder(DialogKind::Backups, choice.path);

    // A backup names its chip; one of a chip the selected type does not live on would be
    // decoded as garbage.
    const ControllerType type = selectedType();
    const auto kind = backupKind(entries, choice.path);
    if (kind && isValidType(type) && rawImageChipOfSize(type, chipKindInfo(*kind).size) != kind) {
        showNotice(windowNotice(WindowMessage::BackupOfOtherChip, chipKindInfo(*kind).caption,
                                chipKindInfo(rawImageChip(type)).caption));
        return;
    }
    if (!openRawImage(choice.path)) return;
    showStatus([&](int languageFlag) {
        return statusText::opened(languageFlag, QFileInfo(choice.path).fileName());
    });
    DataModified = false;
    history_->restart();
    // The backup stays as it is: Save asks where, and writes a raw image unless told otherwise.
    CurrentFileFormat = FileFormat::RawImage;
    CurrentFileName.clear();
    HasFileName = false;
    setCaptionFileName(QString());
}

} // namespace okran
