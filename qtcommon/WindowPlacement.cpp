/*
 * Keeps a main window's normal geometry and maximised flag under "window/" keys of its settings
 * INI file across runs. Restoring accepts a rectangle only when it lies inside a single screen.
 * Saving creates the settings folder first and syncs at once.
 */
#include "WindowPlacement.h"

#include "IniSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace okran {
namespace {

const QString kAreaKey = QStringLiteral("window/geometry");
const QString kMaximizedKey = QStringLiteral("window/maximized");

} // namespace

bool fitsAScreen(const QRect& area) {
    // A missing key reads as a null QRect, which is not valid, so a first run returns false.
    if (!area.isValid()) return false;
    const auto screens = QGuiApplication::screens();
    // Each screen is tested alone, so an area spanning two screens fits neither. An example is a
    // window straddling two 1920x1080 screens placed side by side.
    return std::any_of(screens.cbegin(), screens.cend(), [&area](const QScreen* screen) {
        return screen->geometry().contains(area);
    });
}

bool restoreWindowPlacement(QWidget& window, const QString& settingsFile) {
    const QSettings settings(settingsFilePath(settingsFile), QSettings::IniFormat);
    const QRect area = settings.value(kAreaKey).toRect();
    if (!fitsAScreen(area)) return false;
    window.setGeometry(area);
    if (settings.value(kMaximizedKey).toBool())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

void saveWindowPlacement(const QWidget& window, const QString& settingsFile) {
    const QString path = settingsFilePath(settingsFile);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings settings(path, QSettings::IniFormat);
    // A window shown maximised from the start has no normal area of its own yet: the one
    // stored before stays.
    const QRect normal = window.normalGeometry();
    if (normal.isValid()) settings.setValue(kAreaKey, normal);
    settings.setValue(kMaximizedKey, window.isMaximized());
    settings.sync();
}

} // namespace okran
