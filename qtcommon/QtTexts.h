#pragma once
// Qt's own texts (the buttons of message boxes, the file dialog, the context menus of fields)
// in the window's language: while it is Russian, Qt's Russian catalogue qtbase_ru.qm from the
// system's Qt translations is installed; in English it is removed. Without the catalogue Qt's
// texts stay English and nothing else changes.

#include <QString>

namespace okran {

// The folder of the system's Qt translations.
QString qtTranslationsFolder();

// Installs or removes Qt's Russian catalogue, read from `folder`; false when Russian was
// asked for and the catalogue could not be read.
bool useQtTexts(bool russian, const QString& folder = qtTranslationsFolder());

} // namespace okran
