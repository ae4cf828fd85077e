// The window's size: where and how large it opens, the smallest it may become, and its size,
// position and maximised state kept from one run to the next.
#include "TForm1.h"

#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

namespace okran {
namespace {

const QString kSettingsFile = QStringLiteral("okran_kx21.ini");

// The client area of a first start: the page with its tables, fields and boxes side by side.
constexpr QSize kStartClient{797, 611};
// The page area of the smallest window: a table's header and first rows; the page scrolls to
// the rest.
constexpr int kSmallestPageHeight = 200;

} // namespace

QSize TForm1::smallestSize() const {
    // The whole tool bar (the type list and the language list in it), the menu bar and the
    // status bar stay in sight.
    const int width = ToolBar1->sizeHint().width();
    const int height = menuBar()->sizeHint().height() + ToolBar1->sizeHint().height() +
                       kSmallestPageHeight + StatusBar1->sizeHint().height();
    return {width, height};
}

void TForm1::placeAtStart() {
    setMinimumSize(smallestSize());
    if (restoreWindowPlacement(*this, kSettingsFile)) return;
    // First start, or the size kept last time no longer fits a screen: the form's size, as
    // much of it as the screen holds, in the middle of the screen.
    QSize size(kStartClient.width(), kStartClient.height() + menuBar()->sizeHint().height());
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(size);
        return;
    }
    const QRect available = screen->availableGeometry();
    resize(size.boundedTo(available.size()).expandedTo(minimumSize()));
    move(available.center() - rect().center());
}

void TForm1::rememberPlacement() const {
    saveWindowPlacement(*this, kSettingsFile);
}

} // namespace okran
