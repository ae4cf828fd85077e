// What the programmer window's pages show, as a user meets them: a spin edit whose stored value
// lies outside its bounds shows that value, marked, and the chip gets it until the user moves
// the spin edit; every row of every table and every field is reachable and visible at the
// window's size in both languages.
#include "WindowFixture.h"

#include "ControllerPage.h"
#include "EditControls.h"
#include "Layouts.h"
#include "PageFit.h"
#include "StringGrid.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>

using namespace okran;
using namespace okran::test;

namespace {

// Finds a child by object name anywhere under PageControl1, so the same lookup serves every page;
// findChild gives null when no child has that name and type.
template <class T = QWidget> T* control(Window& w, const QString& name) {
    return w->PageControl1->findChild<T*>(name);
}

// Picks the Read menu item for the chip: C24C16 gets N24c162, and any other kind gets N24c642.
QAction* readItem(Window& w, ChipKind kind) {
    return kind == ChipKind::C24C16 ? w->N24c162 : w->N24c642;
}

} // namespace

// Qt Test runs each private slot as a test function, and a slot ending in _data fills the rows
// that the test of the same name reads with QFETCH.
class PageShowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so a test that stores no language of its own runs with the
    // English captions (language 1 gives the english column below).
    void init() { storeLanguage(1); }

    // ---- Spin edits ---------------------------------------------------------------------------

    void blankChipsShowTheirStoredValues_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("chip");
        QTest::addColumn<QString>("spin");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        // Chip kinds travel through the int column and are cast back with static_cast before use.
        const int c16 = int(ChipKind::C24C16);
        const int c64 = int(ChipKind::C24C64);
        QTest::newRow("ZEB-64 lock time") << 3 << c16 << "CSpinEdit1"
                                          << "Label2"
                                          << "unlocked state, sec (outside 1..12)"
                                          << "Установка времени открывания замка, сек (вне 1..12)";
        QTest::newRow("ZEB-52R lock time") << 6 << c64 << "CSpinEdit2"
                                           << "Label21"
                                           << "unlocked state, sec (outside 1..20)"
                                           << "Установка времени открывания замка, сек (вне 1..20)";
        QTest::newRow("ZEB-52R volume") << 6 << c64 << "CSpinEdit4"
                                        << "Label23"
                                        << "volume (outside 1..9)"
                                        << "Уровень громкости (вне 1..9)";
        QTest::newRow("ZEB-52S lock time") << 9 << c16 << "CSpinEdit5"
                                           << "Label32"
                                           << "unlocked state (outside 1..20)"
                                           << "Время открывания замка (вне 1..20)";
    }
    void blankChipsShowTheirStoredValues() {
        QFETCH(int, type);
        QFETCH(int, chip);
        QFETCH(QString, spin);
        QFETCH(QString, label);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        const auto kind = static_cast<ChipKind>(chip);
        // Each row is checked in both languages. A fresh Window is built after the language is
        // stored, so each pass gets its own window in that language.
        for (const int language : {1, 0}) {
            storeLanguage(language);
            Window w(emu::blankChip(kind));
            pickType(w, type);
            clickMenuItem(w->MCmd_Read, readItem(w, kind));
            auto* box = control<SpinEdit>(w, spin);
            // A blank chip reads back 255, which lies above every upper bound in the table (the
            // largest is 20), so each spin edit must show the value and mark it.
            QCOMPARE(box->text(), QStringLiteral("255"));
            QVERIFY(box->showsOutsideValue());
            QCOMPARE(control<QLabel>(w, label)->text(), language == 1 ? english : russian);
            // The caption has just gained its "(outside …)" suffix; the pending layout has to run
            // before clippedControls measures the page.
            QCoreApplication::processEvents(); // the page's layout takes the longer caption
            const QStringList clipped = clippedControls(w->activePage());
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(' ')));
        }
    }

    // ZEB-64 New: the page showed 12 s while the chip got 0x15 (21 s). Now it shows what the chip
    // gets, and the first arrow brings the value into the bounds, for the chip as well.
    void theChipGetsTheValueShown() {
        Window w(emu::blankChip(ChipKind::C24C16));
        // The window must be active so that the key clicks further down reach the focused spin
        // edit.
        QVERIFY(activate(w));
        pickType(w, 3);
        clickMenuItem(w->MFile, w->MFile_New);
        auto* lockTime = control<SpinEdit>(w, QStringLiteral("CSpinEdit1"));
        auto* caption = control<QLabel>(w, QStringLiteral("Label2"));
        QCOMPARE(lockTime->text(), QStringLiteral("21"));
        QVERIFY(lockTime->showsOutsideValue());
        QCOMPARE(caption->text(), QStringLiteral("unlocked state, sec (outside 1..12)"));

        // Prompts are cleared first, so lastText belongs to this write. An unexpected result only
        // prints every shown text; the byte comparison after it is what fails. Byte 6 is the byte
        // this test compares with the lock time.
        const auto writtenLockTime = [&] {
            w.prompts.clear();
            clickMenuItem(w->MCmd_Write, w->N24c163);
            if (w.prompts.lastText() != QLatin1String("Writing the chip completed"))
                qWarning("%s", qPrintable(shownTexts(w.prompts).join('\n')));
            return int(w.emulator->chip()->bytes[6]);
        };
        QCOMPARE(writtenLockTime(), 21);
        // Writing the shown 21 to the chip does not count as a change to the data.
        QVERIFY(!w->DataModified);

        // The click gives the spin edit focus. The first Down does not step from 21 to 20: it
        // clamps to the upper bound 12, clears the mark and the suffix, stores 12 in commonCode
        // and sets DataModified.
        QTest::mouseClick(lockTime, Qt::LeftButton);
        QTest::keyClick(lockTime, Qt::Key_Down);
        QCOMPARE(lockTime->text(), QStringLiteral("12"));
        QVERIFY(!lockTime->showsOutsideValue());
        QCOMPARE(caption->text(), QStringLiteral("unlocked state, sec"));
        QCOMPARE(int(w->model().commonCode), 12);
        QVERIFY(w->DataModified);
        QCOMPARE(writtenLockTime(), 12);

        // Once the value is in bounds, Down steps normally: 12 becomes 11.
        QTest::keyClick(lockTime, Qt::Key_Down);
        QCOMPARE(lockTime->text(), QStringLiteral("11"));
        QCOMPARE(int(w->model().commonCode), 11);
    }

    // ---- Every row and field in view ------------------------------------------------------

    void everyRowAndFieldIsReachable_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ds1995");
        QTest::addColumn<int>("language");
        // For each language there is one row per controller type from 0 to kTypeCount-1, plus type
        // 5 in its DS1995 form. Rows are named like "3 en".
        for (const int language : {0, 1}) {
            const QByteArray in = language == 0 ? " ru" : " en";
            for (ControllerType type = 0; type < kTypeCount; ++type)
                QTest::newRow(QByteArray::number(type) + in) << type << false << language;
            QTest::newRow("5 DS1995" + in) << 5 << true << language;
        }
    }
    void everyRowAndFieldIsReachable() {
        QFETCH(int, type);
        QFETCH(bool, ds1995);
        QFETCH(int, language);
        storeLanguage(language);
        Window w;
        pickType(w, type);
        // The type's new model and the ds1995Form flag are both set before showPage, so
        // pageOfSelectedType and the page's content reflect them.
        ControllerModel model = newModel(type);
        w->model() = model;
        w->ds1995Form = ds1995;
        w->showPage(w->pageOfSelectedType());
        // Lets layouts settle before any geometry is measured.
        QCoreApplication::processEvents();
        ControllerPage* page = w->activePage();

        QVERIFY2(clippedControls(page).isEmpty(), qPrintable(clippedControls(page).join(" ")));
        for (StringGrid* grid : page->findChildren<StringGrid*>()) {
            // isVisibleTo(page) skips grids that the page hides for this variant, judged relative
            // to the page rather than the screen.
            if (!grid->isVisibleTo(page)) continue;
            const QString name = grid->objectName();
            const QRect viewport = grid->viewport()->rect();
            // Row 0's height is taken as the height of every row.
            const int rowHeight = grid->rowHeight(0);
            // The scroll bar policy chooses the rule. When it is always off, the last row must lie
            // inside the viewport. Otherwise at least 12 rows must fit: with 20-pixel rows the
            // viewport needs at least 240 pixels, and the failure message reports how many whole
            // rows fit.
            if (grid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
                // A short table shows all of its rows at once.
                const QRect last = grid->visualRect(grid->model()->index(grid->rowCount() - 1, 0));
                QVERIFY2(viewport.contains(last), qPrintable(name));
            } else {
                // A long one shows a dozen rows at least, and scrolls to its last.
                QVERIFY2(
                    viewport.height() >= 12 * rowHeight,
                    qPrintable(name +
                               QStringLiteral(": %1 rows").arg(viewport.height() / rowHeight)));
                // Taking the last column as well as the last row makes scrollTo move both axes
                // before the visual rect is checked.
                const QModelIndex last =
                    grid->model()->index(grid->rowCount() - 1, grid->columnCount() - 1);
                grid->scrollTo(last);
                QVERIFY2(viewport.contains(grid->visualRect(last)), qPrintable(name));
            }
        }
    }
};

OKRAN_WINDOW_TEST_MAIN(PageShowTest)
#include "PageShowTest.moc"
