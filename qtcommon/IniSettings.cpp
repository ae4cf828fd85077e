/*
 * Reads and writes single integers in INI files in an okran folder under the user's writable
 * configuration location. Each call opens its own QSettings on that path and keeps no state
 * between calls.
 */
#include "IniSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace okran {

QString settingsFilePath(const QString& fileName) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/okran");
    return folder + QLatin1Char('/') + fileName;
}

int readIniInt(const QString& fileName, const QString& section, const QString& key, int fallback) {
    QSettings ini(settingsFilePath(fileName), QSettings::IniFormat);
    bool ok = false;
    const int value = ini.value(section + QLatin1Char('/') + key).toInt(&ok);
    // A key whose text is not a number makes toInt fail, so it gives the fallback just as a
    // missing key does.
    return ok ? value : fallback;
}

bool writeIniInt(const QString& fileName, const QString& section, const QString& key, int value) {
    const QString path = settingsFilePath(fileName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(section + QLatin1Char('/') + key, value);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace okran
