// Where the next key presented to the reader (or typed) goes in the programmer window, as the
// user meets it: after a chip read, New or Open the page's key table has the focus and takes
// the key; a master, guard or system key is replaced only when the user chose its field; the
// receiving table is marked; a key that is not stored is named in the status bar; a fresh
// model starts at the top of its tables; a reader button whose port fails pops back up.
#include "WindowFixture.h"

#include "DataFile.h"
#include "DigitCoding.h"
#include "EditControls.h"
#include "FindBar.h"
#include "Layouts.h"
#include "StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>

#include <functional>

using namespace okran;
using namespace okran::test;

namespace {

constexpr std::array<std::uint8_t, 3> kPresented{0x01, 0x02, 0x03}; // shows "03 02 01"
constexpr KeyCode kOldMaster = KeyCode::fromMemory(0x55, 0x66, 0x77);

template <class T = StringGrid> T* control(Window& w, const char* name) {
    return w->PageControl1->findChild<T*>(QLatin1String(name));
}

QString text(const KeyCode& key) {
    return QString::fromStdString(formatKeyText(key));
}

// Starts the Touch Memory reader mode with its button, as a user does.
bool startReader(Window& w) {
    QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
    return QTest::qWaitFor([&] { return w.emulator->readerMode().has_value(); }, 3000);
}

void present(Window& w, std::array<std::uint8_t, 3> bytes) {
    w.emulator->presentKey(emu::KeyReader::TouchMemory, bytes);
}

// Six hexadecimal digits typed into the current cell of `grid`, Touch Memory order.
void typeKey(StringGrid* grid, const char* digits) {
    for (const char* d = digits; *d; ++d)
        QTest::keyClick(grid, *d);
}

// A new model of `type` with the menu, whatever the window held.
void newModelOf(Window& w, ControllerType type) {
    w->DataModified = false;
    pickType(w, type);
    clickMenuItem(w->MFile, w->MFile_New);
}

QString status(Window& w) {
    return w->StatusText->text();
}

// The colour a grid shows at a point of its viewport.
QColor shownColour(QTableView* grid, QPoint at) {
    return grid->viewport()->grab().toImage().pixelColor(at);
}

// Close enough to be seen as the same colour (the style may shade a selected cell).
bool looksLike(const QColor& shown, const QColor& expected) {
    return qAbs(shown.red() - expected.red()) < 40 && qAbs(shown.green() - expected.green()) < 40 &&
           qAbs(shown.blue() - expected.blue()) < 40;
}

// A point of the current cell's background, clear of its text.
QPoint currentCellBackground(QTableView* grid) {
    const QRect cell = grid->visualRect(grid->currentIndex());
    return {cell.right() - 3, cell.top() + 3};
}

} // namespace

class KeyReceiverTest : public QObject {
    Q_OBJECT
private slots:
    void init() { storeLanguage(1); }

    // ---- After a read, New or Open the key table takes the key ------------------------------

    void aReadChipGivesTheNextKeyToTheKeyTable_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("chip");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("master");
        QTest::newRow("LOR 30_31_32") << 2 << int(ChipKind::C24C16) << "SGrid2"
                                      << "Edit2";
        QTest::newRow("ZEB-64") << 3 << int(ChipKind::C24C16) << "SGrid5"
                                << "Edit3";
        QTest::newRow("LOR 3x-4450") << 7 << int(ChipKind::C24C64) << "SGrid11"
                                     << "Edit4";
    }
    void aReadChipGivesTheNextKeyToTheKeyTable() {
        QFETCH(int, type);
        QFETCH(int, chip);
        QFETCH(QString, table);
        QFETCH(QString, master);
        const auto kind = static_cast<ChipKind>(chip);
        ControllerModel onChip = newModel(type);
        onChip.masterKey = kOldMaster;
        Window w(emu::makeChip(kind, *saveImage(type, kind, onChip)));
        QVERIFY(activate(w));
        pickType(w, type);
        clickMenuItem(w->MCmd_Read, kind == ChipKind::C24C16 ? w->N24c162 : w->N24c642);
        auto* keys = control(w, table.toLatin1().constData());
        auto* masterField = control<LineEdit>(w, master.toLatin1().constData());
        QCOMPARE(QApplication::focusWidget(), keys);
        QVERIFY(keys->receiving());
        QVERIFY(!masterField->receiving());

        QVERIFY(startReader(w));
        present(w, kPresented);
        QTRY_COMPARE_WITH_TIMEOUT(keys->cell(1, 1), QStringLiteral("03 02 01"), 3000);
        QCOMPARE(w->model().masterKey, kOldMaster);
        QCOMPARE(masterField->text(), text(kOldMaster));

        // The master key is replaced once the user chooses its field.
        QTest::mouseClick(masterField, Qt::LeftButton);
        QVERIFY(masterField->receiving());
        QVERIFY(!keys->receiving());
        present(w, {0x04, 0x05, 0x06});
        QTRY_COMPARE_WITH_TIMEOUT(masterField->text(), QStringLiteral("06 05 04"), 3000);

        // New gives the next key to the table again.
        newModelOf(w, type);
        QVERIFY(keys->receiving());
        present(w, {0x07, 0x08, 0x09});
        QTRY_COMPARE_WITH_TIMEOUT(keys->cell(1, 1), QStringLiteral("09 08 07"), 3000);
        QVERIFY(w->model().masterKey.isEmpty());
        QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
    }

    // ZEB-52R and ZEB-52S placed no key before a table was clicked.
    void zeb52PagesTakeKeysWithoutAClick_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("table");
        QTest::newRow("ZEB-52R") << 6 << "SGrid9";
        QTest::newRow("ZEB-52S") << 9 << "SGrid1";
    }
    void zeb52PagesTakeKeysWithoutAClick() {
        QFETCH(int, type);
        QFETCH(QString, table);
        Window w;
        QVERIFY(activate(w));
        newModelOf(w, type);
        auto* keys = control(w, table.toLatin1().constData());
        QCOMPARE(QApplication::focusWidget(), keys);
        QVERIFY(startReader(w));
        present(w, kPresented);
        QTRY_COMPARE_WITH_TIMEOUT(keys->cell(2, 1), QStringLiteral("03 02 01"), 3000);
        QCOMPARE(text(w->model().keys[0]), QStringLiteral("03 02 01"));
        QCOMPARE(status(w), QString());
        QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
    }

    // Guard and system keys: a click chooses the table; the program's own focus moves do not,
    // and a fresh model gives the keys to the key table again.
    void guardAndSystemKeysTakeKeysOnlyWhenChosen() {
        Window w;
        QVERIFY(activate(w));
        newModelOf(w, 2);
        auto* keys = control(w, "SGrid2");
        auto* guard = control(w, "SGrid3");
        w->model().extraKeys[2] = kOldMaster;
        w->refreshActivePage();
        w->ToolButton5->setChecked(true); // the byte order of typed keys, no reader mode

        guard->setFocus(Qt::OtherFocusReason);
        QVERIFY(keys->receiving());
        control<LineEdit>(w, "Edit2")->setFocus(Qt::OtherFocusReason);
        QVERIFY(keys->receiving());

        clickCell(guard, 1, 3);
        QVERIFY(guard->receiving());
        QVERIFY(!keys->receiving());
        typeKey(guard, "0A0B0C");
        QCOMPARE(text(w->model().extraKeys[2]), QStringLiteral("0A 0B 0C"));

        newModelOf(w, 2);
        QVERIFY(keys->receiving());
        QVERIFY(!guard->receiving());
        QCOMPARE(guard->row(), 1);
    }

    // With the key table focused, Ctrl, Shift or Alt alone are no key for it: Ctrl+F opens the
    // find bar without the reader's "not selected type of key" box.
    void modifierKeysAloneAreNoKeyForTheTable() {
        Window w;
        QVERIFY(activate(w));
        newModelOf(w, 0);
        auto* apartments = control(w, "SGrid1");
        QCOMPARE(QApplication::focusWidget(), apartments);
        for (const Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt})
            QTest::keyClick(apartments, key);
        QTest::keyClick(apartments, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(shownTexts(w.prompts), QStringList());
        QVERIFY(w->FindBar1->isVisible());
    }

    // The table that receives the next key draws a frame and its current cell in the highlight
    // colour; the other tables draw their current cell pale, focused or not.
    void theReceivingTableIsMarked() {
        Window w;
        QVERIFY(activate(w));
        newModelOf(w, 6);
        auto* keys = control(w, "SGrid9");
        auto* systemKeys = control(w, "SGrid10");
        const QColor highlight = keys->palette().color(QPalette::Highlight);
        const auto currentCellOf = [](QTableView* grid) {
            return shownColour(grid, currentCellBackground(grid));
        };
        QVERIFY(looksLike(currentCellOf(keys), highlight));
        QVERIFY(qAbs(currentCellOf(systemKeys).lightness() - highlight.lightness()) > 60);
        QCOMPARE(keys->grab().toImage().pixelColor(0, keys->height() / 2), highlight);
        QVERIFY(!looksLike(systemKeys->grab().toImage().pixelColor(0, systemKeys->height() / 2),
                           highlight));

        // A click on the system keys moves the mark there.
        clickCell(systemKeys, 1, 2);
        QVERIFY(looksLike(currentCellOf(systemKeys), highlight));
        QVERIFY(!looksLike(currentCellOf(keys), highlight));

        // A password field takes the focus; the system keys still receive the next key.
        QTest::mouseClick(control<QWidget>(w, "MaskEdit14"), Qt::LeftButton);
        QVERIFY(systemKeys->receiving());
        QVERIFY(looksLike(currentCellOf(systemKeys), highlight));
    }

    // ---- What the status bar says about a key that is not stored ----------------------------

    void aRefusedKeySaysWhereItIs_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("grid"); // where the key is typed
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("r");
        QTest::addColumn<QString>("store"); // where the same key is stored already
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("apartment") << 0 << "SGrid1" << 2 << 1 << "keys" << 103
                                   << "Key 01 02 03 is already stored: apartment 17, key 2"
                                   << "Ключ 01 02 03 уже записан: квартира 17, ключ 2";
        QTest::newRow("ZEB-52R, keys 7-12 of apartment 150")
            << 6 << "SGrid9" << 2 << 1 << "keys" << 1800 + 50 * 6 + 3
            << "Key 01 02 03 is already stored: apartment 150, key 10"
            << "Ключ 01 02 03 уже записан: квартира 150, ключ 10";
        QTest::newRow("DS1996 row without an apartment")
            << 5 << "SGrid6" << 2 << 1 << "keys" << 249 * 6
            << "Key 01 02 03 is already stored: row 250, key 1"
            << "Ключ 01 02 03 уже записан: строка 250, ключ 1";
        QTest::newRow("key list") << 7 << "SGrid11" << 1 << 1 << "keys" << 11
                                  << "Key 01 02 03 is already stored: key 12"
                                  << "Ключ 01 02 03 уже записан: ключ 12";
        QTest::newRow("guard key") << 2 << "SGrid2" << 1 << 1 << "extra" << 2
                                   << "Key 01 02 03 is already stored: guard key 3"
                                   << "Ключ 01 02 03 уже записан: ключ охраны 3";
        QTest::newRow("master key") << 2 << "SGrid3" << 1 << 4 << "master" << 0
                                    << "Key 01 02 03 is already stored: the master key"
                                    << "Ключ 01 02 03 уже записан: мастер-ключ";
        QTest::newRow("system key") << 6 << "SGrid10" << 1 << 3 << "extra" << 1
                                    << "Key 01 02 03 is already stored: system key 2"
                                    << "Ключ 01 02 03 уже записан: системный ключ 2";
    }
    void aRefusedKeySaysWhereItIs() {
        QFETCH(int, type);
        QFETCH(QString, grid);
        QFETCH(int, c);
        QFETCH(int, r);
        QFETCH(QString, store);
        QFETCH(int, index);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        for (const int language : {1, 0}) {
            storeLanguage(language);
            Window w;
            QVERIFY(activate(w));
            newModelOf(w, type);
            const KeyCode key = KeyCode::fromMemory(0x03, 0x02, 0x01);
            if (store == QLatin1String("keys")) w->model().keys[index] = key;
            if (store == QLatin1String("extra")) w->model().extraKeys[index] = key;
            if (store == QLatin1String("master")) w->model().masterKey = key;
            w->refreshActivePage();
            const ControllerModel before = w->model();
            w->ToolButton5->setChecked(true);
            auto* table = control(w, grid.toLatin1().constData());
            clickCell(table, c, r);

            typeKey(table, "010203");

            QCOMPARE(status(w), language == 1 ? english : russian);
            QVERIFY(w->model() == before);
        }
    }

    void aPresentedKeyWithNowhereToGoIsNamed() {
        Window w;
        QVERIFY(activate(w));
        newModelOf(w, 0);
        auto* apartments = control(w, "SGrid1");
        QVERIFY(startReader(w));
        const ControllerModel before = w->model();

        clickCell(apartments, 1, 5); // a code cell
        present(w, kPresented);
        QTRY_COMPARE_WITH_TIMEOUT(status(w),
                                  QStringLiteral("Click the key cell that should receive key "
                                                 "03 02 01"),
                                  3000);
        QVERIFY(w->model() == before);

        // The next key stored clears the status.
        clickCell(apartments, 2, 5);
        present(w, {0x04, 0x05, 0x06});
        QTRY_COMPARE_WITH_TIMEOUT(apartments->cell(2, 5), QStringLiteral("06 05 04"), 3000);
        QCOMPARE(status(w), QString());

        // A type change hides the page: no table takes the key.
        w->DataModified = false;
        pickType(w, 4);
        QVERIFY(w->PageControl1->isHidden());
        const ControllerModel hidden = w->model();
        present(w, {0x07, 0x08, 0x09});
        QTRY_COMPARE_WITH_TIMEOUT(
            status(w), QStringLiteral("No page is shown: key 09 08 07 was not stored"), 3000);
        QVERIFY(w->model() == hidden);

        // The status speaks the language the user picks, the last one said again in it.
        pickWithKeys(w->ComboBox1, 1, 0);
        QCOMPARE(status(w), QStringLiteral("Страница не показана: ключ 09 08 07 не записан"));
        present(w, {0x0A, 0x08, 0x09});
        QTRY_COMPARE_WITH_TIMEOUT(
            status(w), QStringLiteral("Страница не показана: ключ 09 08 0A не записан"), 3000);
        QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
    }

    void aFullTableSaysSo() {
        Window w;
        QVERIFY(activate(w));
        newModelOf(w, 2);
        for (int slot = 0; slot < 670; ++slot)
            w->model().keys[slot] = KeyCode::fromMemory(static_cast<std::uint8_t>(slot),
                                                        static_cast<std::uint8_t>(slot >> 8), 0x40);
        w->refreshActivePage();
        const ControllerModel before = w->model();
        w->ToolButton5->setChecked(true);
        auto* keys = control(w, "SGrid2");
        clickCell(keys, 3, 7);
        typeKey(keys, "ABCDEF");
        QCOMPARE(status(w), QStringLiteral("No free key cell: key AB CD EF was not stored"));
        QVERIFY(w->model() == before);
    }

    // ---- A fresh model; the reader buttons -------------------------------------------------

    // A chip read, Open or New shows its tables from the top, the key table on its first key
    // cell, wherever the last model was scrolled to.
    void aFreshModelStartsAtTheTop() {
        Window w(emu::makeChip(ChipKind::C24C16, *saveImage(0, ChipKind::C24C16, newModel(0))));
        QVERIFY(activate(w));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("block.okr"));
        QVERIFY(saveDataFile(file.toStdString(), newModel(0)));
        auto* apartments = control(w, "SGrid1");
        const std::pair<const char*, std::function<void()>> freshModels[] = {
            {"read", [&] { clickMenuItem(w->MCmd_Read, w->N24c162); }},
            {"open",
             [&] {
                 w.prompts.files.enqueue({file, QStringLiteral("файл данных(*.okr)")});
                 clickMenuItem(w->MFile, w->MFile_Open);
             }},
            {"new", [&] { clickMenuItem(w->MFile, w->MFile_New); }},
        };
        newModelOf(w, 0);
        for (const auto& [name, fresh] : freshModels) {
            clickCell(apartments, 5, 80);
            QVERIFY(apartments->verticalScrollBar()->value() > 0);
            w->DataModified = false;
            fresh();
            QVERIFY2(w.prompts.shown.isEmpty(), name);
            QCOMPARE(apartments->verticalScrollBar()->value(), 0);
            QCOMPARE(apartments->col(), 2);
            QCOMPARE(apartments->row(), 1);
        }
    }

    // A reader button whose port cannot be opened says so and pops back up.
    void aReaderButtonWhosePortFailsPopsUp() {
        Window w;
        newModelOf(w, 0);
        w.emulator->unplug();
        QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
        QVERIFY(w.prompts.lastText().startsWith(QStringLiteral("This port is busy or absent")));
        QVERIFY(!w->ToolButton5->isChecked());
        QVERIFY(!w->link().ReaderModeRunning());

        // Plugged in again, the next click starts the reader.
        QVERIFY(w.emulator->replug());
        QVERIFY2(startReader(w), qPrintable(w.prompts.lastText()));
        QVERIFY(w->ToolButton5->isChecked());
        QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
    }
};

OKRAN_WINDOW_TEST_MAIN(KeyReceiverTest)
#include "KeyReceiverTest.moc"
