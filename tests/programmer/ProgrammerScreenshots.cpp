// The real main window with each type's page filled from a fixture model, in both languages,
// and the about box: a PNG of each into $OKRAN_SCREENSHOT_DIR. Exits 1 when a control of the
// window's frame or of a page does not show its whole text.
#include "AboutBox.h"
#include "ControllerPage.h"
#include "DigitCoding.h"
#include "FindBar.h"
#include "PageFit.h"
#include "PageFixtures.h"
#include "TForm1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QStackedWidget>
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
    explicit Camera(QString dir) : dir_(std::move(dir)) {}

    void take(QWidget* widget, const QString& name) {
        QApplication::processEvents();
        const QString file = QStringLiteral("%1/%2.png").arg(dir_, name);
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

    int failures = 0;

private:
    QString dir_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString dir = qEnvironmentVariable("OKRAN_SCREENSHOT_DIR", QStringLiteral("."));
    QDir().mkpath(dir);
    Camera camera(dir);

    SilentPrompts prompts;
    TForm1 window(prompts, DiscoveryResult{DiscoveryStatus::Found, "/dev/null"});
    window.show();

    for (int language : {0, 1}) {
        window.LanguageFlag = language;
        window.ComboBox1->setCurrentIndex(language);
        window.ApplyLanguage();
        window.PageControl1->hide();
        window.selectType(0);
        window.showStatusFields(); // set directly above, past the handlers that refresh the bar
        camera.take(&window, QStringLiteral("kx21-%1-start").arg(languageName(language)));
        camera.check(window.ToolBar1, QStringLiteral("tool bar"));

        for (const Shot& shot : kShots) {
            window.model() = fixtureModel(shot.type);
            window.selectType(shot.type);
            window.ds1995Form = shot.ds1995Form;
            window.showPage(window.pageOfSelectedType());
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
    return camera.failures == 0 ? 0 : 1;
}
