// The programmer window's keyboard, with real key events: each menu shortcut runs its command
// (its dialog answered by the scripted prompts), every menu item has an Alt letter of its own
// in both languages, and a shortcut pressed in a key cell with a key half typed abandons that
// key before its command runs.
#include "WindowFixture.h"

#include "AboutBox.h"
#include "StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

using namespace okran;
using namespace okran::test;

namespace {

// A shortcut as the keyboard delivers it, to the control that has the focus.
void press(Window& w, QKeyCombination keys) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.form.get();
    QTest::keyPress(target, keys.key(), keys.keyboardModifiers());
    QTest::keyRelease(target, keys.key(), keys.keyboardModifiers());
}

// The Alt letter of a caption, lower case; null when it has none.
QChar mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
        ++i; // "&&" is a plain ampersand
    }
    return {};
}

// Every menu, the menu bar first, with a name for failures.
void collectMenus(QWidget* menu, const QString& name, QList<std::pair<QWidget*, QString>>& out) {
    out.append({menu, name});
    for (QAction* action : menu->actions())
        if (QMenu* sub = action->menu()) collectMenus(sub, name + '/' + sub->title(), out);
}

} // namespace

class ShortcutsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(folder_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        storeLanguage(1);
    }
    void cleanup() { QDir::setCurrent(previous_); }

    void eachShortcutRunsItsCommand() {
        struct Case {
            const char* name;
            QKeyCombination keys;
            QAction* TForm1::*item;
            int fileDialogs; // the open or save dialog it brings up
            bool save;
        };
        const Case cases[] = {
            {"New", Qt::CTRL | Qt::Key_N, &TForm1::MFile_New, 0, false},
            {"Open", Qt::CTRL | Qt::Key_O, &TForm1::MFile_Open, 1, false},
            {"Save", Qt::CTRL | Qt::Key_S, &TForm1::MFile_Save, 1, true},
            {"Save As", Qt::CTRL | Qt::SHIFT | Qt::Key_S, &TForm1::N3, 1, true},
            {"Print", Qt::CTRL | Qt::Key_P, &TForm1::MFile_Print, 0, false},
            {"About", Qt::Key_F1, &TForm1::N6, 0, false},
            {"Exit", Qt::CTRL | Qt::Key_Q, &TForm1::MFile_Exit, 0, false},
        };
        for (const Case& c : cases) {
            Window w;
            QStringList opened;
            w->openTextFile = [&opened](const QString& file) { opened << file; };
            w->selectType(0);
            w->ANew->trigger();
            QVERIFY(activate(w));
            QSignalSpy ran((*w).*c.item, &QAction::triggered);
            bool aboutShown = false;
            // The about box is modal: it is closed as soon as it shows.
            QTimer::singleShot(0, [&aboutShown] {
                if (auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget())) {
                    aboutShown = true;
                    box->reject();
                }
            });
            press(w, c.keys);
            QVERIFY2(ran.count() == 1, c.name);
            QVERIFY2(w.prompts.dialogs.size() == c.fileDialogs, c.name);
            if (c.fileDialogs) QVERIFY2(w.prompts.dialogs.front().save == c.save, c.name);
            QCOMPARE(aboutShown, c.item == &TForm1::N6);
            QCOMPARE(w.prompts.previews.size(), c.item == &TForm1::MFile_Print ? 1 : 0);
            QVERIFY2(opened.isEmpty(), c.name);
            QCOMPARE(w->isVisible(), c.item != &TForm1::MFile_Exit);
            QVERIFY2(w.prompts.shown.isEmpty(), c.name);
        }
    }

    // Every title and item of the menus has an Alt letter, none twice in the same menu, and the
    // items whose command opens a dialog say so with "…".
    void menusHaveDistinctAltLettersInBothLanguages() {
        for (int language : {0, 1}) {
            storeLanguage(language);
            Window w;
            QList<std::pair<QWidget*, QString>> menus;
            collectMenus(w->menuBar(), QStringLiteral("menu bar"), menus);
            QCOMPARE(menus.size(), 10); // the bar, File and its recent files, Edit, Commands and
                                        // its three, Convert, Configuration
            for (const auto& [menu, name] : menus) {
                QSet<QChar> taken;
                for (QAction* action : menu->actions()) {
                    if (action->isSeparator()) continue;
                    const QString text = action->text();
                    const QChar letter = mnemonic(text);
                    const QString where =
                        QStringLiteral("%1: %2 (language %3)").arg(name, text).arg(language);
                    QVERIFY2(!letter.isNull(), qPrintable(where));
                    QVERIFY2(!taken.contains(letter), qPrintable(where));
                    taken.insert(letter);
                }
            }
            for (QAction* opensDialog :
                 {w->MFile_Open, w->MFile_Print, w->MFile_SaveReport, w->MFile_RestoreBackup,
                  w->MFile_ExportCsv, w->MFile_ImportCsv})
                QVERIFY(opensDialog->text().endsWith(QChar(0x2026)));
            QVERIFY(w->N3->text().endsWith(language == 0 ? QStringLiteral("...")
                                                         : QStringLiteral("…")));
        }
    }

    // With a key half typed in a key cell, a menu shortcut abandons it (the cell shows what the
    // model holds) and its command runs; typing afterwards starts a key afresh.
    void shortcutInAKeyCellAbandonsTheKeyHalfTyped() {
        const std::pair<const char*, QKeyCombination> shortcuts[] = {
            {"Save", Qt::CTRL | Qt::Key_S}, {"Save As", Qt::CTRL | Qt::SHIFT | Qt::Key_S},
            {"New", Qt::CTRL | Qt::Key_N}, // the question whether to save is cancelled
            {"Open", Qt::CTRL | Qt::Key_O}, {"Print", Qt::CTRL | Qt::Key_P},
        };
        for (const auto& [name, keys] : shortcuts) {
            Window w;
            w->selectType(0);
            w->ANew->trigger();
            QVERIFY(activate(w));
            w->ToolButton5->setChecked(true); // the byte order, no reader mode
            auto* grid = w->PageControl1->findChild<StringGrid*>(QStringLiteral("SGrid1"));
            QVERIFY(grid);
            clickCell(grid, 2, 1);
            QTest::keyClicks(grid, QStringLiteral("a1b2c3"));
            const ControllerModel oneKey = w->model();
            QTest::keyClicks(grid, QStringLiteral("d4e5"));
            QCOMPARE(grid->cell(3, 1), QStringLiteral("D4E5"));

            press(w, keys);
            QVERIFY2(
                w.prompts.dialogs.size() + w.prompts.shown.size() + w.prompts.previews.size() == 1,
                name);
            QCOMPARE(grid->cell(3, 1), QStringLiteral("FF FF FF"));
            QVERIFY2(w->model() == oneKey, name);

            clickCell(grid, 3, 1);
            QTest::keyClicks(grid, QStringLiteral("d4e5f6"));
            QCOMPARE(grid->cell(3, 1), QStringLiteral("D4 E5 F6"));
        }
    }

private:
    QTemporaryDir folder_;
    QString previous_;
};

OKRAN_WINDOW_TEST_MAIN(ShortcutsTest)
#include "ShortcutsTest.moc"
