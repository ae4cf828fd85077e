/*
 * Keeps, for each kind of file dialog, the folder chosen last in an INI settings file, and hands
 * it back for the next dialog of that kind. rememberDialogFolder stores the folder of a chosen
 * file. dialogFolder reads it back only while it still names an existing folder; otherwise it
 * gives the caller's fallback, or the current folder.
 */
#include "DialogFolders.h"

#include "IniSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace okran {
namespace {

const QString kSettingsFile = QStringLiteral("okran_kx21.ini");

QString settingsKey(DialogKind kind) {
    switch (kind) {
    case DialogKind::DataFiles:
        return QStringLiteral("folders/data");
    case DialogKind::Csv:
        return QStringLiteral("folders/csv");
    case DialogKind::Backups:
        return QStringLiteral("folders/backups");
    case DialogKind::Reports:
        return QStringLiteral("folders/reports");
    }
    // Reached only for a value outside the four kinds.
    return {};
}

} // namespace

QString dialogFolder(DialogKind kind, const QString& fallback) {
    const QSettings settings(settingsFilePath(kSettingsFile), QSettings::IniFormat);
    const QString kept = settings.value(settingsKey(kind)).toString();
    if (!kept.isEmpty() && QFileInfo(kept).isDir()) return kept;
    // Never empty: an empty folder lets the dialog start where any other dialog was left.
    return fallback.isEmpty() ? QDir::currentPath() : fallback;
}

void rememberDialogFolder(DialogKind kind, const QString& chosenPath) {
    if (chosenPath.isEmpty()) return;
    const QString path = settingsFilePath(kSettingsFile);
    // Creates the settings file's folder first so QSettings can write the file there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings settings(path, QSettings::IniFormat);
    // Stores the folder that holds the chosen file: choosing /data/keys.csv keeps /data.
    settings.setValue(settingsKey(kind), QFileInfo(chosenPath).absolutePath());
}

} // namespace okran
