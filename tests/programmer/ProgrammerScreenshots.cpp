// The real main window with its start panel and each type's page filled from a fixture model,
// in both languages, a language switched with data on show, and the about box: a PNG of each
// into $OKRAN_SCREENSHOT_DIR, their names ending in $OKRAN_SCREENSHOT_SUFFIX. The window also
// at the size of the screen (as maximised) and at its smallest. Exits 1 when a control of the
// window's frame or of a page does not show its whole text.
#include "AboutBox.h"
#include "ControllerPage.h"
#include "DataFile.h"
#include "DigitCoding.h"
#include "FileIo.h"
#include "FindBar.h"
#include "PageFit.h"
#include "PageFixtures.h"
#include "StartPanel.h"
#include "TForm1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <cstdio>

using namespace okran;

namespace {

// Answers nothing: the window shows no message while it is photographed.
class SilentPrompts : public Prompts {
public:
    Answer ask(const QString& caption, const QString& text, Icon, Buttons) override {
        std::fprintf(stderr, "unexpected message: %s: %s\n", qPrintable(caption), qPrintable(text));
        return Answer::Cancel;
    }
    int choose(const QString& caption, const QString& text, Icon icon,
               const QStringList& choices) override {
        ask(caption, text, icon, Buttons::Ok);
        return static_cast<int>(choices.size()) - 1;
    }
    FileChoice openFile(const FileDialog&) override { return {}; }
    FileChoice saveFile(const FileDialog&) override { return {}; }
    void previewPrint(const QString& caption, const QTextDocument&) override {
        ask(caption, QStringLiteral("print preview"), Icon::None, Buttons::Ok);
    }
};

struct Shot {
    ControllerType type;
    bool ds1995Form;
    const char* name;
};

const Shot kShots[] = {
    {0, false, "type0"}, {1, false, "type1"}, {9, false, "type9"},        {2, false, "type2"},
    {3, false, "type3"}, {4, false, "type4"}, {5, false, "type5-ds1996"}, {5, true, "type5-ds1995"},
    {6, false, "type6"}, {7, false, "type7"},
};

const char* languageName(int language) {
    return language == 0 ? "ru" : "en";
}

class Camera {
public:
    Camera(QString dir, QString suffix) : dir_(std::move(dir)), suffix_(std::move(suffix)) {}

    void take(QWidget* widget, const QString& name) {
        QApplication::processEvents();
        const QString file = QStringLiteral("%1/%2%3.png").arg(dir_, name, suffix_);
        if (!widget->grab().save(file)) fail(QStringLiteral("cannot write ") + file);
    }
    void fail(const QString& what) {
        std::fprintf(stderr, "%s\n", qPrintable(what));
        ++failures;
    }
    void check(const QWidget* widget, const QString& name) {
        QStringList clipped = clippedControls(widget);
        clipped.removeAll(QStringLiteral("Edit1")); // one pixel wide: a focus target, no text
        if (!clipped.isEmpty()) fail(name + QStringLiteral(" clipped: ") + clipped.join(' '));
    }
    // A page that scrolls: its controls' texts, wherever the controls are.
    void checkTexts(const QWidget* page, const QString& name) {
        const QStringList clipped = clippedTexts(page);
        if (!clipped.isEmpty()) fail(name + QStringLiteral(" clipped: ") + clipped.join(' '));
    }

    int failures = 0;

private:
    QString dir_;
    QString suffix_;
};

// Resizes the shown window and waits (at most two seconds) until the window system has
// followed and the page has been laid out again.
void resizeTo(QWidget& window, const QRect& area) {
    window.setGeometry(area);
    QElapsedTimer waited;
    waited.start();
    while (window.size() != area.size() && waited.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void showShot(TForm1& window, const Shot& shot) {
    window.model() = fixtureModel(shot.type);
    window.selectType(shot.type);
    window.ds1995Form = shot.ds1995Form;
    window.showPage(window.pageOfSelectedType());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString dir = qEnvironmentVariable("OKRAN_SCREENSHOT_DIR", QStringLiteral("."));
    QDir().mkpath(dir);
    Camera camera(dir, qEnvironmentVariable("OKRAN_SCREENSHOT_SUFFIX"));

    SilentPrompts prompts;
    TForm1 window(prompts, DiscoveryResult{DiscoveryStatus::Found, "/dev/null"});
    window.show();

    // Recent files for the start panel: two there, one gone since (greyed).
    QTemporaryDir files;
    for (const char* name : {"gone.okr", "entrance 2.okr", "house 12.okr"}) {
        const QString path = files.filePath(QLatin1String(name));
        if (!writeFileReplacing(path.toStdString(), encodeDataFile(fixtureModel(0))).empty() ||
            !window.openFileAtStart(path))
            camera.fail(QStringLiteral("cannot open ") + path);
    }
    QFile::remove(files.filePath(QStringLiteral("gone.okr")));
    window.HasFileName = false;
    window.dataOrigin = DataOrigin::None;
    window.setCaptionFileName(QString());
    window.showStatus(QString());

    for (int language : {0, 1}) {
        window.LanguageFlag = language;
        window.ComboBox1->setCurrentIndex(language);
        window.ApplyLanguage();
        window.selectType(0);
        window.CBox2Change(0); // no page, the reads of type 0 offered
        camera.take(&window, QStringLiteral("kx21-%1-start").arg(languageName(language)));
        camera.check(window.ToolBar1, QStringLiteral("tool bar"));
        camera.check(window.StartPanel1, QStringLiteral("start panel"));

        for (const Shot& shot : kShots) {
            showShot(window, shot);
            const QString name =
                QStringLiteral("kx21-%1-%2").arg(languageName(language), shot.name);
            camera.take(&window, name);
            camera.check(window.activePage(), name);
        }

        // The menus with the write settings, the backup and the spreadsheet commands.
        const std::pair<QMenu*, const char*> menus[] = {{window.MFile, "file"},
                                                        {window.MCmd, "commands"}};
        for (const auto& [menu, menuName] : menus) {
            menu->popup(window.mapToGlobal(QPoint(10, 30)));
            camera.take(menu, QStringLiteral("kx21-%1-menu-%2")
                                  .arg(languageName(language), QLatin1String(menuName)));
            menu->hide();
        }

        // The whole screen (a maximised window, without a window manager to maximise it):
        // the apartments with their options beside them, and the two widest tables; then the
        // smallest window, scrolled to its top left.
        const QRect normal = window.geometry();
        resizeTo(window, window.screen()->availableGeometry());
        for (const Shot& shot : {kShots[2], kShots[4], kShots[8]}) {
            showShot(window, shot);
            QApplication::processEvents();
            const QString name =
                QStringLiteral("kx21-%1-%2-maximised").arg(languageName(language), shot.name);
            camera.take(&window, name);
            camera.check(window.activePage(), name);
        }
        resizeTo(window, QRect(normal.topLeft(), window.minimumSize()));
        for (const Shot& shot : {kShots[2], kShots[8]}) {
            showShot(window, shot);
            QApplication::processEvents();
            const QString name =
                QStringLiteral("kx21-%1-%2-smallest").arg(languageName(language), shot.name);
            camera.take(&window, name);
            camera.checkTexts(window.activePage(), name);
            camera.check(window.ToolBar1, name + QStringLiteral(" tool bar"));
            camera.check(window.StatusBar1, name + QStringLiteral(" status bar"));
        }
        resizeTo(window, normal);

        TAboutBox about(language, &window);
        about.show();
        camera.take(&about, QStringLiteral("kx21-%1-about").arg(languageName(language)));
        camera.check(&about, QStringLiteral("about box"));
    }
    // The find bar last: the key it finds stays selected in the page's grid, which the type
    // pages above share.
    for (int language : {0, 1}) {
        window.LanguageFlag = language;
        window.ComboBox1->setCurrentIndex(language);
        window.ApplyLanguage();
        // The find bar with a key of the apartments found on the page.
        window.model() = fixtureModel(0);
        window.selectType(0);
        window.ds1995Form = false;
        window.showPage(window.pageOfSelectedType());
        window.FindBar1->open();
        window.FindBar1->keyBox->setText(
            QString::fromStdString(formatKeyText(window.model().keys[57])));
        window.FindBar1->findNext();
        const QString findShot = QStringLiteral("kx21-%1-find").arg(languageName(language));
        camera.take(&window, findShot);
        camera.check(window.FindBar1, findShot);
        // Its other texts must fit as well.
        for (const char* typed : {"0A 0B 0Z", "FF FF FF", "0A 0B 0C"}) {
            window.FindBar1->keyBox->setText(QString::fromLatin1(typed));
            window.FindBar1->findNext();
            QApplication::processEvents();
            camera.check(window.FindBar1, findShot + QStringLiteral(" ") + QLatin1String(typed));
        }
        window.FindBar1->close();
    }
    // The language switched with a file on show, a change not saved yet: the page, the title
    // with its file and mark, and the status bar in the new language.
    for (int language : {0, 1}) {
        window.LanguageFlag = 1 - language;
        window.ComboBox1->setCurrentIndex(1 - language);
        window.ApplyLanguage();
        window.DataModified = false;
        window.openFileAtStart(files.filePath(QStringLiteral("house 12.okr")));
        window.model().keys[1] = window.model().keys[57];
        window.markModified();
        window.refreshActivePage();
        window.ComboBox1->setCurrentIndex(language);
        window.ComboBox1Change(language);
        const QString name = QStringLiteral("kx21-%1-switched").arg(languageName(language));
        camera.take(&window, name);
        camera.check(window.activePage(), name);
    }
    return camera.failures == 0 ? 0 : 1;
}
