// Typing codes and keys into the tables: commits on the fourth digit or sixth character,
// deletion keys per table, the reader check, leaving a cell unfinished, and the hand-over of a
// typed key to the placement. The tables are a fake page of strings that behaves like the
// window's grids: a key the rules pass on moves the current cell or types its character.
#include "editing/TableEntry.h"

#include "DigitCoding.h"
#include "editing/EditKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace okran {
namespace {

// How a key is read: None makes readerChosen report false, so key cells refuse typing, and Rfid
// makes placeKey ask for the Rfid byte order, while both other values ask for Touch Memory order.
enum class Reader { None, TouchMemory, Rfid };

// Stands in for the window: cell texts, current cells and focus live in maps, and every host
// callback the TableEntry makes is recorded in a plain field that the tests read afterwards.
class FakePage : public TableEntryHost {
public:
    // The model member is declared before entry, so the reference is bound before TableEntry is
    // built with it and with this page as its host.
    explicit FakePage(ControllerModel& model) : model(model), entry(model, *this) {}

    ControllerModel& model;
    TableEntry entry;
    ControllerType controllerType = 0;
    bool ds1995 = false;
    Reader reader = Reader::TouchMemory;
    // Updated by focus() on every table change and copied whole into each placement request, so
    // the placement sees which capture control last had the focus.
    CaptureTargets targets;
    // Only tables whose cell was moved have an entry; the others report the default cell that
    // currentCell builds.
    std::map<KeyTable, CellPos> current;
    // Keyed by table, then (column, row); a cell never written reads as an empty string.
    std::map<std::pair<KeyTable, std::pair<int, int>>, std::string> texts;
    // Counts calls to showReaderMessage, one per refused key press.
    int readerMessages = 0;
    bool modified = false;
    // Counts showModel calls, including the ones the tests make themselves.
    int pageFills = 0;
    std::vector<PlacementSignal> signals;
    std::string masterKeyText;
    // Empty until the first focus() call, so the first focus change calls no focusLeft.
    std::optional<KeyTable> focused;

    // ---- TableEntryHost -------------------------------------------------------------------
    CellPos currentCell(KeyTable table) const override {
        const auto it = current.find(table);
        // With no stored cell, a table starts on row 1 of its first key column, as taken from its
        // shape.
        return it == current.end() ? CellPos{shapeOf(table).firstKeyColumn, 1} : it->second;
    }
    void setCurrentCell(KeyTable table, CellPos cell) override {
        // Moving to the cell that is already current notifies nothing, so cellChanged fires only
        // on a real move, as a grid's own cell change would.
        if (currentCell(table) == cell) return;
        current[table] = cell;
        // The new cell is stored first, so a TableEntry that reads currentCell during cellChanged
        // already sees it.
        entry.cellChanged(table, cell);
    }
    std::string cellText(KeyTable table, CellPos cell) const override {
        const auto it = texts.find({table, {cell.column, cell.row}});
        return it == texts.end() ? std::string() : it->second;
    }
    void setCellText(KeyTable table, CellPos cell, const std::string& text) override {
        texts[{table, {cell.column, cell.row}}] = text;
    }
    void focusTable(KeyTable table) override { focus(table); }
    void showMasterKey(const std::string& text) override { masterKeyText = text; }
    void markModified() override { modified = true; }
    void giveSignal(PlacementSignal signal) override { signals.push_back(signal); }
    bool readerChosen() const override { return reader != Reader::None; }
    void showReaderMessage() override { ++readerMessages; }
    // Builds the request from the page's own settings; Reader::None falls through to Touch Memory
    // order.
    void placeKey(const std::array<std::uint8_t, 3>& received) override {
        PlacementRequest request;
        request.type = controllerType;
        request.ds1995Form = ds1995;
        request.order = reader == Reader::Rfid ? KeyByteOrder::Rfid : KeyByteOrder::TouchMemory;
        request.received = received;
        request.targets = targets;
        // The page passes itself as host, so what the placement does comes back through the
        // overrides above, where the tests read texts, signals and page fills.
        placeKeyOnPage(model, request, *this);
    }
    // Refills only these six tables; tests on any other table call fillTable for it themselves.
    void showModel() override {
        ++pageFills;
        for (KeyTable table : {KeyTable::SGrid1, KeyTable::SGrid4, KeyTable::SGrid6,
                               KeyTable::SGrid9, KeyTable::SGrid5, KeyTable::StringGrid2})
            fillTable(table);
    }

    // ---- What the user does ---------------------------------------------------------------
    void fillTable(KeyTable table) {
        // Every column up to the last key column is written, including the ones left of the first
        // key column, from storedText, so a table can be filled before any typing.
        const KeyTableShape& shape = shapeOf(table);
        for (int row = 1; row <= shape.rows; ++row)
            for (int column = 1; column < shape.firstKeyColumn + shape.keyColumns; ++column)
                setCellText(table, {column, row}, entry.storedText(table, {column, row}));
    }
    void focus(KeyTable table) {
        // A second focus on the same table does nothing. Otherwise the old table hears focusLeft
        // before the new one hears focusEntered, and the capture targets are told last.
        if (focused == table) return;
        if (focused) entry.focusLeft(*focused);
        focused = table;
        entry.focusEntered(table);
        targets.focusEntered(captureControlOf(table));
    }
    // Only these eight tables have a capture control of their own here; every other table, SGrid1
    // included, reports SGrid1's control.
    static CaptureControl captureControlOf(KeyTable table) {
        switch (table) {
        case KeyTable::StringGrid1:
            return CaptureControl::StringGrid1;
        case KeyTable::SGrid2:
            return CaptureControl::SGrid2;
        case KeyTable::SGrid3:
            return CaptureControl::SGrid3;
        case KeyTable::SGrid5:
            return CaptureControl::SGrid5;
        case KeyTable::SGrid9:
            return CaptureControl::SGrid9;
        case KeyTable::SGrid10:
            return CaptureControl::SGrid10;
        case KeyTable::SGrid11:
            return CaptureControl::SGrid11;
        case KeyTable::SGrid12:
            return CaptureControl::SGrid12;
        default:
            return CaptureControl::SGrid1;
        }
    }
    // A mouse click: the focus comes in first, then the current cell moves.
    void click(KeyTable table, CellPos cell) {
        // The focus comes first, so focusEntered reaches the entry before the cellChanged that the
        // move may cause.
        focus(table);
        setCurrentCell(table, cell);
    }
    // Press and release of one key; what the rules pass on on the press, the grid does.
    void stroke(KeyTable table, int key, char typed) {
        // The rules either swallow the press, returning vk::None, or return the key the grid
        // should act on.
        const int passed = entry.keyEvent(table, key, KeyPhase::Press);
        if (passed != vk::None) {
            CellPos cell = currentCell(table);
            const KeyTableShape& shape = shapeOf(table);
            // With, say, firstKeyColumn 2 and 3 key columns, the last column is 2 + 3 - 1 = 4.
            const int lastColumn = shape.firstKeyColumn + shape.keyColumns - 1;
            switch (passed) {
            case vk::Up:
                // Moves stop at the table's edges, so Up on row 1 or Right on the last column
                // leaves the cell where it is.
                cell.row = std::max(1, cell.row - 1);
                break;
            case vk::Down:
                cell.row = std::min(shape.rows, cell.row + 1);
                break;
            case vk::Left:
                cell.column = std::max(1, cell.column - 1);
                break;
            case vk::Right:
                cell.column = std::min(lastColumn, cell.column + 1);
                break;
            case vk::Home:
                cell.column = 1;
                break;
            case vk::End:
                cell.column = lastColumn;
                break;
            default:
                // Any other key passed on types its character into the current cell; a key with no
                // character, such as Delete, changes nothing here.
                if (typed) setCellText(table, cell, cellText(table, cell) + typed);
            }
            // Called for typed keys too; it is a no-op when the cell did not move.
            setCurrentCell(table, cell);
        }
        // The release is sent even when the press was swallowed, so the entry always sees both
        // phases.
        entry.keyEvent(table, key, KeyPhase::Release);
    }
    // "39A6" types characters; <Up> <Down> <Left> <Right> <Home> <End> <Del> <Back> <Clear>
    // <Ret> <Tab> <Num5> press those keys; "g" is the letter key G.
    void keys(KeyTable table, const std::string& script) {
        // The table gets the focus before the first key, exactly as a click would give it.
        focus(table);
        for (std::size_t i = 0; i < script.size(); ++i) {
            if (script[i] == '<') {
                // The script must close every '<'; the name is the text between the brackets.
                const std::size_t end = script.find('>', i);
                const std::string name = script.substr(i + 1, end - i - 1);
                // Leaves i on the '>', so the loop's increment steps past it.
                i = end;
                static const std::map<std::string, int> named{
                    {"Up", vk::Up},       {"Down", vk::Down}, {"Left", vk::Left},
                    {"Right", vk::Right}, {"Home", vk::Home}, {"End", vk::End},
                    {"Del", vk::Delete},  {"Back", vk::Back}, {"Clear", vk::Clear},
                    {"Ret", vk::Return},  {"Tab", vk::Tab},   {"Num5", vk::Numpad0 + 5}};
                // A name missing from the map throws std::out_of_range, which fails the test at
                // once.
                const int key = named.at(name);
                // Of the named keys only the keypad five types a character; the rest press a key
                // with no text.
                stroke(table, key, name == "Num5" ? '5' : 0);
                continue;
            }
            const char c = script[i];
            // The key code is the upper-case character, so 'a' and 'A' press the same key and
            // digits press themselves, while the typed character keeps its case.
            const int key = std::toupper(static_cast<unsigned char>(c));
            stroke(table, key, c);
        }
    }
    std::string text(KeyTable table, int column, int row) const {
        return cellText(table, {column, row});
    }
};

// A model as the program starts, then reset for the given controller type.
ControllerModel newModel(ControllerType type) {
    ControllerModel model = programStartModel();
    resetModel(model, type);
    return model;
}

// ---- Code cells --------------------------------------------------------------------------

struct CodeCase {
    const char* name;
    KeyTable table;
    ControllerType type;
    int row;
    DigitWord storedBefore;
    const char* script;
    DigitWord storedAfter;
    // Both afterwards fields are checked with the column expected back on 1.
    int rowAfter;         // current row afterwards
    const char* textLeft; // the text of the typed row afterwards
    // Each case starts with the count at 3, so 4 means a code was added, 3 unchanged and 2
    // removed.
    int codeCountAfter;   // from 3
};

// For example, "3906" typed on row 5 stores 0x3906, moves to row 6 and lifts the count from 3 to
// 4, while "12<Ret>" leaves 0x1234 stored, stays on row 5, shows "1234" again and keeps 3.
const CodeCase kCodeCases[] = {
    {"four digits commit and move down", KeyTable::SGrid1, 0, 5, kEmptyDigitWord, "3906", 0x3906, 6,
     "3906", 4},
    {"zeros are a code", KeyTable::SGrid1, 0, 5, 0x1111, "0000", 0x0000, 6, "0000", 4},
    {"keypad digits", KeyTable::SGrid4, 4, 7, kEmptyDigitWord, "<Num5><Num5><Num5><Num5>", 0x5555,
     8, "5555", 4},
    {"return on two digits keeps the stored code", KeyTable::SGrid1, 0, 5, 0x1234, "12<Ret>",
     0x1234, 5, "1234", 3},
    {"a letter ends the entry", KeyTable::SGrid9, 6, 5, 0x1234, "12a", 0x1234, 5, "1234", 3},
    {"last code row of SGrid1 stays", KeyTable::SGrid1, 0, 100, kEmptyDigitWord, "4321", 0x4321,
     100, "4321", 4},
    {"last code row of SGrid6 stays", KeyTable::SGrid6, 5, 200, kEmptyDigitWord, "4321", 0x4321,
     200, "4321", 4},
    {"last code row of the DS1995 form stays", KeyTable::StringGrid2, 5, 100, kEmptyDigitWord,
     "4321", 0x4321, 100, "4321", 4},
    {"arrow is swallowed and shows the stored code", KeyTable::SGrid4, 4, 5, 0x0042, "1<Down>",
     0x0042, 5, "0042", 3},
    {"delete empties the code", KeyTable::SGrid1, 0, 5, 0x2222, "<Del>", kEmptyDigitWord, 5, "FFFF",
     2},
    {"clear empties the code", KeyTable::SGrid9, 6, 150, 0x2222, "<Clear>", kEmptyDigitWord, 150,
     "FFFF", 2},
    {"delete of an empty code still counts down", KeyTable::SGrid1, 0, 5, kEmptyDigitWord, "<Del>",
     kEmptyDigitWord, 5, "FFFF", 2},
    {"a replaced code counts again", KeyTable::SGrid6, 5, 5, 0x1111, "2222", 0x2222, 6, "2222", 4},
};

class CodeCells : public testing::TestWithParam<CodeCase> {};

TEST_P(CodeCells, TypedDigitsBecomeTheCode) {
    const CodeCase& c = GetParam();
    ControllerModel model = newModel(c.type);
    // Rows are counted from 1, the code array from 0.
    model.individualCodes[c.row - 1] = c.storedBefore;
    // Preset after the reset so every case starts from the same count.
    model.codeCount = 3;
    FakePage page(model);
    page.controllerType = c.type;
    page.reader = Reader::None; // codes need no reader
    // Only the StringGrid2 cases run as the DS1995 form.
    page.ds1995 = c.table == KeyTable::StringGrid2;
    // Fills the cells first, so a reverted entry has stored text to show again.
    page.showModel();
    // Column 1 is the code column.
    page.click(c.table, {1, c.row});

    page.keys(c.table, c.script);

    // Compared as formatted text, so a failure shows both codes in readable form.
    EXPECT_EQ(formatDigitWord(model.individualCodes[c.row - 1]), formatDigitWord(c.storedAfter));
    EXPECT_EQ(page.currentCell(c.table).row, c.rowAfter);
    EXPECT_EQ(page.currentCell(c.table).column, 1);
    EXPECT_EQ(page.text(c.table, 1, c.row), c.textLeft);
    EXPECT_EQ(model.codeCount, c.codeCountAfter);
    // Every script ends with a commit or an abandoned entry, so none may leave the entry open.
    EXPECT_FALSE(page.entry.entryActive(c.table));
    EXPECT_EQ(page.readerMessages, 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, CodeCells, testing::ValuesIn(kCodeCases));

// Starting from a fresh model, deleting an empty code must leave the count at zero rather than
// below it.
TEST(CodeCells, DeleteOfAnEmptyCodeStopsCountingAtZero) {
    ControllerModel model = newModel(0);
    FakePage page(model);
    page.click(KeyTable::SGrid1, {1, 1});
    page.keys(KeyTable::SGrid1, "<Del>");
    EXPECT_EQ(model.codeCount, 0);
}

TEST(CodeCells, UnfinishedCodeIsRevertedWhenAnotherCellIsClicked) {
    // One cell elsewhere in the code column and one key cell on the same row; leaving the row for
    // either must undo the typing.
    for (const CellPos other : {CellPos{1, 9}, CellPos{4, 5}}) {
        ControllerModel model = newModel(0);
        model.individualCodes[4] = 0x1234;
        FakePage page(model);
        page.showModel();
        page.click(KeyTable::SGrid1, {1, 5});
        // Two digits leave the entry open, so the cell shows the typed text until it is left.
        page.keys(KeyTable::SGrid1, "12");
        ASSERT_EQ(page.text(KeyTable::SGrid1, 1, 5), "12");
        // Cleared here, so the check below shows that the revert itself marks nothing as modified.
        page.modified = false;

        page.click(KeyTable::SGrid1, other);

        EXPECT_EQ(page.text(KeyTable::SGrid1, 1, 5), "1234");
        EXPECT_EQ(model.individualCodes[4], 0x1234);
        EXPECT_FALSE(page.entry.entryActive(KeyTable::SGrid1));
        EXPECT_FALSE(page.modified);
    }
}

// The entry is left by a focus change, not a click: focus() calls focusLeft on SGrid9 when SGrid10
// takes over.
TEST(CodeCells, UnfinishedCodeIsRevertedWhenTheTableLosesTheFocus) {
    ControllerModel model = newModel(6);
    model.individualCodes[9] = 0x0707;
    FakePage page(model);
    page.controllerType = 6;
    page.showModel();
    page.click(KeyTable::SGrid9, {1, 10});
    page.keys(KeyTable::SGrid9, "99");
    page.focus(KeyTable::SGrid10);
    EXPECT_EQ(page.text(KeyTable::SGrid9, 1, 10), "0707");
    EXPECT_EQ(model.individualCodes[9], 0x0707);
}

// Under type 5, row 250 of SGrid6 carries no code, so a typed digit leaves no text and no change,
// yet Down is still passed on and moves to row 251.
TEST(CodeCells, RowsWithoutACodeKeepNothingTyped) {
    ControllerModel model = newModel(5);
    FakePage page(model);
    page.controllerType = 5;
    page.showModel();
    page.click(KeyTable::SGrid6, {1, 250});
    // A whole copy, so the equality below catches a change anywhere in the model.
    const ControllerModel before = model;
    page.keys(KeyTable::SGrid6, "7");
    EXPECT_EQ(page.text(KeyTable::SGrid6, 1, 250), "");
    EXPECT_TRUE(model == before);
    page.keys(KeyTable::SGrid6, "<Down>");
    EXPECT_EQ(page.currentCell(KeyTable::SGrid6).row, 251);
}

// ---- Key cells ---------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    KeyTable table;
    ControllerType type;
    Reader reader;
    CellPos cell;
    const char* script;
    // When no key lands, the clicked cell's own text is checked instead of a slot's.
    int slot;          // the slot the key lands in; -1: none
    const char* shown; // its text
    // Where the cursor must end after the script.
    CellPos currentAfter;
};

// The cursor moves after a placed key: across to the next column on the same row, to the first
// column of the next row (key list: {5, 3} to {1, 4}), or back to {2, 1} past the last row (double
// apartment grid from {7, 200}). An unfinished entry shows the empty key text "FF FF FF".
const KeyCase kKeyCases[] = {
    {"Touch Memory reads as typed",
     KeyTable::SGrid1,
     0,
     Reader::TouchMemory,
     {2, 1},
     "A1B2C3",
     0,
     "A1 B2 C3",
     {3, 1}},
    {"lower case is the same key",
     KeyTable::SGrid1,
     0,
     Reader::TouchMemory,
     {2, 1},
     "a1b2c3",
     0,
     "A1 B2 C3",
     {3, 1}},
    {"RFID stores the bytes the other way round",
     KeyTable::SGrid1,
     0,
     Reader::Rfid,
     {2, 1},
     "A1B2C3",
     0,
     "C3 B2 A1",
     {3, 1}},
    {"key list",
     KeyTable::SGrid2,
     2,
     Reader::TouchMemory,
     {5, 3},
     "00ABCD",
     14,
     "00 AB CD",
     {1, 4}},
    {"long key list, RFID",
     KeyTable::SGrid11,
     7,
     Reader::Rfid,
     {2, 536},
     "123456",
     2676,
     "56 34 12",
     {3, 536}},
    {"concierge grid",
     KeyTable::SGrid5,
     3,
     Reader::TouchMemory,
     {30, 2},
     "FFFFFE",
     59,
     "FF FF FE",
     {1, 3}},
    {"double apartment grid",
     KeyTable::SGrid4,
     4,
     Reader::TouchMemory,
     {7, 200},
     "010203",
     1199,
     "01 02 03",
     {2, 1}},
    {"iButton grid row past the codes",
     KeyTable::SGrid6,
     5,
     Reader::TouchMemory,
     {3, 300},
     "0A0B0C",
     1795,
     "0A 0B 0C",
     {4, 300}},
    {"DS1995 form",
     KeyTable::StringGrid2,
     5,
     Reader::TouchMemory,
     {5, 100},
     "0A0B0C",
     399,
     "0A 0B 0C",
     {2, 1}},
    {"ZEB-52R lower block, keys 7 to 12",
     KeyTable::SGrid9,
     6,
     Reader::TouchMemory,
     {8, 101},
     "0A0B0C",
     1800,
     "0A 0B 0C",
     {9, 101}},
    {"return on five characters keeps the key",
     KeyTable::SGrid1,
     0,
     Reader::TouchMemory,
     {2, 1},
     "A1B2C<Ret>",
     -1,
     "FF FF FF",
     {2, 1}},
    {"a letter past F ends the entry",
     KeyTable::SGrid2,
     2,
     Reader::TouchMemory,
     {1, 1},
     "A1Bg",
     -1,
     "FF FF FF",
     {1, 1}},
    {"an arrow ends the entry and moves",
     KeyTable::SGrid11,
     7,
     Reader::TouchMemory,
     {1, 1},
     "A1B<Right>",
     -1,
     "FF FF FF",
     {2, 1}},
    {"arrows move from key to key",
     KeyTable::SGrid1,
     0,
     Reader::TouchMemory,
     {2, 1},
     "<Down><Right>C0FFEE",
     7,
     "C0 FF EE",
     {4, 2}},
};

class KeyCells : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyCells, SixCharactersGoToThePlacement) {
    const KeyCase& c = GetParam();
    ControllerModel model = newModel(c.type);
    FakePage page(model);
    page.controllerType = c.type;
    page.ds1995 = c.table == KeyTable::StringGrid2;
    page.reader = c.reader;
    page.showModel();
    // showModel does not cover every table, so the case's table is filled here explicitly.
    page.fillTable(c.table);
    page.click(c.table, c.cell);
    // Taken after the click, so only the typed script can make the model differ from it.
    const ControllerModel before = model;

    page.keys(c.table, c.script);

    ControllerModel expected = before;
    if (c.slot >= 0) {
        // Asserts that the slot has a cell in this table; the placed key must show there.
        const CellPos at = *cellOfSlot(c.table, c.slot);
        EXPECT_EQ(page.text(c.table, at.column, at.row), c.shown);
        EXPECT_EQ(formatKeyText(model.keys[c.slot]), c.shown);
        // Only the landed slot and the key count may differ, and the count must be 1 after one
        // placed key.
        expected.keys[c.slot] = model.keys[c.slot];
        expected.keyCount = 1;
    } else {
        EXPECT_EQ(page.text(c.table, c.cell.column, c.cell.row), c.shown);
    }
    // Whole-model equality also catches a key written into any other slot.
    EXPECT_TRUE(model == expected);
    EXPECT_EQ(page.currentCell(c.table), c.currentAfter);
    EXPECT_FALSE(page.entry.entryActive(c.table));
    EXPECT_EQ(page.readerMessages, 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, KeyCells, testing::ValuesIn(kKeyCases));

// A key read from memory as C3 B2 A1 shows as "A1 B2 C3", like keys[7] in the next test, so the
// typed key is already stored: the model stays as it was, the cell shows empty and one Error
// signal is given.
TEST(KeyCells, ADuplicateTypedKeyLeavesTheCellShowingItsSlot) {
    ControllerModel model = newModel(0);
    model.keys[40] = KeyCode::fromMemory(0xC3, 0xB2, 0xA1);
    FakePage page(model);
    page.fillTable(KeyTable::SGrid1);
    page.click(KeyTable::SGrid1, {2, 1});
    const ControllerModel before = model;
    page.keys(KeyTable::SGrid1, "A1B2C3");
    EXPECT_TRUE(model == before);
    EXPECT_EQ(page.text(KeyTable::SGrid1, 2, 1), "FF FF FF");
    ASSERT_EQ(page.signals.size(), 1u);
    EXPECT_EQ(page.signals[0], PlacementSignal::Error);
}

// The clicked cell holds keys[7] and keeps it, so the typed key goes to slot 1 because slot 0 is
// also taken. The cursor then stands on {3, 1}, the column after slot 1's cell, and the page gives
// a single Beep.
TEST(KeyCells, ATakenCellKeepsItsKeyAndTheTypedOneGoesToTheFirstFreeSlot) {
    ControllerModel model = newModel(2);
    model.keys[0] = KeyCode::fromMemory(1, 2, 3);
    model.keys[7] = KeyCode::fromMemory(4, 5, 6);
    FakePage page(model);
    page.controllerType = 2;
    page.fillTable(KeyTable::SGrid2);
    page.click(KeyTable::SGrid2, {3, 2});
    page.keys(KeyTable::SGrid2, "ABCDEF");
    EXPECT_EQ(page.text(KeyTable::SGrid2, 3, 2), "06 05 04");
    EXPECT_EQ(formatKeyText(model.keys[1]), "AB CD EF");
    EXPECT_EQ(page.text(KeyTable::SGrid2, 2, 1), "AB CD EF");
    EXPECT_EQ(page.currentCell(KeyTable::SGrid2), (CellPos{3, 1}));
    EXPECT_EQ(page.signals, std::vector<PlacementSignal>{PlacementSignal::Beep});
}

// Slots 13 to 15 are the row's keys 2 to 4, so after the key lands in slot 12 the cursor scans
// past columns 3 to 5 to column 6. One showModel call more than the page's own happens during the
// typing.
TEST(KeyCells, ZebCursorScanStopsOnTheNextFreeCell) {
    ControllerModel model = newModel(6);
    // Row 3: keys 2 to 4 taken, so after the key typed into key 1 the cursor skips them.
    for (int k = 1; k <= 3; ++k)
        model.keys[12 + k] = KeyCode::fromMemory(static_cast<std::uint8_t>(k), 0, 0);
    FakePage page(model);
    page.controllerType = 6;
    page.showModel();
    page.click(KeyTable::SGrid9, {2, 3});
    page.keys(KeyTable::SGrid9, "123456");
    EXPECT_EQ(formatKeyText(model.keys[12]), "12 34 56");
    EXPECT_EQ(page.currentCell(KeyTable::SGrid9), (CellPos{6, 3}));
    EXPECT_EQ(page.pageFills, 2);
}

// Each filled slot gets a distinct first pair of bytes and shows "99 …", so no slot equals the
// typed "12 34 56". Only slot 2399 is left empty, and the key goes there. With no free cell for
// the scan, the cursor ends on {2, 1}.
TEST(KeyCells, ZebCursorScanWithoutAFreeCellStaysWherePlacementLeftIt) {
    ControllerModel model = newModel(6);
    for (int s = 0; s < 2400; ++s)
        model.keys[s] = KeyCode::fromMemory(static_cast<std::uint8_t>(s),
                                            static_cast<std::uint8_t>(s >> 8), 0x99);
    model.keys[2399].clear();
    FakePage page(model);
    page.controllerType = 6;
    page.showModel();
    page.click(KeyTable::SGrid9, {13, 200});
    page.keys(KeyTable::SGrid9, "123456");
    EXPECT_EQ(formatKeyText(model.keys[2399]), "12 34 56");
    EXPECT_EQ(page.currentCell(KeyTable::SGrid9), (CellPos{2, 1}));
}

// ---- Reader check ------------------------------------------------------------------------

struct ReaderCheckCase {
    const char* name;
    KeyTable table;
    ControllerType type;
    CellPos cell;
    const char* script;
    int messages;
    bool modified;
    CellPos currentAfter;
};

// Without a reader, a refused press shows one message and changes nothing. In SGrid4, arrows and
// Delete still pass and mark the page modified, SGrid1 is marked modified even when a key is
// refused, code cells skip the check, and two letters give two messages.
const ReaderCheckCase kReaderCases[] = {
    {"first key typed into a key list", KeyTable::SGrid2, 2, {1, 1}, "A", 1, false, {1, 1}},
    {"arrow in a key list", KeyTable::SGrid2, 2, {1, 1}, "<Down>", 1, false, {1, 1}},
    {"guard keys", KeyTable::SGrid3, 2, {1, 1}, "<Down>", 1, false, {1, 1}},
    {"arrow in SGrid4 moves", KeyTable::SGrid4, 4, {2, 1}, "<Down>", 0, true, {2, 2}},
    {"delete in SGrid4 passes the check", KeyTable::SGrid4, 4, {2, 1}, "<Del>", 0, true, {2, 1}},
    {"other keys in SGrid4 are refused", KeyTable::SGrid4, 4, {2, 1}, "5", 1, false, {2, 1}},
    {"SGrid1 counts as modified even when refused",
     KeyTable::SGrid1,
     0,
     {2, 1},
     "<Down>",
     1,
     true,
     {2, 1}},
    {"SGrid1 code cell needs no reader", KeyTable::SGrid1, 0, {1, 1}, "1", 0, true, {1, 1}},
    {"each key is refused once", KeyTable::SGrid9, 6, {3, 1}, "AB", 2, false, {3, 1}},
};

class ReaderCheck : public testing::TestWithParam<ReaderCheckCase> {};

TEST_P(ReaderCheck, KeyCellsNeedAReaderKind) {
    const ReaderCheckCase& c = GetParam();
    ControllerModel model = newModel(c.type);
    FakePage page(model);
    page.controllerType = c.type;
    // The check applies only when no reader kind is chosen.
    page.reader = Reader::None;
    page.fillTable(c.table);
    page.click(c.table, c.cell);
    const ControllerModel before = model;
    // Cleared after the click, so only the script's effect is measured.
    page.modified = false;

    page.keys(c.table, c.script);

    EXPECT_EQ(page.readerMessages, c.messages);
    EXPECT_EQ(page.modified, c.modified);
    EXPECT_EQ(page.currentCell(c.table), c.currentAfter);
    // Only a refused script is also bound to leave the model unchanged and the cell showing the
    // empty key text.
    if (c.messages > 0) {
        EXPECT_TRUE(model == before);
        EXPECT_EQ(page.text(c.table, c.cell.column, c.cell.row), "FF FF FF");
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, ReaderCheck, testing::ValuesIn(kReaderCases));

// ---- Deletion ----------------------------------------------------------------------------

struct DeleteCase {
    const char* name;
    KeyTable table;
    ControllerType type;
    CellPos cell;
    const char* script;
    bool deletes;
};

// Delete empties a key in every table listed. Backspace does so only in SGrid4 and SGrid9 and is
// refused in the rest, and Delete still works after two characters of an unfinished key.
const DeleteCase kDeleteCases[] = {
    {"delete in SGrid1", KeyTable::SGrid1, 0, {4, 2}, "<Del>", true},
    {"backspace in SGrid4", KeyTable::SGrid4, 4, {4, 2}, "<Back>", true},
    {"backspace in SGrid9", KeyTable::SGrid9, 6, {10, 102}, "<Back>", true},
    {"backspace is rejected in SGrid1", KeyTable::SGrid1, 0, {4, 2}, "<Back>", false},
    {"backspace is rejected in SGrid2", KeyTable::SGrid2, 2, {4, 2}, "<Back>", false},
    {"backspace is rejected in SGrid5", KeyTable::SGrid5, 3, {4, 2}, "<Back>", false},
    {"backspace is rejected in SGrid6", KeyTable::SGrid6, 5, {4, 2}, "<Back>", false},
    {"backspace is rejected in SGrid11", KeyTable::SGrid11, 7, {4, 2}, "<Back>", false},
    {"backspace is rejected in the DS1995 form", KeyTable::StringGrid2, 5, {4, 2}, "<Back>", false},
    {"delete in the DS1995 form", KeyTable::StringGrid2, 5, {4, 2}, "<Del>", true},
    {"delete in a guard key", KeyTable::SGrid3, 2, {1, 5}, "<Del>", true},
    {"delete in guard key 28", KeyTable::SGrid12, 7, {1, 28}, "<Del>", true},
    {"delete in a system key", KeyTable::SGrid10, 6, {1, 5}, "<Del>", true},
    {"delete after an unfinished key", KeyTable::SGrid2, 2, {4, 2}, "12<Del>", true},
};

class Deletion : public testing::TestWithParam<DeleteCase> {};

TEST_P(Deletion, EmptiesOnlyTheSlotOfTheCell) {
    const DeleteCase& c = GetParam();
    ControllerModel model = newModel(c.type);
    const KeyTableShape& shape = shapeOf(c.table);
    // Asserts that the clicked cell holds a slot in this table.
    const int slot = *keySlotOf(c.table, c.cell);
    // The table's shape decides whether its slots live in keys or extraKeys.
    KeyCode* slots = shape.store == SlotStore::Keys ? model.keys : model.extraKeys;
    // Every slot of the table's store holds a key, so a wrong slot emptied shows.
    for (int i = 0; i < (shape.store == SlotStore::Keys ? kKeySlots : kExtraKeySlots); ++i)
        slots[i] = KeyCode::fromMemory(static_cast<std::uint8_t>(i),
                                       static_cast<std::uint8_t>(i >> 8), 0x42);
    // A count of 10 makes the drop to 9 visible where a deletion lowers it.
    model.keyCount = 10;
    FakePage page(model);
    page.controllerType = c.type;
    page.fillTable(c.table);
    page.click(c.table, c.cell);
    const ControllerModel before = model;

    page.keys(c.table, c.script);

    ControllerModel expected = before;
    if (c.deletes) {
        (shape.store == SlotStore::Keys ? expected.keys : expected.extraKeys)[slot].clear();
        // Only apartment tables count their keys, so only they lower the count.
        if (shape.apartmentTable) expected.keyCount = 9;
    }
    EXPECT_TRUE(model == expected);
    // Deleted or not, the cell must show what its slot now holds.
    EXPECT_EQ(page.text(c.table, c.cell.column, c.cell.row),
              formatKeyText((shape.store == SlotStore::Keys ? model.keys : model.extraKeys)[slot]));
    EXPECT_FALSE(page.entry.entryActive(c.table));
}

INSTANTIATE_TEST_SUITE_P(Tables, Deletion, testing::ValuesIn(kDeleteCases));

// An empty slot deleted keeps the count at 4: nothing is counted down for it.
TEST(Deletion, EmptyKeyCellChangesNothing) {
    ControllerModel model = newModel(0);
    model.keyCount = 4;
    FakePage page(model);
    page.fillTable(KeyTable::SGrid1);
    page.click(KeyTable::SGrid1, {3, 3});
    const ControllerModel before = model;
    page.keys(KeyTable::SGrid1, "<Del>");
    EXPECT_TRUE(model == before);
    EXPECT_EQ(page.text(KeyTable::SGrid1, 3, 3), "FF FF FF");
}

// SGrid12 has one column, so Left is not passed on: the cell stays, and the unfinished "AB" is
// dropped back to the empty key text.
TEST(Deletion, SideArrowsAreRejectedInSingleColumnTables) {
    ControllerModel model = newModel(7);
    FakePage page(model);
    page.controllerType = 7;
    page.fillTable(KeyTable::SGrid12);
    page.click(KeyTable::SGrid12, {1, 3});
    page.keys(KeyTable::SGrid12, "AB<Left>");
    EXPECT_EQ(page.currentCell(KeyTable::SGrid12), (CellPos{1, 3}));
    EXPECT_FALSE(page.entry.entryActive(KeyTable::SGrid12));
    EXPECT_EQ(page.text(KeyTable::SGrid12, 1, 3), "FF FF FF");
}

// ---- Guard and system keys typed ---------------------------------------------------------

TEST(ExtraKeys, TypedGuardKeyReplacesItsRowAndMovesDown) {
    // Guard key 7 lives in extraKeys[6]; typing over it replaces it, and the cursor goes back to
    // {1, 1}. Guard keys leave the key count at 0.
    ControllerModel model = newModel(2);
    model.extraKeys[6] = KeyCode::fromMemory(9, 9, 9);
    FakePage page(model);
    page.controllerType = 2;
    page.fillTable(KeyTable::SGrid3);
    page.click(KeyTable::SGrid3, {1, 7});
    page.keys(KeyTable::SGrid3, "0A0B0C");
    EXPECT_EQ(formatKeyText(model.extraKeys[6]), "0A 0B 0C");
    EXPECT_EQ(page.text(KeyTable::SGrid3, 1, 7), "0A 0B 0C");
    EXPECT_EQ(page.currentCell(KeyTable::SGrid3), (CellPos{1, 1}));
    EXPECT_EQ(model.keyCount, 0);
}

// Typing, Delete and Return all leave StringGrid1's model and text as they were, yet Down still
// moves the cursor to row 3.
TEST(ExtraKeys, SystemKeyTableAcceptsNoTyping) {
    ControllerModel model = newModel(9);
    FakePage page(model);
    page.controllerType = 9;
    page.fillTable(KeyTable::StringGrid1);
    page.click(KeyTable::StringGrid1, {1, 2});
    const ControllerModel before = model;
    page.keys(KeyTable::StringGrid1, "A1B2C3<Del><Ret>");
    EXPECT_TRUE(model == before);
    EXPECT_EQ(page.text(KeyTable::StringGrid1, 1, 2), "FF FF FF");
    page.keys(KeyTable::StringGrid1, "<Down>");
    EXPECT_EQ(page.currentCell(KeyTable::StringGrid1), (CellPos{1, 3}));
}

// Only Delete is acted on: it empties the master key and returns true, while Backspace and letters
// return false and keep the key.
TEST(MasterKeyField, DeleteEmptiesTheMasterKeyOtherKeysDoNothing) {
    ControllerModel model = newModel(7);
    model.masterKey = KeyCode::fromMemory(1, 2, 3);
    EXPECT_FALSE(masterKeyFieldKey(model, vk::Back));
    EXPECT_FALSE(masterKeyFieldKey(model, 'A'));
    EXPECT_FALSE(model.masterKey.isEmpty());
    EXPECT_TRUE(masterKeyFieldKey(model, vk::Delete));
    EXPECT_TRUE(model.masterKey.isEmpty());
}

} // namespace
} // namespace okran
