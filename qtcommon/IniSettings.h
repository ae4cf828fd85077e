#pragma once
// The programs' settings files ("lang.ini", "join_lang.ini"): INI files in the user's
// configuration folder ($XDG_CONFIG_HOME/okran, else ~/.config/okran).

#include <QString>
#include <QVariant>

namespace okran {

// Full path of a settings file named without a folder.
QString settingsFilePath(const QString& fileName);

// The integer under [section] key, or `fallback` when the file, the key or a number is missing.
int readIniInt(const QString& fileName, const QString& section, const QString& key, int fallback);
// Stores the integer; false when the file could not be written (callers may ignore it).
bool writeIniInt(const QString& fileName, const QString& section, const QString& key, int value);

} // namespace okran
