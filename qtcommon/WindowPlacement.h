#pragma once
// A main window's size, position and maximised state, kept in its program's settings file
// (section "window") from one run to the next.

#include <QString>

class QRect;
class QWidget;

namespace okran {

// Gives `window`, before it is shown, the size, position and maximised state stored in
// `settingsFile`. False, leaving the window as it is, when nothing usable is stored or the
// stored area no longer lies whole on any screen (a monitor unplugged, a lower resolution).
bool restoreWindowPlacement(QWidget& window, const QString& settingsFile);
// Stores the window's normal area (the one it returns to from maximised) and whether it is
// maximised.
void saveWindowPlacement(const QWidget& window, const QString& settingsFile);
// Whether `area`, a window's area without its frame, lies whole on one of the screens.
bool fitsAScreen(const QRect& area);

} // namespace okran
