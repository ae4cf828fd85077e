// The page's key tables traced to the record: finding a key, the table as a spreadsheet and
// back, and what differs between two models, over a model of every type.
#include "tables/KeySearch.h"
#include "tables/ModelDiff.h"
#include "tables/PageKeys.h"
#include "tables/TableCsv.h"

#include "DigitCoding.h"
#include "editing/KeyPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace okran {
namespace {

// One page to test: a controller type, and whether its DS1995 form of the page is used.
struct TypeCase {
    ControllerType type;
    bool ds1995;
};

// Types 0 to 9 on their usual page, and type 5 once more in its DS1995 form: eleven pages in all.
const TypeCase kTypes[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {5, false},
                           {5, true},  {6, false}, {7, false}, {8, false}, {9, false}};

// Label for failure messages: the type's list text, followed by " (DS1995)" for that form.
std::string nameOf(const TypeCase& c) {
    return std::string(typeListText(c.type)) + (c.ds1995 ? " (DS1995)" : "");
}

// A key whose first two memory bytes are n and n >> 8 and whose third is 0x5A, so each n below
// 65536 gives a different key. The fixture uses 0x111 to 0x444, which leaves 0x999 unused.
KeyCode keyNumber(int n) {
    return KeyCode::fromMemory(static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                               0x5A);
}

// The table the page edits keys in for this type and form; each case in kTypes is expected to have
// one.
KeyTable mainTable(const TypeCase& c) {
    return *placementTable(c.type, c.ds1995);
}

// A model of the type with keys in the first, a middle and the last cell of its key table,
// a second key in the first row, and codes in the first and last row that hold one.
struct Fixture {
    ControllerModel model;
    std::vector<std::pair<CellPos, KeyCode>> keys;
};

// Keys 0x111, 0x222, 0x333 and 0x444 go to table slots 0, 1, the middle and the last; with 100
// rows of 6 key columns, last is 599 and the middle is 299. Each key is written to the record slot
// that keySlotOf gives for its cell, which can differ from the table slot (see the ZEB-52R import
// case). The cell is kept for checking the finder and the round trips.
Fixture fixtureFor(const TypeCase& c) {
    Fixture f{programStartModel(), {}};
    resetModel(f.model, c.type);
    const KeyTable table = mainTable(c);
    const KeyTableShape& shape = shapeOf(table);
    const int last = shape.rows * shape.keyColumns - 1;
    int n = 1;
    for (const int slot : {0, 1, last / 2, last}) {
        const CellPos cell = *cellOfSlot(table, slot);
        const KeyCode key = keyNumber(n++ * 0x111);
        f.model.keys[*keySlotOf(table, cell)] = key;
        f.keys.push_back({cell, key});
    }
    // Codes are set only where the table has a code column: in the first and the last code row.
    if (shape.codeColumn) {
        f.model.individualCodes[0] = 0x1234;
        f.model.individualCodes[shape.codeRows - 1] = 0x0907;
    }
    return f;
}

// Reads every table slot through the table's store, so a table kept outside the keys array is
// compared too. Slots are listed in table order, empty ones included.
std::vector<KeyCode> tableKeys(const ControllerModel& model, KeyTable table) {
    const KeyTableShape& shape = shapeOf(table);
    std::vector<KeyCode> keys;
    for (int slot = 0; slot < shape.rows * shape.keyColumns; ++slot)
        keys.push_back(slotKey(model, shape.store, slot));
    return keys;
}

// The whole code array, so codes outside the table's rows are compared as well.
std::vector<DigitWord> codes(const ControllerModel& model) {
    return {std::begin(model.individualCodes), std::end(model.individualCodes)};
}

// ---- find -----------------------------------------------------------------------------------

TEST(FindKey, NamesTheCellOfEveryStoredKeyOnEveryTypesPage) {
    // For each fixture key the finder must return exactly one location. It names the page's
    // control, the cell, the record slot, and the labels the page view shows for that row and
    // column. The view's rows are indexed one below the cell's row, and a row label is the first
    // cell of its row.
    for (const TypeCase& c : kTypes) {
        const Fixture f = fixtureFor(c);
        const KeyTable table = mainTable(c);
        for (const auto& [cell, key] : f.keys) {
            const auto found = findKey(f.model, c.type, c.ds1995, key);
            ASSERT_EQ(found.size(), 1u) << nameOf(c);
            EXPECT_EQ(found[0].control, shapeOf(table).name) << nameOf(c);
            EXPECT_EQ(found[0].row, cell.row) << nameOf(c);
            EXPECT_EQ(found[0].column, cell.column) << nameOf(c);
            EXPECT_EQ(found[0].slot, *keySlotOf(table, cell)) << nameOf(c);
            const PageView page = *describePage(f.model, c.type, c.ds1995);
            const PageTable& shown = *mainKeyTable(page, c.type, c.ds1995)->view;
            EXPECT_EQ(found[0].rowLabel, shown.rows[cell.row - 1][0].text) << nameOf(c);
            EXPECT_EQ(found[0].columnHeader.english, shown.header[cell.column].english);
        }
        // A key stored nowhere gives no location.
        EXPECT_TRUE(findKey(f.model, c.type, c.ds1995, keyNumber(0x999)).empty()) << nameOf(c);
    }
}

TEST(FindKey, MasterGuardAndOffPageSlots) {
    // On type 2 one key is stored three times: as the master key, as guard key 4 and in keys[700].
    // The locations come in that order. The master key has no slot (-1), and the off-page slot has
    // no control.
    ControllerModel model = programStartModel();
    resetModel(model, 2);
    const KeyCode key = keyNumber(0x4242);
    model.masterKey = key;
    model.extraKeys[3] = key; // guard key 4
    model.keys[700] = key;    // past the 670 slots the page shows
    const auto found = findKey(model, 2, false, key);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].control, "Edit2");
    EXPECT_EQ(found[0].slot, -1);
    EXPECT_EQ(found[1].control, "SGrid3");
    EXPECT_EQ(found[1].rowLabel, "4");
    EXPECT_EQ(found[1].store, SlotStore::ExtraKeys);
    EXPECT_EQ(found[2].control, "");
    EXPECT_EQ(found[2].slot, 700);

    // Without a type: the record's slots, none of them on a page.
    const auto raw = findKey(model, std::nullopt, false, key);
    ASSERT_EQ(raw.size(), 3u);
    for (const KeyLocation& location : raw)
        EXPECT_EQ(location.control, "");
}

TEST(FindKey, ShowsTheSameSlotWhereEachFormOfTheTd8PageHasIt) {
    // On type 5, record slot 5 lies in a different grid in each form: the usual form shows it as
    // key 6 in SGrid6, the DS1995 form as key 2 of row 1 in StringGrid2.
    ControllerModel model = programStartModel();
    resetModel(model, 5);
    const KeyCode key = keyNumber(0x77);
    model.keys[5] = key;
    const auto ds1996 = findKey(model, 5, false, key);
    const auto ds1995 = findKey(model, 5, true, key);
    ASSERT_EQ(ds1996.size(), 1u);
    ASSERT_EQ(ds1995.size(), 1u);
    EXPECT_EQ(ds1996[0].control, "SGrid6");
    EXPECT_EQ(ds1996[0].columnHeader.english, "key 6");
    EXPECT_EQ(ds1995[0].control, "StringGrid2");
    EXPECT_EQ(ds1995[0].rowLabel, "1");
    EXPECT_EQ(ds1995[0].columnHeader.english, "key 2");
}

// ---- export and import ----------------------------------------------------------------------

// The header line the export writes for the type's table.
std::string headerOf(ControllerType type, bool ds1995, int language = 1) {
    ControllerModel model = programStartModel();
    resetModel(model, type);
    const std::string csv = exportTableCsv(model, type, ds1995, language);
    return csv.substr(0, csv.find('\n') + 1);
}

// The imported model comes back in the result, and the one passed in is const. Merge is the
// default, so rows the file does not name stay.
TableImport importInto(const ControllerModel& model, const TypeCase& c, const std::string& csv,
                       TableImportMode mode = TableImportMode::Merge) {
    return importTableCsv(csv, model, c.type, c.ds1995, mode);
}

// The first refusal as "line N: reason" for failure messages, or an empty string when there is
// none.
std::string firstRefusal(const TableImport& import) {
    return import.refused.empty() ? std::string()
                                  : "line " + std::to_string(import.refused[0].line) + ": " +
                                        import.refused[0].reason.english;
}

TEST(TableCsv, ExportThenImportGivesBackTheKeysAndCodesOfEveryType) {
    // Covers every page in both languages. The fixture's export, read into a fresh model of the
    // type in either mode, must give the same table keys and the whole code array. Read over the
    // fixture itself, it must change nothing and count no changed row.
    for (const TypeCase& c : kTypes) {
        for (const int language : {0, 1}) {
            const Fixture f = fixtureFor(c);
            const std::string csv = exportTableCsv(f.model, c.type, c.ds1995, language);
            ASSERT_FALSE(csv.empty()) << nameOf(c);

            // Into a new controller of the type, either way.
            ControllerModel fresh = programStartModel();
            resetModel(fresh, c.type);
            for (const TableImportMode mode : {TableImportMode::Merge, TableImportMode::Replace}) {
                const TableImport result = importInto(fresh, c, csv, mode);
                EXPECT_EQ(result.refusedCount, 0) << nameOf(c) << ": " << firstRefusal(result);
                EXPECT_EQ(tableKeys(result.model, mainTable(c)), tableKeys(f.model, mainTable(c)))
                    << nameOf(c);
                EXPECT_EQ(codes(result.model), codes(f.model)) << nameOf(c);
            }
            // Over the model itself: nothing changes.
            const TableImport same = importInto(f.model, c, csv);
            EXPECT_EQ(same.refusedCount, 0) << nameOf(c);
            EXPECT_EQ(same.model, f.model) << nameOf(c);
            EXPECT_EQ(same.change.rowsChanged, 0) << nameOf(c);
        }
    }
}

// What a damaged chip or file leaves in the record goes out and comes back as it was: codes
// whose nibbles are no digits, a key stored twice, a slot whose fourth byte is not 0xFF.
TEST(TableCsv, ExportThenImportIsExactForDamagedModels) {
    for (const TypeCase& c : kTypes) {
        Fixture f = fixtureFor(c);
        const KeyTableShape& shape = shapeOf(mainTable(c));
        // Code rows given damaged values below; the fresh import is checked on them too.
        const std::vector<int> damagedCodes{1, 2, 3};
        // 0x1E10 and 0xABCD hold nibbles that are no decimal digit; 0x0123 has a leading zero a
        // spreadsheet would drop.
        if (shape.codeColumn) {
            f.model.individualCodes[1] = 0x1E10;
            f.model.individualCodes[2] = 0xABCD;
            f.model.individualCodes[3] = 0x0123;
        }
        f.model.keys[2] = f.model.keys[0];                   // the first row's key, twice
        f.model.keys[3].bytes[3] = 0x00;                     // shown "FF FF FF"
        f.model.keys[4] = KeyCode{{0x11, 0x22, 0x33, 0x44}}; // shown "33 22 11"
        for (const int language : {0, 1}) {
            const std::string csv = exportTableCsv(f.model, c.type, c.ds1995, language);
            // Read back over the same model, the damaged values must reproduce the record exactly,
            // so the export has to write them in a form the import takes unchanged.
            const TableImport back = importInto(f.model, c, csv);
            EXPECT_EQ(back.refusedCount, 0) << nameOf(c) << ": " << firstRefusal(back);
            EXPECT_EQ(back.model, f.model) << nameOf(c);

            // A new controller takes the damaged codes as they stand (the first row, with its
            // key twice, is refused there).
            ControllerModel fresh = programStartModel();
            resetModel(fresh, c.type);
            // Refusals are ignored here; only the codes of rows 1 to 3 are compared.
            const ControllerModel filled = importInto(fresh, c, csv).model;
            for (const int row : damagedCodes)
                EXPECT_EQ(filled.individualCodes[row], f.model.individualCodes[row]) << nameOf(c);
        }
    }
}

TEST(TableCsv, ExportWritesThePagesHeaderAndEveryRow) {
    // On type 0, slot 7 is key 2 of row 1, as the page has six keys a row. Its memory bytes EF CD
    // AB are shown as AB CD EF, an empty code as FFFF and an empty key as FF FF FF. Every line
    // ends in CRLF; the 101 lines are the header and rows 0 to 99.
    ControllerModel model = programStartModel();
    resetModel(model, 0);
    model.keys[7] = KeyCode::fromMemory(0xEF, 0xCD, 0xAB);
    const std::string csv = exportTableCsv(model, 0, false, 1);
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1),
              "N ap.,ind. code,key 1,key 2,key 3,key 4,key 5,key 6\r\n");
    EXPECT_NE(csv.find("\r\n1,FFFF,FF FF FF,AB CD EF,FF FF FF,"), std::string::npos);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 101);
    // Language 0 writes the Russian header.
    const std::string russian = exportTableCsv(model, 0, false, 0);
    EXPECT_EQ(russian.rfind("№ кв.,инд. код,ключ 1,", 0), 0u);
}

struct ImportCase {
    const char* name;
    TypeCase table;
    std::string csv;
    std::vector<int> refusedLines;
    std::vector<std::pair<int, KeyCode>> keys;    // every key slot that holds a key afterwards
    std::vector<std::pair<int, DigitWord>> codes; // every code set afterwards
};

// Each key is given in memory order and shown reversed, as the trailing comments write it.
const KeyCode kA = KeyCode::fromMemory(0xEF, 0xCD, 0xAB); // AB CD EF
const KeyCode kB = KeyCode::fromMemory(0x56, 0x34, 0x12); // 12 34 56
const KeyCode kC = KeyCode::fromMemory(0xC3, 0xC2, 0xC1); // C1 C2 C3
const KeyCode kD = KeyCode::fromMemory(0x21, 0x43, 0x65); // 65 43 21

// Every type's model before the import: key 2 of the first row is 12 34 56; on type 0 also
// key 1 of apartment 5 is C1 C2 C3 and its code 5555; type 2's master key is AB CD EF.
ControllerModel importBase(const TypeCase& c) {
    // On type 0's six-key rows, slot 1 is key 2 of row 0 and slot 30 is key 1 of row 5.
    ControllerModel base = programStartModel();
    resetModel(base, c.type);
    base.keys[1] = kB;
    if (c.type == 0) {
        base.keys[30] = kC;
        base.individualCodes[5] = 0x5555;
    }
    if (c.type == 2) base.masterKey = kA;
    return base;
}

// Each line sets its row and nothing else; a refused line leaves its row as it was, and the
// refusals are named by line.
TEST(TableCsv, SetsTheRowsTheLinesNameAndRefusesEachBadLineByItsNumber) {
    // Types 0, 2, 5 and 6 in their usual form; h is type 0's English header.
    const TypeCase t0{0, false}, t2{2, false}, t5{5, false}, t6{6, false};
    const std::string h = headerOf(0, false);
    // The type 0 base left as it was: 12 34 56 in slot 1, C1 C2 C3 in slot 30 and code 5555 in row
    // 5.
    const std::vector<std::pair<int, KeyCode>> untouched{{1, kB}, {30, kC}};
    // Codes made only of digits and shorter than four are padded with zeros, so 123 becomes 0123
    // and 7 becomes 0007. 1E1 is refused, while 1E10 is taken as written. An empty code, FFFF and
    // FF FF FF all empty their cell.
    const std::vector<std::pair<int, DigitWord>> code5{{5, 0x5555}};
    // A line replaces its whole row, so row 0's line drops 12 34 56 from slot 1. A key may move
    // only if the row it leaves is freed in the same file. Row 1 cannot take 12 34 56 while row 0
    // keeps it, but it can once a later line empties row 0, so lines are placed against the whole
    // file, not one by one. Of two lines for one apartment the second is refused, even when the
    // first is refused too.
    const ImportCase cases[] = {
        {"a line sets its row whole",
         t0,
         h + "0,1234,ABCDEF,,,,,\r\n",
         {},
         {{0, kA}, {30, kC}},
         {{0, 0x1234}, {5, 0x5555}}},
        {"no header", t0, "3,,ABCDEF,,,,,\r\n", {}, {{1, kB}, {18, kA}, {30, kC}}, code5},
        {"the Russian header",
         t0,
         headerOf(0, false, 0) + "3,,ABCDEF,,,,,\r\n",
         {},
         {{1, kB}, {18, kA}, {30, kC}},
         code5},
        {"a header with blanks around its cells",
         t0,
         " N ap. ,ind. code,key 1,key 2,key 3,key 4,key 5, key 6\r\n",
         {},
         untouched,
         code5},
        {"a first line that is no header is a line",
         t0,
         "N,key,key,key,key,key\r\n3,,ABCDEF,,,,,\r\n",
         {1},
         {{1, kB}, {18, kA}, {30, kC}},
         code5},
        {"a first line with the header's words in another order",
         t0,
         "ind. code,N ap.,key 1,key 2,key 3,key 4,key 5,key 6\r\n",
         {1},
         untouched,
         code5},
        {"a first line without a number", t0, "x,,ABCDEF,,,,,\r\n", {1}, untouched, code5},
        {"a key stored in a row the file does not name",
         t0,
         h + "1,,123456,,,,,\r\n",
         {2},
         untouched,
         code5},
        {"a key moves to a row named before its own",
         t0,
         h + "1,,123456,,,,,\r\n0,,,,,,,\r\n",
         {},
         {{6, kB}, {30, kC}},
         code5},
        {"keys swap rows",
         t0,
         h + "0,,C1C2C3,,,,,\r\n5,5555,,123456,,,,\r\n",
         {},
         {{0, kC}, {31, kB}},
         code5},
        {"the same key twice in a line", t0, h + "0,,ABCDEF,ABCDEF,,,,\r\n", {2}, untouched, code5},
        {"bad hex",
         t0,
         h + "0,,ABCDEG,,,,,\r\n1,,ABCDEF,,,,,\r\n",
         {2},
         {{1, kB}, {6, kA}, {30, kC}},
         code5},
        {"five digits", t0, h + "0,,ABCDE,,,,,\r\n", {2}, untouched, code5},
        {"too few columns",
         t0,
         h + "0,,ABCDEF\r\n1,,ABCDEF,,,,,\r\n",
         {2},
         {{1, kB}, {6, kA}, {30, kC}},
         code5},
        {"too many columns", t0, h + "0,,ABCDEF,,,,,,\r\n", {2}, untouched, code5},
        {"unknown apartment", t0, h + "100,,ABCDEF,,,,,\r\nx,,,,,,,\r\n", {2, 3}, untouched, code5},
        {"apartment twice",
         t0,
         h + "4,,ABCDEF,,,,,\r\n4,,654321,,,,,\r\n",
         {3},
         {{1, kB}, {24, kA}, {30, kC}},
         code5},
        {"apartment twice, the first refused",
         t0,
         h + "4,,ABCDEG,,,,,\r\n4,,ABCDEF,,,,,\r\n",
         {2, 3},
         untouched,
         code5},
        {"a code as a spreadsheet leaves 0123",
         t0,
         h + "2,123,,,,,,\r\n3,7,,,,,,\r\n",
         {},
         untouched,
         {{2, 0x0123}, {3, 0x0007}, {5, 0x5555}}},
        {"a damaged code as the page shows it",
         t0,
         h + "2,1E10,,,,,,\r\n",
         {},
         untouched,
         {{2, 0x1E10}, {5, 0x5555}}},
        {"a code of five digits", t0, h + "2,12345,,,,,,\r\n", {2}, untouched, code5},
        {"a code with a letter that is no hex digit",
         t0,
         h + "2,12G4,,,,,,\r\n",
         {2},
         untouched,
         code5},
        {"three hex digits", t0, h + "2,1E1,,,,,,\r\n", {2}, untouched, code5},
        {"empty cells empty the row", t0, h + "5,,,,,,,\r\n", {}, {{1, kB}}, {}},
        {"FFFF and FF FF FF empty it too", t0, h + "5,FFFF,FF FF FF,,,,,\r\n", {}, {{1, kB}}, {}},
        {"unclosed quote",
         t0,
         h + "0,,ABCDEF,,,,,\r\n\"1,,,,,,,\r\n",
         {3},
         {{0, kA}, {30, kC}},
         code5},
        {"empty file", t0, "", {1}, untouched, code5},
        {"the header alone", t0, h, {}, untouched, code5},
        // Row 1's line is refused, so its key stays and refuses the line that takes it.
        {"key list: the master key is refused, and the row it would have freed stays",
         t2,
         headerOf(2, false) + "1,,,ABCDEF,,\r\n6,123456,,,,\r\n",
         {2, 3},
         {{1, kB}},
         {}},
        {"key list row is named by its first key",
         t2,
         headerOf(2, false) + "2,ABCDEF,,,,\r\n",
         {2},
         {{1, kB}},
         {}},
        {"TD8 rows without a number follow the last",
         t5,
         headerOf(5, false) + "199,,,,,,,ABCDEF\r\n,,654321,,,,,\r\n",
         {},
         {{1, kB}, {1199, kA}, {1200, kD}},
         {}},
        {"TD8 row without a number holds no code",
         t5,
         headerOf(5, false) + "199,,,,,,,\r\n,1234,654321,,,,,\r\n",
         {3},
         {{1, kB}},
         {}},
        {"no number and nothing to follow",
         t5,
         headerOf(5, false) + ",,654321,,,,,\r\n",
         {2},
         {{1, kB}},
         {}},
        {"ZEB-52R keys 7-12 lie 600 slots on",
         t6,
         headerOf(6, false) + "0,,,,,,,,ABCDEF,,,,,\r\n",
         {},
         {{600, kA}},
         {}},
    };
    for (const ImportCase& c : cases) {
        const ControllerModel base = importBase(c.table);
        const TableImport result = importInto(base, c.table, c.csv);
        std::vector<int> lines;
        for (const RefusedLine& refused : result.refused) {
            lines.push_back(refused.line);
            // Each refusal must carry a reason in both languages.
            EXPECT_FALSE(refused.reason.english.empty()) << c.name;
            EXPECT_FALSE(refused.reason.russian.empty()) << c.name;
        }
        EXPECT_EQ(lines, c.refusedLines) << c.name;
        EXPECT_EQ(result.refusedCount, static_cast<int>(c.refusedLines.size())) << c.name;

        // Every non-empty slot across all kKeySlots is listed, so a key placed anywhere unexpected
        // fails the case.
        std::vector<std::pair<int, KeyCode>> stored;
        for (int slot = 0; slot < kKeySlots; ++slot)
            if (!result.model.keys[slot].isEmpty())
                stored.push_back({slot, result.model.keys[slot]});
        EXPECT_EQ(stored, c.keys) << c.name;
        std::vector<std::pair<int, DigitWord>> codesSet;
        // A code counts as set when it is not kEmptyDigitWord.
        for (int row = 0; row < kCodeSlots; ++row)
            if (result.model.individualCodes[row] != kEmptyDigitWord)
                codesSet.push_back({row, result.model.individualCodes[row]});
        EXPECT_EQ(codesSet, c.codes) << c.name;
        // No table import touches the master key, even on type 2, where the master key is refused
        // as a table key.
        EXPECT_EQ(result.model.masterKey, base.masterKey) << c.name;
    }
}

// Merge changes the rows the file names; Replace empties the others too. The change counts
// rows, and keys the table gains or loses: a key that only moves is neither.
TEST(TableCsv, MergeOrReplaceAndWhatEachChanges) {
    const TypeCase t0{0, false};
    const std::string h = headerOf(0, false);
    struct Case {
        const char* name;
        std::string csv;
        TableImportMode mode;
        int rowsChanged, keysAdded, keysRemoved;
        std::vector<std::pair<int, KeyCode>> keys;
    };
    // The base is type 0 with 12 34 56 in row 0, and C1 C2 C3 with code 5555 in row 5. Replacing
    // with row 7 alone changes rows 0, 5 and 7, adds 65 43 21 and removes two keys. Moving 12 34
    // 56 to key 2 of row 7 (slot 43) changes two rows but adds and removes nothing. Changing row
    // 5's key adds one and removes one.
    const Case cases[] = {
        {"merge one row",
         h + "7,4321,654321,,,,,\r\n",
         TableImportMode::Merge,
         1,
         1,
         0,
         {{1, kB}, {30, kC}, {42, kD}}},
        {"replace with one row",
         h + "7,4321,654321,,,,,\r\n",
         TableImportMode::Replace,
         3,
         1,
         2,
         {{42, kD}}},
        {"a key moves",
         h + "0,,,,,,,\r\n7,,,123456,,,,\r\n",
         TableImportMode::Merge,
         2,
         0,
         0,
         {{30, kC}, {43, kB}}},
        {"a key replaced",
         h + "5,5555,654321,,,,,\r\n",
         TableImportMode::Merge,
         1,
         1,
         1,
         {{1, kB}, {30, kD}}},
        {"the same table",
         exportTableCsv(importBase(t0), 0, false, 1),
         TableImportMode::Merge,
         0,
         0,
         0,
         {{1, kB}, {30, kC}}},
        {"the header alone replaces with an empty table", h, TableImportMode::Replace, 2, 0, 2, {}},
    };
    for (const Case& c : cases) {
        // importBase is built anew for each case, so every case starts from the same model.
        const TableImport result = importInto(importBase(t0), t0, c.csv, c.mode);
        EXPECT_EQ(result.refusedCount, 0) << c.name << ": " << firstRefusal(result);
        EXPECT_EQ(result.change.rowsChanged, c.rowsChanged) << c.name;
        EXPECT_EQ(result.change.keysAdded, c.keysAdded) << c.name;
        EXPECT_EQ(result.change.keysRemoved, c.keysRemoved) << c.name;
        std::vector<std::pair<int, KeyCode>> stored;
        for (int slot = 0; slot < kKeySlots; ++slot)
            if (!result.model.keys[slot].isEmpty())
                stored.push_back({slot, result.model.keys[slot]});
        EXPECT_EQ(stored, c.keys) << c.name;
    }
}

TEST(TableCsv, KeepsTheCountsAsTheTablesKeysDo) {
    // Slot 0 holds AB CD EF and the count is 1. The line keeps that key but as key 3 (slot 2) and
    // adds 12 34 56 as key 2. So the key count follows to 2, the code count becomes 1 and slot 0
    // is emptied.
    ControllerModel model = programStartModel();
    resetModel(model, 0);
    model.keys[0] = kA;
    model.keyCount = 1;
    const std::string csv = headerOf(0, false) + "0,1234,,123456,ABCDEF,,,\r\n";
    const TableImport result = importInto(model, {0, false}, csv);
    ASSERT_EQ(result.refusedCount, 0);
    EXPECT_EQ(result.model.keyCount, 2);
    EXPECT_EQ(result.model.codeCount, 1);
    EXPECT_EQ(result.model.individualCodes[0], 0x1234);
    EXPECT_EQ(result.model.keys[1], kB);
    EXPECT_EQ(result.model.keys[2], kA);
    EXPECT_TRUE(result.model.keys[0].isEmpty());
}

// A thousand bad lines keep twenty reasons; the rest are counted.
TEST(TableCsv, KeepsTheFirstRefusalsAndCountsTheRest) {
    std::string csv = headerOf(0, false) + "0,,123456,123456,,,,\r\n";
    for (int i = 0; i < 1000; ++i)
        csv += "x,,,,,,,\r\n";
    const TableImport result = importInto(importBase({0, false}), {0, false}, csv);
    EXPECT_EQ(result.refusedCount, 1001);
    ASSERT_EQ(result.refused.size(), kRefusedLinesKept);
    // The placement's refusal of line 2 comes first, the file order kept.
    for (std::size_t i = 0; i < kRefusedLinesKept; ++i)
        EXPECT_EQ(result.refused[i].line, static_cast<int>(i) + 2);
}

// What a refusal quotes from the file cannot steer a terminal: control characters, C1
// controls, direction overrides and bytes that are no UTF-8 come out as \xNN, and a long cell
// is cut.
TEST(TableCsv, RefusalsQuoteTheFileWithItsControlCharactersEscaped) {
    // Each cell goes into key 1 of row 0 of a file without a header. None is six hex digits, so
    // each gives one refusal quoting the cell. ESC, NUL, a quoted CR LF, a two-byte C1 control, a
    // direction override and invalid UTF-8 are all written as \xNN. A backslash is written as \xNN
    // too, so a quoted \x sequence cannot come from the file itself. Cyrillic stays as it is, and
    // 1000 A's are cut to 40 and an ellipsis.
    const std::pair<std::string, std::string> cases[] = {
        {"\x1B[2J", "\\x1B[2J"},
        {std::string("A\0B", 3), "A\\x00B"},
        {"\"A\r\nB\"", "A\\x0D\\x0AB"},
        {"\xC2\x9B"
         "31m",
         "\\xC2\\x9B31m"},
        {"\xE2\x80\xAE"
         "FEDCBA",
         "\\xE2\\x80\\xAEFEDCBA"},
        {"\xFF\xC3", "\\xFF\\xC3"},
        {"a\\b", "a\\x5Cb"},
        {"ключ", "ключ"},
        {std::string(1000, 'A'), std::string(40, 'A') + "…"},
    };
    for (const auto& [cell, quoted] : cases) {
        const std::string csv = "0,," + cell + ",,,,,\r\n";
        const TableImport result = importInto(importBase({0, false}), {0, false}, csv);
        ASSERT_EQ(result.refused.size(), 1u) << quoted;
        EXPECT_EQ(result.refused[0].reason.english,
                  "the key '" + quoted + "' is not six hexadecimal digits");
        EXPECT_NE(result.refused[0].reason.russian.find("'" + quoted + "'"), std::string::npos);
    }
    // The row number cell is quoted the same way when the table has no row of that label.
    const TableImport label =
        importInto(importBase({0, false}), {0, false}, "\x07\x1B]0;x,,,,,,,\r\n");
    ASSERT_EQ(label.refused.size(), 1u);
    EXPECT_EQ(label.refused[0].reason.english, "the table has no row \\x07\\x1B]0;x");
}

// ---- diff -----------------------------------------------------------------------------------

struct DiffCase {
    const char* name;
    ControllerType type;
    // change alters a copy of the model, and check inspects the diff of the original against that
    // copy.
    std::function<void(ControllerModel&)> change;
    std::function<void(const ModelDiff&)> check;
};

TEST(ModelDiff, ReportsEachDifferenceInThePagesWords) {
    // Each case starts from its type's reset model with 12 34 56 in slot 0. On type 0 slots run
    // six to a row, so slot 13 lies in row 2 and slot 3 is key 4 of row 0. A key that only changes
    // place in its row is reported as moved, not as added and removed.
    const DiffCase cases[] = {
        {"equal", 0, [](ControllerModel&) {}, [](const ModelDiff& d) { EXPECT_TRUE(d.equal()); }},
        {"key added", 0, [](ControllerModel& m) { m.keys[13] = kA; },
         [](const ModelDiff& d) {
             ASSERT_EQ(d.groups.size(), 1u);
             EXPECT_EQ(d.groups[0].rowLabel, "2");
             EXPECT_EQ(d.groups[0].added, std::vector<std::string>{"AB CD EF"});
             EXPECT_TRUE(d.stored.empty());
         }},
        {"key removed and another added", 0, [](ControllerModel& m) { m.keys[0] = kA; },
         [](const ModelDiff& d) {
             ASSERT_EQ(d.groups.size(), 1u);
             EXPECT_EQ(d.groups[0].removed, std::vector<std::string>{"12 34 56"});
             EXPECT_EQ(d.groups[0].added, std::vector<std::string>{"AB CD EF"});
         }},
        {"key moved in its apartment", 0,
         [](ControllerModel& m) {
             m.keys[0].clear();
             m.keys[3] = kB;
         },
         [](const ModelDiff& d) {
             ASSERT_EQ(d.groups.size(), 1u);
             ASSERT_EQ(d.groups[0].moved.size(), 1u);
             EXPECT_EQ(d.groups[0].moved[0].from.english, "key 1");
             EXPECT_EQ(d.groups[0].moved[0].to.russian, "ключ 4");
             EXPECT_TRUE(d.groups[0].added.empty());
         }},
        {"code changed", 0, [](ControllerModel& m) { m.individualCodes[99] = 0x4321; },
         [](const ModelDiff& d) {
             ASSERT_EQ(d.groups.size(), 1u);
             EXPECT_EQ(d.groups[0].rowLabel, "99");
             ASSERT_TRUE(d.groups[0].code);
             EXPECT_EQ(d.groups[0].code->before, "FFFF");
             EXPECT_EQ(d.groups[0].code->after, "4321");
         }},
        {"password", 0, [](ControllerModel& m) { m.systemPassword = 0x1111; },
         [](const ModelDiff& d) {
             ASSERT_EQ(d.fields.size(), 1u);
             EXPECT_EQ(d.fields[0].control, "MaskEdit2");
             EXPECT_EQ(d.fields[0].label.english, "system password");
             EXPECT_TRUE(d.stored.empty());
         }},
        {"option bit", 0, [](ControllerModel& m) { m.configFlags ^= 0x40; },
         [](const ModelDiff& d) {
             ASSERT_EQ(d.options.size(), 1u);
             EXPECT_EQ(d.options[0].control, "CB2");
             EXPECT_NE(d.options[0].captionBefore.english, d.options[0].captionAfter.english);
             EXPECT_TRUE(d.stored.empty());
         }},
        {"a bit no box shows", 1, [](ControllerModel& m) { m.configFlags ^= 0x80; },
         [](const ModelDiff& d) {
             ASSERT_EQ(d.stored.size(), 1u);
             EXPECT_EQ(d.stored[0].name, "configFlags bit 7");
         }},
        {"a slot past the page", 0, [](ControllerModel& m) { m.keys[700] = kA; },
         [](const ModelDiff& d) {
             EXPECT_TRUE(d.groups.empty());
             ASSERT_EQ(d.stored.size(), 1u);
             EXPECT_EQ(d.stored[0].name, "keys[700]");
         }},
        {"a field the page does not show", 0, [](ControllerModel& m) { m.volumeLevel ^= 0x10; },
         [](const ModelDiff& d) {
             ASSERT_EQ(d.stored.size(), 1u);
             EXPECT_EQ(d.stored[0].name, "volumeLevel");
         }},
        {"ZEB-66 apartment bytes", 4, [](ControllerModel& m) { m.apartmentBytes[3] ^= 1; },
         [](const ModelDiff& d) {
             ASSERT_EQ(d.stored.size(), 1u);
             EXPECT_EQ(d.stored[0].name, "apartmentBytes[3]");
         }},
        {"key list as one group", 2,
         [](ControllerModel& m) {
             m.keys[0].clear();
             m.keys[12] = kB;
         },
         [](const ModelDiff& d) {
             ASSERT_EQ(d.groups.size(), 1u);
             EXPECT_EQ(d.groups[0].row, 0);
             ASSERT_EQ(d.groups[0].moved.size(), 1u);
             EXPECT_EQ(d.groups[0].moved[0].from.english, "key 1");
             EXPECT_EQ(d.groups[0].moved[0].to.english, "key 13");
         }},
        {"counters alone", 0, [](ControllerModel& m) { m.keyCount += 3; },
         [](const ModelDiff& d) { EXPECT_TRUE(d.equal()); }},
    };
    // Fields and option boxes the page shows are named by their control. Bits without a box, slots
    // past the page and fields the page lacks fall into stored, named by the record field. On the
    // type 2 key list the whole list is one group, so slot 12 is key 13. Counters alone are no
    // difference. SCOPED_TRACE names the case in every failure, including failures inside the
    // check lambdas.
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerModel before = programStartModel();
        resetModel(before, c.type);
        before.keys[0] = kB;
        ControllerModel after = before;
        c.change(after);
        c.check(diffModels(before, c.type, after, c.type));
    }
}

TEST(ModelDiff, AnotherTypeIsADifference) {
    // The records differ only in the stored type name. The diff reports the name change and, as
    // the keys match, no key group.
    ControllerModel a = programStartModel();
    resetModel(a, 0);
    ControllerModel b = a;
    setTypeName(b, typeListText(8));
    const ModelDiff diff = diffModels(a, 0, b, 8);
    ASSERT_TRUE(diff.typeName);
    EXPECT_EQ(diff.typeName->after, "TB7");
    EXPECT_TRUE(diff.groups.empty());
}

} // namespace
} // namespace okran
