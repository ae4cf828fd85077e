// Editing in the programmer window with real key and mouse events: codes and keys typed into
// every kind of table, the reader check, deletion, the digit fields, option boxes and spin
// edits, keys presented to the emulated adapter's readers, and a model edited only through
// the window, written to the chip and decoded again by okran.
#include "LayoutKeys.h"
#include "WindowFixture.h"

#include "ControllerPage.h"
#include "DataFile.h"
#include "DigitCoding.h"
#include "EditControls.h"
#include "EditKeyCodes.h"
#include "PageEditing.h"
#include "StringGrid.h"
#include "editing/DigitFields.h"
#include "editing/KeyTables.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStackedWidget>
#include <QToolButton>

using namespace okran;
using namespace okran::test;

namespace {

// A page of a type, shown as New shows it, with the window active so the focus moves.
bool showType(Window& w, ControllerType type, bool ds1995 = false) {
    // The type is selected and New is run, so the page and model are those New gives.
    w->selectType(type);
    w->ANew->trigger();
    if (ds1995) {
        // For the DS1995 form the flag is set and page 6 is shown, where that form's controls are
        // found.
        w->ds1995Form = true;
        w->showPage(6);
    }
    // The window has to be active for focus moves to reach the tables and fields; false makes the
    // caller's QVERIFY fail.
    return activate(w);
}

// Looked up only under PageControl1, so only the pages' controls are found; a page not yet built
// gives null, and the callers skip on that.
template <class T = QWidget> T* control(Window& w, const QString& name) {
    return w->PageControl1->findChild<T*>(name);
}

// "39a6" types those characters; <Up> <Down> <Left> <Right> <Home> <End> <Del> <Back>
// <Clear> <Ret> <Num5> press those keys.
void typeScript(QWidget* target, const QString& script) {
    // Named keys for scripts; Clear and Num5 carry the keypad modifier so they arrive as keypad
    // keys, not as the main row's 5.
    static const QHash<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> named{
        {"Up", {Qt::Key_Up, {}}},
        {"Down", {Qt::Key_Down, {}}},
        {"Left", {Qt::Key_Left, {}}},
        {"Right", {Qt::Key_Right, {}}},
        {"Home", {Qt::Key_Home, {}}},
        {"End", {Qt::Key_End, {}}},
        {"Del", {Qt::Key_Delete, {}}},
        {"Back", {Qt::Key_Backspace, {}}},
        {"Clear", {Qt::Key_Clear, Qt::KeypadModifier}},
        {"Ret", {Qt::Key_Return, {}}},
        {"Num5", {Qt::Key_5, Qt::KeypadModifier}},
    };
    for (int i = 0; i < script.size(); ++i) {
        if (script.at(i) == QLatin1Char('<')) {
            // The name runs from after '<' up to the next '>', so a script must close every '<'.
            const int end = script.indexOf(QLatin1Char('>'), i);
            const auto key = named.value(script.mid(i + 1, end - i - 1));
            QTest::keyClick(target, key.first, key.second);
            // i lands on '>' and the loop's ++i moves past it to the next character.
            i = end;
            continue;
        }
        // Every other character is sent as its Latin-1 char; Cyrillic letters are typed with
        // typeOn instead.
        QTest::keyClick(target, script.at(i).toLatin1());
    }
}

// StringGrid::cell takes the column first, then the row, the order CellPos holds them in.
QString cellText(StringGrid* grid, CellPos cell) {
    return grid->cell(cell.column, cell.row);
}

KeyCode slotOf(const ControllerModel& model, KeyTable table, int slot) {
    // The table's shape tells which model array its slots live in: keys for SlotStore::Keys,
    // extraKeys otherwise.
    return shapeOf(table).store == SlotStore::Keys ? model.keys[slot] : model.extraKeys[slot];
}

// Every key slot, extra key and the master key hold a key of their own.
void fillKeys(ControllerModel& model) {
    // Key i is (i & 0xFF, i >> 8, 0x42), so slot 300 holds 2C 01 42; the third byte is 0x42, 0x43
    // or 0x44 by store, so no key equals another.
    for (int i = 0; i < kKeySlots; ++i)
        model.keys[i] = KeyCode::fromMemory(static_cast<std::uint8_t>(i),
                                            static_cast<std::uint8_t>(i >> 8), 0x42);
    for (int g = 0; g < kExtraKeySlots; ++g)
        model.extraKeys[g] = KeyCode::fromMemory(static_cast<std::uint8_t>(g), 0x00, 0x43);
    model.masterKey = KeyCode::fromMemory(0x01, 0x00, 0x44);
}

// A code table, the controller type whose page holds it, and whether it is on the DS1995 form.
struct TableCase {
    const char* grid;
    ControllerType type;
    bool ds1995;
};

// One table of every kind.
const TableCase kCodeTables[] = {
    {"SGrid1", 0, false}, {"SGrid4", 4, false},     {"SGrid6", 5, false},
    {"SGrid9", 6, false}, {"StringGrid2", 5, true},
};

// Recorded sound signals: the file name a wave played, or "beep".
struct HeardSounds {
    // The sounds in the order they were asked for.
    QStringList heard;
    SoundSignals recorder() {
        // The first function stands for the plain beep and the second plays a wave; the wave's
        // file name is kept rather than its path.
        return SoundSignals([this] { heard << QStringLiteral("beep"); },
                            [this](const QString& path) {
                                heard << QFileInfo(path).fileName();
                                // Returning true says the wave played, so no beep is added after
                                // it.
                                return true;
                            });
    }
};

} // namespace

class EditingTest : public QObject {
    Q_OBJECT
private slots:
    // No stored language, so the window speaks its default.
    void init() {
        storeLanguage(std::nullopt);
        // The sounds folder becomes current so sound_ok.wav and sound_err.wav are found by file
        // name; soundSignals shows that an empty folder leaves only the beep.
        QDir::setCurrent(QStringLiteral(OKRAN_SOUNDS_DIR));
    }

    // ---- Code cells ----------------------------------------------------------------------

    void codeCells_data() {
        // Each row: the grid, its type and form, the code row clicked, the keys typed, then what
        // is expected.
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ds1995");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("script");
        // Compared as four digits, so 0x3906 is the code 3906 and 0xFFFF is no code.
        QTest::addColumn<int>("code"); // the stored code afterwards
        QTest::addColumn<int>("rowAfter");
        QTest::addColumn<QString>("shown"); // the typed row's text afterwards
        // The model's code count afterwards, starting from New's count of zero.
        QTest::addColumn<int>("codeCount");
        for (const TableCase& t : kCodeTables) {
            // The last row that holds a code in this table, from the table's shape.
            const int last = shapeOf(shapeNamed(t.grid)->table).codeRows;
            const QByteArray name(t.grid);
            // Four digits commit at once, into code row-1 (row 5 is code 4), and the cursor moves
            // down one row.
            QTest::newRow(name + ": four digits commit and move down")
                << t.grid << t.type << t.ds1995 << 5 << "3906" << 0x3906 << 6 << "3906" << 1;
            QTest::newRow(name + ": zeros")
                << t.grid << t.type << t.ds1995 << 5 << "0000" << 0x0000 << 6 << "0000" << 1;
            // Return after only two digits stores nothing: the row goes back to FFFF and the
            // cursor stays.
            QTest::newRow(name + ": return on two digits")
                << t.grid << t.type << t.ds1995 << 5 << "12<Ret>" << 0xFFFF << 5 << "FFFF" << 0;
            // Arrow keys leave an unfinished code without storing it or moving off the row.
            QTest::newRow(name + ": arrow keys stay")
                << t.grid << t.type << t.ds1995 << 5 << "1<Down><Up>" << 0xFFFF << 5 << "FFFF" << 0;
            // On the last code row the commit still happens but there is no row below to move to.
            QTest::newRow(name + ": last code row stays")
                << t.grid << t.type << t.ds1995 << last << "4321" << 0x4321 << last << "4321" << 1;
        }
        // Keypad digits count as digits.
        QTest::newRow("SGrid6: keypad digits")
            << "SGrid6" << 5 << false << 7 << "<Num5><Num5><Num5><Num5>" << 0x5555 << 8 << "5555"
            << 1;
        // Delete on a row with no code leaves the count at zero rather than going below it.
        QTest::newRow("SGrid9: delete then count stays at zero")
            << "SGrid9" << 6 << false << 3 << "<Del>" << 0xFFFF << 3 << "FFFF" << 0;
        // 1234 commits to row 3 and the cursor moves to row 4; Clear then acts on row 4, and the
        // count ends at 0.
        QTest::newRow("SGrid1: clear deletes the code of the next row")
            << "SGrid1" << 0 << false << 3 << "1234<Clear>" << 0x1234 << 4 << "1234" << 0;
    }
    void codeCells() {
        QFETCH(QString, grid);
        QFETCH(int, type);
        QFETCH(bool, ds1995);
        QFETCH(int, row);
        QFETCH(QString, script);
        QFETCH(int, code);
        QFETCH(int, rowAfter);
        QFETCH(QString, shown);
        QFETCH(int, codeCount);
        Window w;
        QVERIFY(showType(w, type, ds1995));
        auto* table = control<StringGrid>(w, grid);
        if (!table) QSKIP("the page of this table is not built yet");
        // Column 1 holds the codes.
        clickCell(table, 1, row);
        // Cleared so the check on DataModified afterwards proves that the typing set it.
        w->DataModified = false;

        typeScript(table, script);

        // Row 1 holds code 0, so the clicked row's code is at row-1; compared as digit text so a
        // failure shows the digits.
        QCOMPARE(formatDigitWord(w->model().individualCodes[row - 1]),
                 formatDigitWord(static_cast<DigitWord>(code)));
        QCOMPARE(table->row(), rowAfter);
        // The cursor stays in the code column whether it moved down or not.
        QCOMPARE(table->col(), 1);
        QCOMPARE(table->cell(1, row), shown);
        QCOMPARE(int(w->model().codeCount), codeCount);
        QVERIFY(w->DataModified);
        // Typing codes never opens a message box.
        QVERIFY(w.prompts.shown.isEmpty());
    }

    void unfinishedCodeRevertsWhenAnotherCellIsClicked() {
        Window w;
        QVERIFY(showType(w, 0));
        auto* table = control<StringGrid>(w, "SGrid1");
        // The model and the cell are set directly, so the stored code is 1234 before any typing.
        w->model().individualCodes[4] = 0x1234;
        table->setCell(1, 5, QStringLiteral("1234"));
        clickCell(table, 1, 5);
        typeScript(table, QStringLiteral("12"));
        // Two typed digits are only shown; they are not yet a code.
        QCOMPARE(table->cell(1, 5), QStringLiteral("12"));
        clickCell(table, 3, 8);
        // Clicking elsewhere throws the unfinished text away and shows the stored code again; the
        // model keeps 1234.
        QCOMPARE(table->cell(1, 5), QStringLiteral("1234"));
        QCOMPARE(w->model().individualCodes[4], DigitWord(0x1234));
    }

    void codeRowsWithoutACodeKeepNothing() {
        Window w;
        QVERIFY(showType(w, 5));
        auto* table = control<StringGrid>(w, "SGrid6");
        if (!table) QSKIP("TabSheet5 is not built yet");
        // Row 250 is past the rows that carry a code: a typed digit is neither shown nor stored.
        clickCell(table, 1, 250);
        typeScript(table, QStringLiteral("7"));
        QCOMPARE(table->cell(1, 250), QString());
        QCOMPARE(w->model().individualCodes[199], kEmptyDigitWord);
    }

    // ---- Key cells -----------------------------------------------------------------------

    void keyCells_data() {
        // Each row: the grid, its type and form, the reader button for the byte order, the clicked
        // cell, the text typed, then what is expected.
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ds1995");
        QTest::addColumn<QString>("reader"); // ToolButton5 or ToolButton6
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("r");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("slot"); // -1: nothing stored
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("cAfter");
        QTest::addColumn<int>("rAfter");
        // Checking one of these buttons sets the byte order typed keys are stored in; the typed
        // text is A1B2C3 in the Touch Memory order.
        const char* tm = "ToolButton5";
        const char* rfid = "ToolButton6";
        QTest::newRow("apartments, Touch Memory reads as typed")
            << "SGrid1" << 0 << false << tm << 2 << 1 << "A1B2C3" << 0 << "A1 B2 C3" << 3 << 1;
        // Type 8 uses the same apartment table; lower-case letters give the same key.
        QTest::newRow("apartments, lower case is the same key")
            << "SGrid1" << 8 << false << tm << 2 << 1 << "a1b2c3" << 0 << "A1 B2 C3" << 3 << 1;
        // With RFID the typed bytes are shown and stored reversed.
        QTest::newRow("apartments, RFID reverses the bytes")
            << "SGrid1" << 1 << false << rfid << 2 << 1 << "A1B2C3" << 0 << "C3 B2 A1" << 3 << 1;
        // With six key columns from column 2, slot = (row-1)*6 + (column-2): (100-1)*6 + 5 = 599,
        // the last; the cursor wraps to column 2 of row 1.
        QTest::newRow("apartments, last slot wraps to the first")
            << "SGrid1" << 0 << false << tm << 7 << 100 << "010203" << 599 << "01 02 03" << 2 << 1;
        // Five characters and Return store nothing; the cell still shows the empty key.
        QTest::newRow("apartments, five characters and return store nothing")
            << "SGrid1" << 0 << false << tm << 2 << 1 << "A1B2C<Ret>" << -1 << "FF FF FF" << 2 << 1;
        // Five key columns from column 1: (3-1)*5 + 4 = 14; after the row's last column the cursor
        // goes to column 1 of the next row.
        QTest::newRow("key list") << "SGrid2" << 2 << false << tm << 5 << 3 << "00ABCD" << 14
                                  << "00 AB CD" << 1 << 4;
        // (134-1)*5 + 4 = 669, the last slot; the cursor stays there.
        QTest::newRow("key list, last slot stays") << "SGrid2" << 2 << false << tm << 5 << 134
                                                   << "00ABCD" << 669 << "00 AB CD" << 5 << 134;
        // (536-1)*5 + 1 = 2676; RFID reverses the bytes.
        QTest::newRow("long key list, RFID") << "SGrid11" << 7 << false << rfid << 2 << 536
                                             << "123456" << 2676 << "56 34 12" << 3 << 536;
        // Thirty columns from column 1: (16-1)*30 + 29 = 479, the last slot, and the cursor goes
        // back to column 1 of row 1.
        QTest::newRow("concierge grid, slot 479 goes back to slot 0")
            << "SGrid5" << 3 << false << tm << 30 << 16 << "FFFFFE" << 479 << "FF FF FE" << 1 << 1;
        // (200-1)*6 + 5 = 1199, the last slot; the cursor wraps to column 2 of row 1.
        QTest::newRow("double apartment grid, last slot wraps")
            << "SGrid4" << 4 << false << tm << 7 << 200 << "010203" << 1199 << "01 02 03" << 2 << 1;
        // (300-1)*6 + 1 = 1795; a row with no code still takes keys.
        QTest::newRow("iButton grid, a row without a code")
            << "SGrid6" << 5 << false << tm << 3 << 300 << "0A0B0C" << 1795 << "0A 0B 0C" << 4
            << 300;
        // Four key columns from column 2: (100-1)*4 + 3 = 399, the last, then back to column 2 of
        // row 1.
        QTest::newRow("DS1995 form, four keys a row, last slot wraps")
            << "StringGrid2" << 5 << true << tm << 5 << 100 << "0A0B0C" << 399 << "0A 0B 0C" << 2
            << 1;
        // Twelve key columns from column 2: (101-1)*12 + 0 = 1200.
        QTest::newRow("ZEB-52R, row 101 column 2 is slot 1200")
            << "SGrid9" << 6 << false << tm << 2 << 101 << "0A0B0C" << 1200 << "0A 0B 0C" << 3
            << 101;
        // (100-1)*12 + 6 = 1194, stored in the RFID order.
        QTest::newRow("ZEB-52R, row 100 column 8 is slot 1194")
            << "SGrid9" << 6 << false << rfid << 8 << 100 << "0A0B0C" << 1194 << "0C 0B 0A" << 9
            << 100;
        // One key per row: row 7 is slot 6, the last, and the cursor goes back to row 1.
        QTest::newRow("guard key, last row goes back to row 1")
            << "SGrid3" << 2 << false << tm << 1 << 7 << "0A0B0C" << 6 << "0A 0B 0C" << 1 << 1;
        // Row 28 is slot 27; RFID reverses the bytes.
        QTest::newRow("guard key 28")
            << "SGrid12" << 7 << false << rfid << 1 << 28 << "0A0B0C" << 27 << "0C 0B 0A" << 1 << 1;
        // A system key moves the cursor down one row.
        QTest::newRow("system key")
            << "SGrid10" << 6 << false << tm << 1 << 2 << "0A0B0C" << 1 << "0A 0B 0C" << 1 << 3;
        // Type 9's system keys refuse typing: nothing is stored even with Delete after it, and the
        // cursor stays.
        QTest::newRow("system keys of type 9 take no typing")
            << "StringGrid1" << 9 << false << tm << 1 << 2 << "0A0B0C<Del>" << -1 << "FF FF FF" << 1
            << 2;
    }
    void keyCells() {
        QFETCH(QString, grid);
        QFETCH(int, type);
        QFETCH(bool, ds1995);
        QFETCH(QString, reader);
        QFETCH(int, c);
        QFETCH(int, r);
        QFETCH(QString, script);
        QFETCH(int, slot);
        QFETCH(QString, shown);
        QFETCH(int, cAfter);
        QFETCH(int, rAfter);
        Window w;
        QVERIFY(showType(w, type, ds1995));
        auto* table = control<StringGrid>(w, grid);
        if (!table) QSKIP("the page of this table is not built yet");
        w->findChild<QToolButton*>(reader)->setChecked(true); // the byte order, no reader mode
        clickCell(table, c, r);
        // Copied before the typing, so every change to the model can be checked.
        const ControllerModel before = w->model();
        w->DataModified = false;

        typeScript(table, script);

        // The grid's name gives its table, which maps cells to slots.
        const KeyTable id = shapeNamed(grid.toLatin1().constData())->table;
        ControllerModel expected = before;
        if (slot >= 0) {
            QVERIFY(w->DataModified); // a stored key is never lost on Exit without a question
            // The cell is found from the stored slot, not from the cell clicked, so a key placed
            // elsewhere is still checked where it was put.
            const CellPos at = *cellOfSlot(id, slot);
            QCOMPARE(cellText(table, at), shown);
            QCOMPARE(QString::fromStdString(formatKeyText(slotOf(w->model(), id, slot))), shown);
            (shapeOf(id).store == SlotStore::Keys ? expected.keys : expected.extraKeys)[slot] =
                slotOf(w->model(), id, slot);
            // Apartment tables count their keys; after New the count was zero, so one stored key
            // makes 1.
            if (shapeOf(id).apartmentTable) expected.keyCount = 1;
        } else {
            // With nothing stored the clicked cell keeps its text.
            QCOMPARE(table->cell(c, r), shown);
        }
        // The whole model is compared, so a write to any other slot or field fails here.
        QVERIFY(w->model() == expected);
        QCOMPARE(table->col(), cAfter);
        QCOMPARE(table->row(), rAfter);
        QVERIFY(w.prompts.shown.isEmpty());
    }

    // The placement's choices seen through the window: the selected cell, the first free slot
    // with a beep, a refused duplicate, each with its sound.
    void placementSignals() {
        HeardSounds sounds;
        Window w;
        QVERIFY(showType(w, 0));
        // The sounds are recorded instead of played, and SoundEnabled turns them on.
        w->editing().setSounds(sounds.recorder());
        w->SoundEnabled = true;
        w->ToolButton5->setChecked(true);
        auto* table = control<StringGrid>(w, "SGrid1");
        // Slots 0 to 4 and slot 7 are taken and slots 5 and 6 are free, written to the model
        // directly; PageControl1Change then shows them on the page.
        for (int slot = 0; slot <= 4; ++slot)
            w->model().keys[slot] =
                KeyCode::fromMemory(0x10, 0x20, static_cast<std::uint8_t>(slot));
        w->model().keys[7] = KeyCode::fromMemory(0x77, 0x77, 0x77);
        w->PageControl1Change();

        // Column 3 of row 2 is (2-1)*6 + 1 = slot 7, which is taken: the key goes to the first
        // free slot, 5 at column 7 of row 1, with a beep.
        clickCell(table, 3, 2); // slot 7, taken
        typeScript(table, QStringLiteral("ABCDEF"));
        QCOMPARE(QString::fromStdString(formatKeyText(w->model().keys[5])), "AB CD EF");
        QCOMPARE(table->cell(7, 1), QStringLiteral("AB CD EF"));
        QCOMPARE(table->cell(3, 2), QStringLiteral("77 77 77"));
        // The cursor then sits on the next free slot, 6, at column 2 of row 2.
        QCOMPARE(table->col(), 2);
        QCOMPARE(table->row(), 2);

        typeScript(table, QStringLiteral("123456"));
        // Typed into free slot 6, where the cursor was, with the ok sound.
        QCOMPARE(table->cell(2, 2), QStringLiteral("12 34 56"));

        clickCell(table, 2, 50);
        // Slot (50-1)*6 = 294 is free, but AB CD EF is already in slot 5: the duplicate is refused
        // with the error sound and nothing is stored.
        typeScript(table, QStringLiteral("abcdef")); // the same key again
        QCOMPARE(table->cell(2, 50), QStringLiteral("FF FF FF"));
        QCOMPARE(w->model().keys[294], KeyCode::empty());

        QCOMPARE(sounds.heard, (QStringList{"beep", "sound_ok.wav", "sound_err.wav"}));
        // The keys written to the model directly left keyCount alone; only the two stored by
        // typing counted.
        QCOMPARE(int(w->model().keyCount), 2);
    }

    void readerCheck_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("r");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("rAfter");
        QTest::addColumn<bool>("modified");
        // A key cell typed into before either reader button is down gives the message and changes
        // nothing.
        QTest::newRow("first key typed into a key list")
            << "SGrid2" << 2 << 1 << 1 << "A" << 1 << 1 << false;
        QTest::newRow("arrow key in a key list")
            << "SGrid2" << 2 << 1 << 1 << "<Down>" << 1 << 1 << false;
        // In the apartment table even an arrow gives the message, yet the data are marked
        // modified.
        QTest::newRow("apartment table, modified even so")
            << "SGrid1" << 0 << 2 << 1 << "<Down>" << 1 << 1 << true;
        // SGrid4 lets arrows move without a reader; only other keys are refused.
        QTest::newRow("SGrid4 arrow keys move")
            << "SGrid4" << 4 << 2 << 1 << "<Down><Down>" << 0 << 3 << true;
        QTest::newRow("SGrid4 other keys are refused")
            << "SGrid4" << 4 << 2 << 1 << "5" << 1 << 1 << false;
        // Code cells take digits with no reader chosen.
        QTest::newRow("code cells need no reader")
            << "SGrid9" << 6 << 1 << 1 << "1" << 0 << 1 << true;
    }
    void readerCheck() {
        QFETCH(QString, grid);
        QFETCH(int, type);
        QFETCH(int, c);
        QFETCH(int, r);
        QFETCH(QString, script);
        QFETCH(int, messages);
        QFETCH(int, rAfter);
        QFETCH(bool, modified);
        Window w;
        QVERIFY(showType(w, type));
        auto* table = control<StringGrid>(w, grid);
        if (!table) QSKIP("the page of this table is not built yet");
        clickCell(table, c, r);
        // Cleared here so the modified column reflects only the typing.
        w->DataModified = false;
        const ControllerModel before = w->model();

        typeScript(table, script);

        QCOMPARE(w.prompts.shown.size(), messages);
        // Every box shown is the reader message, with the Error caption and no icon.
        for (const auto& box : w.prompts.shown) {
            QCOMPARE(box.text, QStringLiteral("not selected type of key"));
            QCOMPARE(box.caption, QStringLiteral("Error"));
            QCOMPARE(box.icon, Prompts::Icon::None);
        }
        QCOMPARE(table->row(), rAfter);
        QCOMPARE(w->DataModified, modified);
        // Whenever a message appeared the model is unchanged; rows with no message may change it.
        QVERIFY(w->model() == before || messages == 0);
    }

    void readerCheckSpeaksTheInterfaceLanguage() {
        // Language 0 gives the Russian texts, compared as the window shows them.
        storeLanguage(0);
        Window w;
        QVERIFY(showType(w, 0));
        auto* table = control<StringGrid>(w, "SGrid1");
        // Column 4 of row 4 is a key cell of the apartment table, and no reader is chosen.
        clickCell(table, 4, 4);
        typeScript(table, QStringLiteral("7"));
        QCOMPARE(w.prompts.shown.size(), 1);
        QCOMPARE(w.prompts.shown[0].text, QStringLiteral("Не выбан тип ключа"));
        QCOMPARE(w.prompts.shown[0].caption, QStringLiteral("Ошибка"));
    }

    void deletion_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ds1995");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("r");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("deletes");
        // Delete clears a key in every table; Backspace clears it only in SGrid4 and the lower
        // block of SGrid9.
        QTest::newRow("delete, apartments") << "SGrid1" << 0 << false << 4 << 2 << "<Del>" << true;
        QTest::newRow("backspace, SGrid4") << "SGrid4" << 4 << false << 4 << 2 << "<Back>" << true;
        // Column 10 of row 102 is in SGrid9's block below row 100.
        QTest::newRow("backspace, SGrid9 lower block")
            << "SGrid9" << 6 << false << 10 << 102 << "<Back>" << true;
        // In these tables Backspace leaves the key in place.
        QTest::newRow("backspace is rejected, SGrid1")
            << "SGrid1" << 0 << false << 4 << 2 << "<Back>" << false;
        QTest::newRow("backspace is rejected, SGrid2")
            << "SGrid2" << 2 << false << 4 << 2 << "<Back>" << false;
        QTest::newRow("backspace is rejected, SGrid5")
            << "SGrid5" << 3 << false << 4 << 2 << "<Back>" << false;
        QTest::newRow("backspace is rejected, SGrid6")
            << "SGrid6" << 5 << false << 4 << 2 << "<Back>" << false;
        QTest::newRow("backspace is rejected, SGrid11")
            << "SGrid11" << 7 << false << 4 << 2 << "<Back>" << false;
        QTest::newRow("delete, DS1995 form")
            << "StringGrid2" << 5 << true << 5 << 100 << "<Del>" << true;
        QTest::newRow("delete, guard key") << "SGrid3" << 2 << false << 1 << 5 << "<Del>" << true;
        QTest::newRow("delete, guard key 28")
            << "SGrid12" << 7 << false << 1 << 28 << "<Del>" << true;
        QTest::newRow("delete, system key") << "SGrid10" << 6 << false << 1 << 5 << "<Del>" << true;
    }
    void deletion() {
        QFETCH(QString, grid);
        QFETCH(int, type);
        QFETCH(bool, ds1995);
        QFETCH(int, c);
        QFETCH(int, r);
        QFETCH(QString, script);
        QFETCH(bool, deletes);
        Window w;
        QVERIFY(showType(w, type, ds1995));
        auto* table = control<StringGrid>(w, grid);
        if (!table) QSKIP("the page of this table is not built yet");
        // Every slot holds a key of its own and the count is set to 10; PageControl1Change shows
        // them in the cells.
        fillKeys(w->model());
        w->model().keyCount = 10;
        w->PageControl1Change();
        // A reader chosen, so the key cells take keys without the reader message.
        w->ToolButton5->setChecked(true);
        clickCell(table, c, r);
        const ControllerModel before = w->model();

        typeScript(table, script);

        const KeyTable id = shapeNamed(grid.toLatin1().constData())->table;
        // The slot of the clicked cell, which the deletion should clear.
        const int slot = *keySlotOf(id, {c, r});
        ControllerModel expected = before;
        if (deletes) {
            (shapeOf(id).store == SlotStore::Keys ? expected.keys : expected.extraKeys)[slot]
                .clear();
            // An apartment table's count drops by one, 10 to 9.
            if (shapeOf(id).apartmentTable) expected.keyCount = 9;
        }
        QVERIFY(w->model() == expected);
        // The cell shows what its slot now holds: FF FF FF after a deletion, the key otherwise.
        QCOMPARE(table->cell(c, r),
                 QString::fromStdString(formatKeyText(slotOf(w->model(), id, slot))));
    }

    void masterKeyFieldsDelete_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("type");
        // Each master-key field is on the page of its type.
        QTest::newRow("Edit2") << "Edit2" << 2;
        QTest::newRow("Edit3") << "Edit3" << 3;
        QTest::newRow("Edit4") << "Edit4" << 7;
    }
    void masterKeyFieldsDelete() {
        QFETCH(QString, field);
        QFETCH(int, type);
        Window w;
        QVERIFY(showType(w, type));
        auto* edit = control<QLineEdit>(w, field);
        if (!edit) QSKIP("the page of this field is not built yet");
        w->model().masterKey = KeyCode::fromMemory(1, 2, 3);
        w->PageControl1Change();
        // The key stored as 01 02 03 is shown as 03 02 01.
        QCOMPARE(edit->text(), QStringLiteral("03 02 01"));
        edit->setFocus();
        w->DataModified = false;
        // Digits and Backspace change neither the key nor its text, and the data stay unmodified.
        typeScript(edit, QStringLiteral("12<Back>"));
        QCOMPARE(w->model().masterKey, KeyCode::fromMemory(1, 2, 3));
        QCOMPARE(edit->text(), QStringLiteral("03 02 01"));
        QVERIFY(!w->DataModified);
        typeScript(edit, QStringLiteral("<Del>"));
        // Only Delete clears the master key; the field then shows the empty key.
        QVERIFY(w->model().masterKey.isEmpty());
        QCOMPARE(edit->text(), QStringLiteral("FF FF FF"));
        QVERIFY(w->DataModified);
    }

    // ---- Keys presented to the adapter's readers -------------------------------------------

    void presentedKeys_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("r");
        QTest::addColumn<QString>("shown");
        // A Touch Memory key presented as 01 02 03 is shown reversed; an RFID key is shown in the
        // order sent.
        QTest::newRow("Touch Memory into apartments")
            << "SGrid1" << 0 << "ToolButton5" << 2 << 1 << "03 02 01";
        QTest::newRow("RFID into apartments")
            << "SGrid1" << 0 << "ToolButton6" << 2 << 1 << "01 02 03";
        QTest::newRow("Touch Memory into type 9 system keys")
            << "StringGrid1" << 9 << "ToolButton5" << 1 << 4 << "03 02 01";
        QTest::newRow("RFID into guard keys")
            << "SGrid3" << 2 << "ToolButton6" << 1 << 2 << "01 02 03";
        QTest::newRow("Touch Memory into the ZEB-52R table")
            << "SGrid9" << 6 << "ToolButton5" << 8 << 150 << "03 02 01";
        QTest::newRow("RFID into a DS1996 row without a code")
            << "SGrid6" << 5 << "ToolButton6" << 7 << 300 << "01 02 03";
    }
    void presentedKeys() {
        QFETCH(QString, grid);
        QFETCH(int, type);
        QFETCH(QString, reader);
        QFETCH(int, c);
        QFETCH(int, r);
        QFETCH(QString, shown);
        Window w;
        QVERIFY(showType(w, type));
        auto* table = control<StringGrid>(w, grid);
        if (!table) QSKIP("the page of this table is not built yet");
        auto* button = w->findChild<QToolButton*>(reader);
        const bool touchMemory = reader == QLatin1String("ToolButton5");
        // A real click on the reader button starts its reader mode.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(button->isChecked());
        // The emulated adapter takes up the mode a little later, so the check waits up to three
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(w.emulator->readerMode().has_value(), 3000);
        clickCell(table, c, r);
        w->DataModified = false;

        // The key comes from the emulated adapter and reaches the page asynchronously; QTRY waits
        // for the cell.
        w.emulator->presentKey(touchMemory ? emu::KeyReader::TouchMemory : emu::KeyReader::Rfid,
                               {0x01, 0x02, 0x03});
        QTRY_COMPARE_WITH_TIMEOUT(table->cell(c, r), shown, 3000);

        const KeyTable id = shapeNamed(grid.toLatin1().constData())->table;
        // The cell and the slot behind it hold the same key.
        QCOMPARE(
            QString::fromStdString(formatKeyText(slotOf(w->model(), id, *keySlotOf(id, {c, r})))),
            shown);
        QVERIFY(w->DataModified);
        // A second click ends the mode and closes the port.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!w->link().ReaderModeRunning());
        QCOMPARE(w->link().PortHandle, kNoPort);
        QVERIFY(w.prompts.shown.isEmpty());

        // Exit asks before the presented key is gone.
        w.prompts.answers.enqueue(Prompts::Answer::Cancel);
        clickMenuItem(w->MFile, w->MFile_Exit);
        QCOMPARE(w.prompts.lastText(),
                 QStringLiteral("Data have been modified. Do you want to save?"));
        QVERIFY(w->isVisible());
    }

    // With one reader's mode running and the other's button down, its own button released:
    // keys presented and typed are stored in the byte order of the mode that runs.
    void byteOrderFollowsTheReaderModeThatRuns_data() {
        QTest::addColumn<QString>("running"); // the button of the mode started first
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("presented");
        QTest::addColumn<QString>("typed"); // A1B2C3 typed into the next cell
        // Touch Memory runs: the presented 11 22 33 is stored as 33 22 11 and the typed A1B2C3 in
        // the order typed; the RFID row is the reverse of both.
        QTest::newRow("Touch Memory runs, RFID down") << "ToolButton5"
                                                      << "ToolButton6"
                                                      << "33 22 11"
                                                      << "A1 B2 C3";
        QTest::newRow("RFID runs, Touch Memory down") << "ToolButton6"
                                                      << "ToolButton5"
                                                      << "11 22 33"
                                                      << "C3 B2 A1";
    }
    void byteOrderFollowsTheReaderModeThatRuns() {
        QFETCH(QString, running);
        QFETCH(QString, other);
        QFETCH(QString, presented);
        QFETCH(QString, typed);
        Window w;
        QVERIFY(showType(w, 0));
        auto* table = control<StringGrid>(w, "SGrid1");
        auto* runningButton = w->findChild<QToolButton*>(running);
        auto* otherButton = w->findChild<QToolButton*>(other);
        const bool touchMemory = running == QLatin1String("ToolButton5");
        QTest::mouseClick(runningButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.emulator->readerMode().has_value(), 3000);
        QTest::mouseClick(otherButton, Qt::LeftButton);   // starts nothing
        QTest::mouseClick(runningButton, Qt::LeftButton); // ends nothing
        QVERIFY(!runningButton->isChecked());
        QVERIFY(otherButton->isChecked());
        // After the two extra clicks the first mode still runs, though its button is up.
        QVERIFY(w->link().ReaderModeRunning());
        clickCell(table, 2, 1);

        w.emulator->presentKey(touchMemory ? emu::KeyReader::TouchMemory : emu::KeyReader::Rfid,
                               {0x11, 0x22, 0x33});
        QTRY_COMPARE_WITH_TIMEOUT(table->cell(2, 1), presented, 3000);
        QCOMPARE(QString::fromStdString(formatKeyText(w->model().keys[0])), presented);
        // Typed into the cell after the presented key, where the cursor moved on.
        typeScript(table, QStringLiteral("A1B2C3"));
        QCOMPARE(QString::fromStdString(formatKeyText(w->model().keys[1])), typed);
        QCOMPARE(table->cell(3, 1), typed);
        // The other button, the only one down, ends the mode with this click.
        QTest::mouseClick(otherButton, Qt::LeftButton);
        QVERIFY(!w->link().ReaderModeRunning());
        QVERIFY(w.prompts.shown.isEmpty());
    }

    void theSameKeyPresentedTwiceIsRefused() {
        Window w;
        QVERIFY(showType(w, 0));
        auto* table = control<StringGrid>(w, "SGrid1");
        QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.emulator->readerMode().has_value(), 3000);
        clickCell(table, 2, 1);
        w.emulator->presentKey(emu::KeyReader::TouchMemory, {0x01, 0x02, 0x03});
        QTRY_COMPARE_WITH_TIMEOUT(table->cell(2, 1), QStringLiteral("03 02 01"), 3000);
        // The same key again is refused wherever the current cell is.
        w.emulator->presentKey(emu::KeyReader::TouchMemory, {0x01, 0x02, 0x03});
        // A refused key changes nothing to wait for, so a fixed wait gives it time to arrive.
        QTest::qWait(300);
        // The next cell, where the cursor moved, stays empty and the count stays 1.
        QCOMPARE(table->cell(3, 1), QStringLiteral("FF FF FF"));
        QCOMPARE(int(w->model().keyCount), 1);
        // Ends the mode before the window is destroyed.
        QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
    }

    void theOtherButtonWhileAReaderModeRuns() {
        Window w;
        QVERIFY(showType(w, 0));
        QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
        // The link reports the mode as soon as the click returns; the emulator picks it up later,
        // hence the wait.
        QVERIFY(w->link().ReaderModeRunning());
        QTRY_VERIFY_WITH_TIMEOUT(w.emulator->readerMode() == emu::KeyReader::TouchMemory, 3000);

        // RFID pressed while Touch Memory runs: only the button goes down.
        QTest::mouseClick(w->ToolButton6, Qt::LeftButton);
        QVERIFY(w->ToolButton6->isChecked());
        // Pressing RFID while Touch Memory runs leaves the running operation as it is, with no
        // message.
        QCOMPARE(w->link().CurrentOperation(), AdapterOperation::TmReader);
        QVERIFY(w.prompts.shown.isEmpty());

        // Releasing Touch Memory while RFID is down ends nothing either.
        QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
        QVERIFY(!w->ToolButton5->isChecked());
        QCOMPARE(w->link().CurrentOperation(), AdapterOperation::TmReader);

        // The next click that finds the other button up ends the mode.
        QTest::mouseClick(w->ToolButton6, Qt::LeftButton);
        QVERIFY(!w->ToolButton6->isChecked());
        // With both buttons up the mode ends, the port closes and the emulator leaves the mode.
        QCOMPARE(w->link().CurrentOperation(), AdapterOperation::None);
        QCOMPARE(w->link().PortHandle, kNoPort);
        QTRY_VERIFY_WITH_TIMEOUT(!w.emulator->readerMode().has_value(), 3000);
        QVERIFY(w.prompts.shown.isEmpty());
    }

    void aChipReadEndsTheReaderModeFirst() {
        // A blank 24C16 chip, all 0xFF, sits in the adapter.
        Window w(emu::Chip{ChipKind::C24C16, std::vector<std::uint8_t>(2048, 0xFF)});
        QVERIFY(showType(w, 0));
        QTest::mouseClick(w->ToolButton6, Qt::LeftButton);
        QVERIFY(w->link().ReaderModeRunning());
        // Unmodified data, so the read asks no save question before it starts.
        w->DataModified = false;
        w->READ24c16->trigger();
        // The read releases the reader button and ends its mode before touching the chip.
        QVERIFY(!w->ToolButton6->isChecked());
        QVERIFY(!w->link().ReaderModeRunning());
        QCOMPARE(w->link().PortHandle, kNoPort);
        // The page is still shown after the read.
        QVERIFY(w->PageControl1->isVisible());
        QVERIFY(w.prompts.shown.isEmpty());
    }

    // ---- Digit fields, option boxes and spin edits ----------------------------------------

    void digitFields() {
        Window w;
        QVERIFY(showType(w, 0));
        auto* service = control<MaskEdit>(w, "MaskEdit1");
        auto* common = control<MaskEdit>(w, "MaskEdit3");
        QTest::mouseClick(service, Qt::LeftButton);
        w->DataModified = false;
        // Home then 390 over New's service password 5807 gives 3907: each digit typed is stored at
        // once.
        typeScript(service, QStringLiteral("<Home>390"));
        QCOMPARE(w->model().servicePassword, DigitWord(0x3907)); // complete at every digit
        typeScript(service, QStringLiteral("6"));
        QCOMPARE(w->model().servicePassword, DigitWord(0x3906));
        QVERIFY(w->DataModified);
        // Return moves the focus on to the common code field.
        typeScript(service, QStringLiteral("<Ret>"));
        QCOMPARE(QApplication::focusWidget(), common);

        // A blanked position is never stored: Return shows the stored code again.
        typeScript(common, QStringLiteral("<Home><Del>"));
        // Home and Delete blank the first digit, shown as F, while the stored code stays 6915.
        QCOMPARE(common->shownText(), QStringLiteral("F915"));
        typeScript(common, QStringLiteral("<Ret>"));
        QCOMPARE(common->shownText(), QStringLiteral("6915"));
        QCOMPARE(w->model().commonCode, DigitWord(0x6915));
        QCOMPARE(QApplication::focusWidget(), common);

        // So does leaving the field.
        typeScript(common, QStringLiteral("<Home><Del>"));
        // Clicking the service field makes the common code field lose focus.
        QTest::mouseClick(service, Qt::LeftButton);
        QCOMPARE(common->shownText(), QStringLiteral("6915"));
        QCOMPARE(w->model().commonCode, DigitWord(0x6915));
    }

    // Backspace blanks a position as Delete does: neither Return nor leaving the field keeps a
    // text that is not the stored value on show.
    void aBlankedDigitIsNeverLeftShowing_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("leaveByClick");
        // Backspace from the end blanks the last digit; Return restores the stored 6915.
        QTest::newRow("Backspace, Return") << "<End><Back><Ret>" << false;
        QTest::newRow("Backspace, leaving the field") << "<End><Back>" << true;
        QTest::newRow("Backspace twice, leaving the field") << "<End><Back><Back>" << true;
        QTest::newRow("Delete, leaving the field") << "<Home><Del>" << true;
    }
    void aBlankedDigitIsNeverLeftShowing() {
        QFETCH(QString, script);
        QFETCH(bool, leaveByClick);
        Window w;
        QVERIFY(showType(w, 0));
        auto* common = control<MaskEdit>(w, "MaskEdit3");
        auto* service = control<MaskEdit>(w, "MaskEdit1");
        QTest::mouseClick(common, Qt::LeftButton);
        typeScript(common, script);
        if (leaveByClick) {
            // A blank shows as F before leaving, so the field was really blanked before focus
            // moves.
            QVERIFY(common->shownText().contains(QLatin1Char('F')));
            QTest::mouseClick(service, Qt::LeftButton);
        }
        QCOMPARE(common->shownText(), QStringLiteral("6915"));
        QCOMPARE(w->model().commonCode, DigitWord(0x6915));
    }

    // ---- The Russian keyboard layout -------------------------------------------------------

    // The hex letters are read by their physical keys (the Russian layout types Ф И С В У А on
    // A to F), capitals with Shift held are the same keys, and the digits of the main row and
    // the keypad are digits: every table takes keys and codes as on the Latin layout.
    void bothLayoutsTypeKeysAndCodes_data() {
        // The keyboard layout, as the int value of Layout.
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ds1995");
        QTest::addColumn<int>("c"); // the key cell typed into, in row 2
        // Whether the table has a code column to type into.
        QTest::addColumn<bool>("codes");
        const struct {
            const char* grid;
            ControllerType type;
            bool ds1995;
            int c;
            bool codes;
        } tables[] = {
            {"SGrid1", 0, false, 2, true},     {"SGrid4", 4, false, 3, true},
            {"SGrid6", 5, false, 4, true},     {"SGrid9", 6, false, 9, true},
            {"StringGrid2", 5, true, 2, true}, {"SGrid2", 2, false, 1, false},
            {"SGrid5", 3, false, 7, false},    {"SGrid11", 7, false, 5, false},
            {"SGrid3", 2, false, 1, false},    {"SGrid12", 7, false, 1, false},
            {"SGrid10", 6, false, 1, false},
        };
        // Every table is typed on both layouts.
        for (const Layout layout : {Layout::Latin, Layout::Russian}) {
            const QByteArray name = layout == Layout::Latin ? "Latin: " : "Russian: ";
            for (const auto& t : tables)
                QTest::newRow(name + t.grid)
                    << static_cast<int>(layout) << t.grid << t.type << t.ds1995 << t.c << t.codes;
        }
    }
    void bothLayoutsTypeKeysAndCodes() {
        QFETCH(int, layout);
        QFETCH(QString, grid);
        QFETCH(int, type);
        QFETCH(bool, ds1995);
        QFETCH(int, c);
        QFETCH(bool, codes);
        const auto keyboard = static_cast<Layout>(layout);
        Window w;
        QVERIFY(showType(w, type, ds1995));
        auto* table = control<StringGrid>(w, grid);
        QVERIFY(table);
        const KeyTable id = shapeNamed(grid.toLatin1().constData())->table;
        // Formats the key in the slot behind a cell, to compare with what the cell shows.
        const auto shownAt = [&](CellPos cell) {
            return QString::fromStdString(
                formatKeyText(slotOf(w->model(), id, *keySlotOf(id, cell))));
        };
        w->ToolButton5->setChecked(true); // the byte order, no reader mode
        clickCell(table, c, 2);

        // Mixed case on the chosen layout; each letter is read by its physical key.
        typeOn(keyboard, table, QStringLiteral("a1B2c3"));
        QCOMPARE(shownAt({c, 2}), QStringLiteral("A1 B2 C3"));
        QCOMPARE(table->cell(c, 2), QStringLiteral("A1 B2 C3"));
        // Where the cursor moved after the first key, as the table placed it.
        const CellPos next{table->col(), table->row()};
        // The '#' adds no character of its own: "dE0F#09" stores DE 0F 09.
        typeOn(keyboard, table, QStringLiteral("dE0F#09"));
        QCOMPARE(shownAt(next), QStringLiteral("DE 0F 09"));
        // A letter that is no hex digit ends the entry and stores nothing.
        const CellPos third{table->col(), table->row()};
        typeOn(keyboard, table, QStringLiteral("12q"));
        // The entry is dropped: both the slot and its cell stay empty.
        QCOMPARE(shownAt(third), QStringLiteral("FF FF FF"));
        QCOMPARE(table->cell(third.column, third.row), QStringLiteral("FF FF FF"));

        if (codes) {
            // Column 1 of row 3 is code 2.
            clickCell(table, 1, 3);
            typeOn(keyboard, table, QStringLiteral("3906"));
            QCOMPARE(formatDigitWord(w->model().individualCodes[2]), std::string("3906"));
            // The first commit moved the cursor to row 4; "#1#2#3#4" stores 1234 there, each '#'
            // adding nothing.
            typeOn(keyboard, table, QStringLiteral("#1#2#3#4"));
            QCOMPARE(formatDigitWord(w->model().individualCodes[3]), std::string("1234"));
            QCOMPARE(table->cell(1, 4), QStringLiteral("1234"));
        }
        QVERIFY(w.prompts.shown.isEmpty());
    }

    // A letter key that types no Latin letter stands for the letter of its place: by the X
    // keycode where the event has one (so a phonetic layout with А on the A key types A), else
    // by the letter's place on the Russian layout.
    void lettersOfOtherAlphabetsCountByTheirKeys_data() {
        // A raw key event: Qt's key, the X keycode, the keysym and the text, then the hex digit
        // expected.
        QTest::addColumn<int>("key");
        QTest::addColumn<uint>("keycode");
        QTest::addColumn<uint>("keysym");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digit"); // empty: no hex digit
        // Ф on the key with X keycode 38, the Latin A key, reads as A.
        QTest::newRow("Ф on the A key") << 0x0424 << 38u << 0x6c6u << "ф"
                                        << "A";
        QTest::newRow("phonetic layout: А on the A key") << 0x0410 << 38u << 0x6c1u << "а"
                                                         << "A";
        // With no keycode the Cyrillic А counts by its place on the Russian layout, the F key.
        QTest::newRow("no keycode: А where the Russian layout has it") << 0x0410 << 0u << 0u << "а"
                                                                       << "F";
        // Й sits on the Q key, which is no hex digit.
        QTest::newRow("Й on the Q key") << 0x0419 << 24u << 0x6cau << "й"
                                        << "";
        QTest::newRow("Latin F") << int(Qt::Key_F) << 41u << 0x66u << "f"
                                 << "F";
        // A modifier alone has no text and gives no digit.
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << 50u << 0xffe1u << ""
                                     << "";
        // Ctrl+C carries the control text 0x03 and is taken as a command, not the hex digit C.
        QTest::newRow("Ctrl+C is a command") << int(Qt::Key_C) << 54u << 0x63u << "\x03"
                                             << "";
    }
    void lettersOfOtherAlphabetsCountByTheirKeys() {
        QFETCH(int, key);
        QFETCH(uint, keycode);
        QFETCH(uint, keysym);
        QFETCH(QString, text);
        QFETCH(QString, digit);
        // The Ctrl row also sets native modifier 4, the X11 control mask.
        const bool control = text == QLatin1String("\x03");
        const QKeyEvent event(QEvent::KeyPress, key, control ? Qt::ControlModifier : Qt::NoModifier,
                              keycode, keysym, control ? 4 : 0, text);
        // hexDigitOf returns a null QChar when the event gives no hex digit, compared here as an
        // empty string.
        const QChar typed = hexDigitOf(&event);
        QCOMPARE(typed.isNull() ? QString() : QString(typed), digit);
    }

    // The password fields take digits only, from the main row and the keypad, in both layouts;
    // a letter key (Latin or Cyrillic) changes nothing.
    void bothLayoutsTypeDigitFields_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ds1995");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("stored");
        for (const Layout layout : {Layout::Latin, Layout::Russian}) {
            const QByteArray name = layout == Layout::Latin ? "Latin: " : "Russian: ";
            const int l = static_cast<int>(layout);
            // Letters are ignored and '\n' ends with Return: "aq39#06" stores 3906.
            QTest::newRow(name + "MaskEdit1") << l << "MaskEdit1" << 0 << false << "aq39#06\n"
                                              << "3906";
            // A two-digit field: 4, B and q give only 4, and #2 adds 2, making 42.
            QTest::newRow(name + "MaskEdit7, two digits")
                << l << "MaskEdit7" << 3 << false << "4Bq#2\n"
                << "42";
            // C and q are ignored: #1, 2, 3 and 4 give 1234.
            QTest::newRow(name + "MaskEdit11, DS1995 form")
                << l << "MaskEdit11" << 5 << true << "#1C23q4\n"
                << "1234";
            QTest::newRow(name + "MaskEdit16") << l << "MaskEdit16" << 6 << false << "0000\n"
                                               << "0000";
        }
    }
    void bothLayoutsTypeDigitFields() {
        QFETCH(int, layout);
        QFETCH(QString, field);
        QFETCH(int, type);
        QFETCH(bool, ds1995);
        QFETCH(QString, script);
        QFETCH(QString, stored);
        Window w;
        QVERIFY(showType(w, type, ds1995));
        auto* edit = control<MaskEdit>(w, field);
        QVERIFY(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        // Home puts the entry at the first digit whatever the click selected.
        QTest::keyClick(edit, Qt::Key_Home);
        typeOn(static_cast<Layout>(layout), edit, script);
        // The field's definition gives the model value it edits, read back as the digits the field
        // shows.
        const DigitFieldDef& def = *digitField(field.toStdString());
        QCOMPARE(QString::fromStdString(storedDigitText(w->model(), def)), stored);
        // The field shows exactly what was stored.
        QCOMPARE(edit->shownText(), stored);
    }

    void twoDigitAndTwinFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ds1995");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("next"); // empty: stays
        // The three model values afterwards; those not edited keep New's 5807, 7 and 6915.
        QTest::addColumn<int>("servicePassword");
        QTest::addColumn<int>("auxByte");
        QTest::addColumn<int>("commonCode");
        // ZEB-64's concierge field stores its two digits in auxByte as 0x42, and the focus stays.
        QTest::newRow("ZEB-64 concierge") << "MaskEdit7" << 3 << false << "42"
                                          << "" << 0x5807 << 0x42 << 0x6915;
        // ZEB-66's concierge field fills the service password's low byte in BCD: 42 gives 0x0042,
        // with auxByte left at 7.
        QTest::newRow("ZEB-66 concierge, low byte BCD") << "MaskEdit6" << 4 << false << "42"
                                                        << "MaskEdit5" << 0x0042 << 7 << 0x6915;
        // The common code becomes 0000 and the focus moves on to MaskEdit6.
        QTest::newRow("ZEB-66 common code") << "MaskEdit4" << 4 << false << "0000"
                                            << "MaskEdit6" << 0x5807 << 7 << 0x0000;
        QTest::newRow("TD8 service password") << "MaskEdit8" << 5 << false << "1234"
                                              << "MaskEdit9" << 0x1234 << 7 << 0x6915;
        QTest::newRow("DS1995 form service password") << "MaskEdit11" << 5 << true << "1234"
                                                      << "MaskEdit12" << 0x1234 << 7 << 0x6915;
        QTest::newRow("DS1995 form common code") << "MaskEdit13" << 5 << true << "2468"
                                                 << "MaskEdit11" << 0x5807 << 7 << 0x2468;
        QTest::newRow("ZEB-52R common code") << "MaskEdit16" << 6 << false << "0000"
                                             << "MaskEdit14" << 0x5807 << 7 << 0x0000;
    }
    void twoDigitAndTwinFields() {
        QFETCH(QString, field);
        QFETCH(int, type);
        QFETCH(bool, ds1995);
        QFETCH(QString, digits);
        QFETCH(QString, next);
        QFETCH(int, servicePassword);
        QFETCH(int, auxByte);
        QFETCH(int, commonCode);
        Window w;
        QVERIFY(showType(w, type, ds1995));
        auto* edit = control<MaskEdit>(w, field);
        if (!edit) QSKIP("the page of this field is not built yet");
        QTest::mouseClick(edit, Qt::LeftButton);
        // Home, the digits, then Return, which commits and moves the focus.
        typeScript(edit, QStringLiteral("<Home>") + digits + QStringLiteral("<Ret>"));
        QCOMPARE(int(w->model().servicePassword), servicePassword);
        QCOMPARE(int(w->model().auxByte), auxByte);
        QCOMPARE(int(w->model().commonCode), commonCode);
        // Focus goes to the named field, or stays on this one when none is given.
        QCOMPARE(QApplication::focusWidget()->objectName(), next.isEmpty() ? field : next);
    }

    void optionBoxes_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ds1995");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("caption");
        // 0x1F to 0x5F: checking CB2 sets bit 6.
        QTest::newRow("CB2 checked") << "CB2" << 0 << false << 0x1F << 0x5F << "lock type - EL";
        QTest::newRow("CB4 cleared")
            << "CB4" << 8 << false << 0x5F << 0x4F << "unlocked state - 1s";
        // Bit 2 on a type 3 page.
        QTest::newRow("CheckBox6") << "CheckBox6" << 3 << false << 0x00 << 0x04
                                   << "enable keys memorizing using subscriber device";
        // 0x1F to 0x1E: bit 0 cleared.
        QTest::newRow("CheckBox16 cleared")
            << "CheckBox16" << 5 << false << 0x1F << 0x1E << "priority - B";
        // 0x1F to 0x17: bit 3 cleared on the DS1995 form, and the box keeps its caption.
        QTest::newRow("DS1995 CheckBox3 keeps its caption")
            << "CheckBox3" << 5 << true << 0x1F << 0x17
            << "enable individual access codes (for all ap.)";
        // 0x1F to 0x3F: bit 5 set.
        QTest::newRow("DS1995 CheckBox2, bit 5") << "CheckBox2" << 5 << true << 0x1F << 0x3F
                                                 << "enable beep at subscriber device to signal "
                                                    "DS1990A use";
        QTest::newRow("CB70") << "CB70" << 6 << false << 0x1F << 0x5F << "lock type - EL";
        // 0x1F to 0x0F: bit 4 cleared on the ZEB-52R page.
        QTest::newRow("CB74 cleared")
            << "CB74" << 6 << false << 0x1F << 0x0F << "usinng key DS1991 - disable";
    }
    void optionBoxes() {
        QFETCH(QString, box);
        QFETCH(int, type);
        QFETCH(bool, ds1995);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(QString, caption);
        Window w;
        QVERIFY(showType(w, type, ds1995));
        auto* check = control<QCheckBox>(w, box);
        if (!check) QSKIP("the page of this box is not built yet");
        // The flags are set in the model and shown with PageControl1Change, so each box starts
        // from a known state.
        w->model().configFlags = static_cast<std::uint8_t>(before);
        w->PageControl1Change();
        w->DataModified = false;
        // Clicked near the left edge, on the check indicator, as a user would.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
        QCOMPARE(int(w->model().configFlags), after);
        QCOMPARE(check->text(), caption);
        QVERIFY(w->DataModified);
    }

    void listOrderBoxEnablesTheBeepBox() {
        Window w;
        QVERIFY(showType(w, 5));
        auto* order = control<QCheckBox>(w, "CheckBox9");
        auto* beep = control<QCheckBox>(w, "CheckBox11");
        if (!order || !beep) QSKIP("TabSheet5 is not built yet");
        // 0xA0 has bits 7 and 5 set: the order box is checked and the beep box enabled.
        w->model().configFlags = 0xA0;
        w->PageControl1Change();
        QVERIFY(beep->isEnabled());
        QTest::mouseClick(order, Qt::LeftButton, {}, QPoint(8, order->height() / 2));
        QVERIFY(!beep->isEnabled());
        // Unchecking the order box clears bit 7, 0xA0 to 0x20, and disables the beep box.
        QCOMPARE(int(w->model().configFlags), 0x20);
    }

    void spinEdits_data() {
        QTest::addColumn<QString>("spin");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("steps"); // Up presses
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        // Two Up presses take the lock time from 1 to 3.
        QTest::newRow("CSpinEdit5 lock time") << "CSpinEdit5" << 9 << 2 << "lockOpenTime" << 3;
        // One Up takes the volume from 7 to 8.
        QTest::newRow("CSpinEdit6 volume") << "CSpinEdit6" << 9 << 1 << "volumeLevel" << 8;
        // The lock time here lives in the common code: from 1, eleven presses give 12.
        QTest::newRow("CSpinEdit1 lock time in the common code")
            << "CSpinEdit1" << 3 << 11 << "commonCode" << 12;
        // 57 presses from 0 give concierge apartment 57.
        QTest::newRow("CSpinEdit3 concierge")
            << "CSpinEdit3" << 6 << 57 << "conciergeApartment" << 57;
    }
    void spinEdits() {
        QFETCH(QString, spin);
        QFETCH(int, type);
        QFETCH(int, steps);
        QFETCH(QString, field);
        QFETCH(int, value);
        Window w;
        QVERIFY(showType(w, type));
        auto* box = control<QSpinBox>(w, spin);
        if (!box) QSKIP("the page of this spin edit is not built yet");
        if (spin == QLatin1String("CSpinEdit1")) {
            // A common code of 1, shown on the page, gives the spin edit a known start.
            w->model().commonCode = 1;
            w->PageControl1Change();
        }
        w->DataModified = false;
        box->setFocus();
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(box, Qt::Key_Up);
        const ControllerModel& m = w->model();
        // The model's fields by name, widened to long so one column of the data covers them all.
        const QHash<QString, long> fields{{"lockOpenTime", m.lockOpenTime},
                                          {"volumeLevel", m.volumeLevel},
                                          {"commonCode", m.commonCode},
                                          {"conciergeApartment", long(m.conciergeApartment)}};
        QCOMPARE(fields.value(field), long(value));
        QVERIFY(w->DataModified); // closing now would lose the change: it asks
    }

    void spinEditThatWritesNothingLeavesTheDataUnmodified() {
        Window w;
        QVERIFY(showType(w, 9));
        auto* box = control<QSpinBox>(w, "CSpinEdit7");
        const ControllerModel before = w->model();
        w->DataModified = false;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Up);
        // The spin edit moves to 2, but nothing in the model follows it, and the data stay
        // unmodified.
        QCOMPARE(box->value(), 2);
        QVERIFY(w->model() == before);
        QVERIFY(!w->DataModified);
    }

    // ---- Sounds --------------------------------------------------------------------------

    void soundSignals() {
        QStringList heard;
        bool playable = true;
        // The beep function records "beep"; the wave function records the file it was given and
        // returns whether it played.
        SoundSignals sounds([&] { heard << QStringLiteral("beep"); },
                            [&](const QString& path) {
                                heard << QFileInfo(path).fileName();
                                return playable;
                            });
        // Ok plays sound_ok.wav, Error plays sound_err.wav, Beep only beeps and None makes no
        // sound.
        sounds.play(PlacementSignal::Ok);
        sounds.play(PlacementSignal::Error);
        sounds.play(PlacementSignal::Beep);
        sounds.play(PlacementSignal::None);
        playable = false; // no audio output, or a file that does not play
        // The wave is tried, fails, and a beep follows in its place.
        sounds.play(PlacementSignal::Ok);
        QCOMPARE(heard,
                 (QStringList{"sound_ok.wav", "sound_err.wav", "beep", "sound_ok.wav", "beep"}));
        heard.clear();
        QTemporaryDir empty;
        // In an empty folder the wave file is not found, so the wave function is never called and
        // only the beep sounds.
        QDir::setCurrent(empty.path());
        sounds.play(PlacementSignal::Error); // no such file here or beside the program
        QCOMPARE(heard, QStringList{"beep"});
    }

    void wavesAreShortAndWellFormed() {
        for (const char* name : {"sound_ok.wav", "sound_err.wav"}) {
            QFile file(QStringLiteral(OKRAN_SOUNDS_DIR "/") + QLatin1String(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // A RIFF file whose bytes 8 to 15 are "WAVEfmt ": a WAVE file opening with its format
            // chunk.
            QVERIFY(bytes.startsWith("RIFF"));
            QCOMPARE(bytes.mid(8, 8), QByteArray("WAVEfmt "));
            // Under 64 KiB, so the file is short.
            QVERIFY(bytes.size() < 64 * 1024);
        }
        // Played for real where there is an audio output; never longer than the limit.
        QElapsedTimer timer;
        timer.start();
        // Played with a limit of two seconds; the check allows five so slow starts still pass.
        SoundSignals::playWave(QStringLiteral(OKRAN_SOUNDS_DIR "/sound_ok.wav"),
                               std::chrono::milliseconds(2000));
        QVERIFY(timer.elapsed() < 5000);
    }

    // ---- Through the window onto the chip and back -----------------------------------------

    // Typed on either keyboard layout: keys, codes and passwords of the Russian layout decode
    // from the chip exactly as typed.
    void typedModelSurvivesTheChip_data() {
        QTest::addColumn<int>("layout");
        QTest::newRow("Latin layout") << static_cast<int>(Layout::Latin);
        QTest::newRow("Russian layout") << static_cast<int>(Layout::Russian);
    }
    void typedModelSurvivesTheChip() {
        QFETCH(int, layout);
        const auto keyboard = static_cast<Layout>(layout);
        // A blank 24C16 chip, all 0xFF, to be written.
        Window w(emu::Chip{ChipKind::C24C16, std::vector<std::uint8_t>(2048, 0xFF)});
        QVERIFY(showType(w, 9));
        auto* apartments = control<StringGrid>(w, "SGrid1");
        auto* systemKeys = control<StringGrid>(w, "StringGrid1");

        // Touch Memory's mode runs throughout, so typed keys keep their order and the presented
        // key is reversed.
        QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.emulator->readerMode().has_value(), 3000);
        // Column 1 of row 3 is code 2.
        clickCell(apartments, 1, 3);
        typeOn(keyboard, apartments, QStringLiteral("1234"));
        // Column 2 of row 1 is slot 0; the second key goes to slot 1, where the cursor moved.
        clickCell(apartments, 2, 1);
        typeOn(keyboard, apartments, QStringLiteral("A1B2C3"));
        typeOn(keyboard, apartments, QStringLiteral("0f0e0d"));
        // (100-1)*6 + 5 = slot 599, the last apartment slot.
        clickCell(apartments, 7, 100);
        typeOn(keyboard, apartments, QStringLiteral("99#8877"));
        // Row 2 of type 9's system keys takes no typing, so its key is presented: 10 20 30, shown
        // reversed.
        clickCell(systemKeys, 1, 2);
        w.emulator->presentKey(emu::KeyReader::TouchMemory, {0x10, 0x20, 0x30});
        QTRY_COMPARE_WITH_TIMEOUT(systemKeys->cell(1, 2), QStringLiteral("30 20 10"), 3000);

        // The service password, the system password and the common code, in that order, as the
        // checks after decoding read them.
        const std::pair<const char*, const char*> digits[] = {
            {"MaskEdit1", "3906"}, {"MaskEdit2", "1111"}, {"MaskEdit3", "2020"}};
        for (const auto& [name, text] : digits) {
            auto* edit = control<MaskEdit>(w, name);
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_Home);
            typeOn(keyboard, edit, QLatin1String(text) + QLatin1Char('\n'));
        }
        for (const char* name : {"CB2", "CB8"}) {
            auto* box = control<QCheckBox>(w, name);
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        }
        // Two Ups take the lock time to 3 and one Down takes the volume to 6.
        auto* lockTime = control<QSpinBox>(w, "CSpinEdit5");
        lockTime->setFocus();
        QTest::keyClick(lockTime, Qt::Key_Up);
        QTest::keyClick(lockTime, Qt::Key_Up);
        auto* volume = control<QSpinBox>(w, "CSpinEdit6");
        volume->setFocus();
        QTest::keyClick(volume, Qt::Key_Down);

        QVERIFY(w->Write24c16->isEnabled());
        // The write ends the reader mode before it writes the chip.
        w->Write24c16->trigger(); // ends the reader mode first
        QVERIFY(!w->link().ReaderModeRunning());
        // Messages may appear, but the last one must not carry the error icon.
        QVERIFY2(w.prompts.shown.isEmpty() || w.prompts.shown.back().icon != Prompts::Icon::Error,
                 qPrintable(shownTexts(w.prompts).join('\n')));

        QTemporaryDir dir;
        const QString image = dir.filePath(QStringLiteral("chip.bin"));
        const QString decoded = dir.filePath(QStringLiteral("chip.okr"));
        {
            QFile out(image);
            QVERIFY(out.open(QIODevice::WriteOnly));
            const auto chip = w.emulator->chip();
            QVERIFY(chip.has_value());
            out.write(reinterpret_cast<const char*>(chip->bytes.data()),
                      static_cast<qint64>(chip->bytes.size()));
        }
        QProcess okran;
        // okran's command line decodes the chip as type 9 on a 24c16 into a data file.
        okran.start(QStringLiteral(OKRAN_CLI_PROGRAM),
                    {"decode", "--type", "9", "--chip", "24c16", image, decoded});
        QVERIFY(okran.waitForFinished(30000));
        QCOMPARE(okran.exitCode(), 0);

        // Loaded over the start model, so every value checked comes from the decoded file.
        ControllerModel m = programStartModel();
        QVERIFY(loadDataFile(decoded.toStdString(), m).status == DataFileStatus::Ok);
        QCOMPARE(formatDigitWord(m.individualCodes[2]), std::string("1234"));
        QCOMPARE(formatKeyText(m.keys[0]), std::string("A1 B2 C3"));
        QCOMPARE(formatKeyText(m.keys[1]), std::string("0F 0E 0D"));
        QCOMPARE(formatKeyText(m.keys[599]), std::string("99 88 77"));
        // No other apartment slot got a key.
        for (int slot = 2; slot < 599; ++slot)
            QVERIFY2(m.keys[slot].isEmpty(), qPrintable(QString::number(slot)));
        QCOMPARE(formatKeyText(m.extraKeys[1]), std::string("30 20 10"));
        // The presented key went into extra key 1, the slot behind row 2; extra key 0 stays empty.
        QVERIFY(m.extraKeys[0].isEmpty());
        QCOMPARE(formatDigitWord(m.servicePassword), std::string("3906"));
        QCOMPARE(formatDigitWord(m.systemPassword), std::string("1111"));
        QCOMPARE(formatDigitWord(m.commonCode), std::string("2020"));
        // The option boxes clicked give flags 0x5E.
        QCOMPARE(int(m.configFlags), 0x5E);
        QCOMPARE(int(m.lockOpenTime), 3);
        QCOMPARE(int(m.volumeLevel), 6);
    }
};

OKRAN_WINDOW_TEST_MAIN(EditingTest)
#include "EditingTest.moc"
