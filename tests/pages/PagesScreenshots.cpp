// Shows each page filled from a fixture model of every type, in both languages, at the size
// of the window's page control, and saves a PNG of each into $OKRAN_SCREENSHOT_DIR, the names
// ending in $OKRAN_SCREENSHOT_SUFFIX.
#include "ControllerPage.h"
#include "PageFit.h"
#include "PageFixtures.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>
#include <memory>

using namespace okran;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Without the variable, images go to the current folder. mkpath creates missing parents and
    // does nothing if the folder exists.
    const QString dir = qEnvironmentVariable("OKRAN_SCREENSHOT_DIR", QStringLiteral("."));
    QDir().mkpath(dir);
    const QString suffix = qEnvironmentVariable("OKRAN_SCREENSHOT_SUFFIX");

    int failures = 0;
    for (const PageFixture& fixture : pageFixtures()) {
        const ControllerModel model = fixtureModel(fixture.type);
        const PageView view = viewOf(model, fixture.type, fixture.ds1995Form);
        for (int language : {0, 1}) {
            // Without a parent the page is its own top-level window, and it is sized to the
            // window's page control.
            std::unique_ptr<ControllerPage> page(createPage(pageNumberOf(view), nullptr));
            page->resize(790, 473);
            page->showView(view, language);
            page->show();
            // Focus is set as the window would set it, so the image shows the same focused
            // control.
            if (QWidget* focus = page->firstFocus()) focus->setFocus();
            // Lets the show, layout and focus events run before the sizes are measured and the
            // page is grabbed.
            QApplication::processEvents();
            const QStringList clipped = clippedControls(page.get());
            // A page fails if any control is clipped or if its layout grew or shrank the window.
            // The image is still saved so the failure can be seen.
            if (!clipped.isEmpty() || page->size() != QSize(790, 473)) {
                std::fprintf(stderr, "%s %s: %dx%d, clipped: %s\n", fixture.name,
                             language == 0 ? "ru" : "en", page->width(), page->height(),
                             qPrintable(clipped.join(QLatin1Char(' '))));
                ++failures;
            }
            // For example, "dir/page-type5-ds1995-en.png" with an empty suffix.
            const QString file =
                QStringLiteral("%1/page-%2-%3%4.png")
                    .arg(dir, QString::fromLatin1(fixture.name),
                         language == 0 ? QStringLiteral("ru") : QStringLiteral("en"), suffix);
            if (!page->grab().save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                ++failures;
            }
        }
    }
    // The exit status is nonzero if any page failed either check.
    return failures == 0 ? 0 : 1;
}
