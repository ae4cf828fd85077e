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

struct TypeCase {
    ControllerType type;
    bool ds1995;
};

const TypeCase kTypes[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {5, false},
                           {5, true},  {6, false}, {7, false}, {8, false}, {9, false}};

std::string nameOf(const TypeCase& c) {
    return std::string(typeListText(c.type)) + (c.ds1995 ? " (DS1995)" : "");
}

KeyCode keyNumber(int n) {
    return KeyCode::fromMemory(static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                               0x5A);
}

KeyTable mainTable(const TypeCase& c) {
    return *placementTable(c.type, c.ds1995);
}

// A model of the type with keys in the first, a middle and the last cell of its key table,
// a second key in the first row, and codes in the first and last row that hold one.
struct Fixture {
    ControllerModel model;
    std::vector<std::pair<CellPos, KeyCode>> keys;
};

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
    if (shape.codeColumn) {
        f.model.individualCodes[0] = 0x1234;
        f.model.individualCodes[shape.codeRows - 1] = 0x0907;
    }
    return f;
}

std::vector<KeyCode> tableKeys(const ControllerModel& model, KeyTable table) {
    const KeyTableShape& shape = shapeOf(table);
    std::vector<KeyCode> keys;
    for (int slot = 0; slot < shape.rows * shape.keyColumns; ++slot)
        keys.push_back(slotKey(model, shape.store, slot));
    return keys;
}

std::vector<DigitWord> codes(const ControllerModel& model) {
    return {std::begin(model.individualCodes), std::end(model.individualCodes)};
}

// ---- find -----------------------------------------------------------------------------------

TEST(FindKey, NamesTheCellOfEveryStoredKeyOnEveryTypesPage) {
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
        EXPECT_TRUE(findKey(f.model, c.type, c.ds1995, keyNumber(0x999)).empty()) << nameOf(c);
    }
}

TEST(FindKey, MasterGuardAndOffPageSlots) {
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

TEST(TableCsv, ExportThenImportGivesBackTheKeysAndCodesOfEveryType) {
    for (const TypeCase& c : kTypes) {
        for (const int language : {0, 1}) {
            const Fixture f = fixtureFor(c);
            const std::string csv = exportTableCsv(f.model, c.type, c.ds1995, language);
            ASSERT_FALSE(csv.empty()) << nameOf(c);

            // Into a new controller of the type, and over the model itself.
            ControllerModel fresh = programStartModel();
            resetModel(fresh, c.type);
            for (ControllerModel* target : {&fresh}) {
                const TableImport result = importTableCsv(csv, *target, c.type, c.ds1995, false);
                EXPECT_TRUE(result.refused.empty())
                    << nameOf(c) << ": line " << result.refused.at(0).line << " "
                    << result.refused.at(0).reason.english;
                EXPECT_EQ(tableKeys(*target, mainTable(c)), tableKeys(f.model, mainTable(c)))
                    << nameOf(c);
                EXPECT_EQ(codes(*target), codes(f.model)) << nameOf(c);
            }
            ControllerModel same = f.model;
            EXPECT_TRUE(importTableCsv(csv, same, c.type, c.ds1995, false).refused.empty());
            EXPECT_EQ(tableKeys(same, mainTable(c)), tableKeys(f.model, mainTable(c)));
        }
    }
}

TEST(TableCsv, ExportWritesThePagesHeaderAndEveryRow) {
    ControllerModel model = programStartModel();
    resetModel(model, 0);
    model.keys[7] = KeyCode::fromMemory(0xEF, 0xCD, 0xAB);
    const std::string csv = exportTableCsv(model, 0, false, 1);
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1),
              "N ap.,ind. code,key 1,key 2,key 3,key 4,key 5,key 6\r\n");
    EXPECT_NE(csv.find("\r\n1,FFFF,FF FF FF,AB CD EF,FF FF FF,"), std::string::npos);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 101);
    const std::string russian = exportTableCsv(model, 0, false, 0);
    EXPECT_EQ(russian.rfind("№ кв.,инд. код,ключ 1,", 0), 0u);
}

constexpr const char* kHeader16 = "N ap.,ind. code,key 1,key 2,key 3,key 4,key 5,key 6\r\n";

struct ImportCase {
    const char* name;
    ControllerType type;
    bool ds1995;
    std::string csv;
    std::vector<int> refusedLines;
    // with --skip-bad: the slots and keys the good lines leave
    std::vector<std::pair<int, KeyCode>> keys;
};

const KeyCode kA = KeyCode::fromMemory(0xEF, 0xCD, 0xAB); // AB CD EF
const KeyCode kB = KeyCode::fromMemory(0x56, 0x34, 0x12); // 12 34 56

TEST(TableCsv, RefusesEachBadLineByItsNumberAndWritesNothing) {
    const std::string h = kHeader16;
    const ImportCase cases[] = {
        {"good lines",
         0,
         false,
         h + "0,,ABCDEF,,,,,\r\n5,1234,,123456,,,,\r\n",
         {},
         {{0, kA}, {31, kB}}},
        {"no header", 0, false, "3,,ABCDEF,,,,,\r\n", {}, {{18, kA}}},
        {"duplicate in the file",
         0,
         false,
         h + "0,,ABCDEF,,,,,\r\n1,,,AB CD EF,,,,\r\n2,,123456,,,,,\r\n",
         {3},
         {{0, kA}, {12, kB}}},
        {"duplicate in one line", 0, false, h + "0,,ABCDEF,ABCDEF,,,,\r\n", {2}, {}},
        {"bad hex", 0, false, h + "0,,ABCDEG,,,,,\r\n1,,123456,,,,,\r\n", {2}, {{6, kB}}},
        {"five digits", 0, false, h + "0,,ABCDE,,,,,\r\n", {2}, {}},
        {"too few columns", 0, false, h + "0,,ABCDEF\r\n1,,123456,,,,,\r\n", {2}, {{6, kB}}},
        {"too many columns", 0, false, h + "0,,ABCDEF,,,,,,\r\n", {2}, {}},
        {"header of another table",
         0,
         false,
         "N,key,key,key,key,key\r\n0,,ABCDEF,,,,,\r\n",
         {1},
         {{0, kA}}},
        {"unknown apartment", 0, false, h + "100,,ABCDEF,,,,,\r\nx,,,,,,,\r\n", {2, 3}, {}},
        {"apartment twice", 0, false, h + "4,,ABCDEF,,,,,\r\n4,,123456,,,,,\r\n", {3}, {{24, kA}}},
        {"code of three digits", 0, false, h + "0,123,ABCDEF,,,,,\r\n", {2}, {}},
        {"code with a letter", 0, false, h + "0,12A4,,,,,,\r\n", {2}, {}},
        {"unclosed quote", 0, false, h + "0,,ABCDEF,,,,,\r\n\"1,,,,,,,\r\n", {3}, {{0, kA}}},
        {"empty file", 0, false, "", {1}, {}},
        {"key list: the master key is refused",
         2,
         false,
         "N,key,key,key,key,key\r\n1,,,ABCDEF,,\r\n6,123456,,,,\r\n",
         {2},
         {{5, kB}}},
        {"key list row is named by its first key",
         2,
         false,
         "N,key,key,key,key,key\r\n2,ABCDEF,,,,\r\n",
         {2},
         {}},
        {"TD8 rows without a number follow the last",
         5,
         false,
         "x,y,k1,k2,k3,k4,k5,k6\r\n199,,,,,,,ABCDEF\r\n,,123456,,,,,\r\n",
         {},
         {{1199, kA}, {1200, kB}}},
        {"TD8 row without a number holds no code",
         5,
         false,
         "x,y,k1,k2,k3,k4,k5,k6\r\n199,,,,,,,\r\n,1234,123456,,,,,\r\n",
         {3},
         {}},
        {"no number and nothing to follow",
         5,
         false,
         "x,y,k1,k2,k3,k4,k5,k6\r\n,,123456,,,,,\r\n",
         {2},
         {}},
        {"ZEB-52R keys 7-12 lie 600 slots on",
         6,
         false,
         "a,b,1,2,3,4,5,6,7,8,9,10,11,12\r\n0,,,,,,,,ABCDEF,,,,,\r\n",
         {},
         {{600, kA}}},
    };
    for (const ImportCase& c : cases) {
        ControllerModel base = programStartModel();
        resetModel(base, c.type);
        if (c.type == 2) base.masterKey = kA;
        // A key stored before the import is emptied with the table.
        base.keys[1] = kB;
        ControllerModel model = base;
        const TableImport strict = importTableCsv(c.csv, model, c.type, c.ds1995, false);
        std::vector<int> lines;
        for (const RefusedLine& refused : strict.refused)
            lines.push_back(refused.line);
        EXPECT_EQ(lines, c.refusedLines) << c.name;
        if (!c.refusedLines.empty()) {
            EXPECT_EQ(model, base) << c.name;
            for (const RefusedLine& refused : strict.refused) {
                EXPECT_FALSE(refused.reason.english.empty()) << c.name;
                EXPECT_FALSE(refused.reason.russian.empty()) << c.name;
            }
        }

        ControllerModel lenient = base;
        importTableCsv(c.csv, lenient, c.type, c.ds1995, true);
        if (c.name == std::string("empty file")) {
            EXPECT_EQ(lenient, base) << c.name; // nothing to take
            continue;
        }
        std::vector<std::pair<int, KeyCode>> stored;
        for (int slot = 0; slot < kKeySlots; ++slot)
            if (!lenient.keys[slot].isEmpty()) stored.push_back({slot, lenient.keys[slot]});
        EXPECT_EQ(stored, c.keys) << c.name;
    }
}

TEST(TableCsv, KeepsTheCountsAsTheTablesKeysDo) {
    ControllerModel model = programStartModel();
    resetModel(model, 0);
    model.keys[0] = kA;
    model.keyCount = 1;
    const std::string csv = std::string(kHeader16) + "0,1234,,123456,ABCDEF,,,\r\n";
    ASSERT_TRUE(importTableCsv(csv, model, 0, false, false).refused.empty());
    EXPECT_EQ(model.keyCount, 2);
    EXPECT_EQ(model.individualCodes[0], 0x1234);
    EXPECT_EQ(model.keys[1], kB);
    EXPECT_EQ(model.keys[2], kA);
    EXPECT_TRUE(model.keys[0].isEmpty());
}

// ---- diff -----------------------------------------------------------------------------------

struct DiffCase {
    const char* name;
    ControllerType type;
    std::function<void(ControllerModel&)> change;
    std::function<void(const ModelDiff&)> check;
};

TEST(ModelDiff, ReportsEachDifferenceInThePagesWords) {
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
