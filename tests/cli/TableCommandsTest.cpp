// okran find, diff, export and import, run as the real binary over data files and images.
#include "RunOkran.h"
#include "TempDir.h"

#include "DataFile.h"
#include "FileIo.h"
#include "Layouts.h"
#include "tables/TableCsv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace okran {
namespace {

using Args = std::vector<std::string>;

const KeyCode kA = KeyCode::fromMemory(0xEF, 0xCD, 0xAB); // AB CD EF
const KeyCode kB = KeyCode::fromMemory(0x56, 0x34, 0x12); // 12 34 56

// run sets LANG to C.UTF-8 unless told otherwise, so messages are English unless a test asks for
// ru_RU.UTF-8.
class TableCommands : public ::testing::Test {
protected:
    test::TempDir dir;

    test::RunResult run(const Args& args, const char* lang = "C.UTF-8") {
        return test::runOkran(args, dir.path().string(), {{"LANG", lang}});
    }
    std::string path(const std::string& name) const { return dir.file(name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
    void writeModel(const std::string& name, const ControllerModel& model) {
        ASSERT_TRUE(saveDataFile(path(name), model));
    }
    void writeText(const std::string& name, const std::string& text) {
        // writeFileReplacing returns an error message, and the empty string on success.
        ASSERT_EQ(writeFileReplacing(path(name), reinterpret_cast<const std::uint8_t*>(text.data()),
                                     text.size()),
                  "");
    }
    std::string readText(const std::string& name) const {
        // The read's ok flag is not checked here; callers compare the text directly.
        const auto bytes = readFileStart(path(name), 1 << 20).bytes;
        return {bytes.begin(), bytes.end()};
    }
    ControllerModel readModel(const std::string& name) {
        ControllerModel model = programStartModel();
        EXPECT_TRUE(loadDataFile(path(name), model)) << name;
        return model;
    }
};

// A program-start model reset to the given type, with no keys or codes added.
ControllerModel modelOf(ControllerType type) {
    ControllerModel model = programStartModel();
    resetModel(model, type);
    return model;
}

TEST_F(TableCommands, FindListsEveryPlaceAndExitsOneWhenNowhere) {
    ControllerModel house = modelOf(0);
    // For type 0, slot = apartment × 6 + key − 1, as the expected lines show: apartment 2, key 2
    // is 2 × 6 + 1 = 13.
    house.keys[13] = kA; // apartment 2, key 2
    writeModel("house.okr", house);
    ControllerModel list = modelOf(2);
    list.masterKey = kA;
    writeModel("list.okr", list);
    ControllerModel zeb66 = modelOf(4);
    zeb66.keys[6] = kA; // apartment 1, key 1
    // The key goes into a chip image of type 4 rather than a data file, so find must decode the
    // image through --type.
    const ChipImage image = *saveImage(4, ChipKind::C24C64, zeb66);
    ASSERT_EQ(writeFileReplacing(path("zeb66.bin"), image), "");
    writeModel("other.okr", modelOf(3));
    ControllerModel zeb64 = modelOf(3);
    // Slot 1199 exists only on the larger chip, so finding it proves find picked the chip from the
    // image's size.
    zeb64.keys[1199] = kA; // apartment 40, key 30: on the 24C64 only
    ASSERT_EQ(writeFileReplacing(path("zeb64.bin"), *saveImage(3, ChipKind::C24C64, zeb64)), "");

    struct Case {
        const char* name;
        Args args;
        int exitCode;
        std::string out;
    };
    // Matches are printed in the order the files were given, and a file without the key prints
    // nothing. Exit 0 means found somewhere, 1 found nowhere, and 2 is a usage error: a wrong
    // digit count, FFFFFF, an image without --type, no file, or an unknown reader.
    const Case cases[] = {
        {"page order",
         {"find", "ABCDEF", "house.okr", "other.okr", "list.okr"},
         0,
         "house.okr: SGrid1, N ap. 2, key 2, keys[13]\nlist.okr: Edit2 \"Master-key\"\n"},
        {"pairs and lower case",
         {"find", "ab cd ef", "house.okr"},
         0,
         "house.okr: SGrid1, N ap. 2, key 2, keys[13]\n"},
        {"the RFID reader's order, most significant byte first as the page shows",
         {"find", "--reader", "rfid", "ABCDEF", "house.okr"},
         0,
         "house.okr: SGrid1, N ap. 2, key 2, keys[13]\n"},
        {"the Touch Memory reader's order, least significant byte first",
         {"find", "--reader", "tm", "EFCDAB", "house.okr"},
         0,
         "house.okr: SGrid1, N ap. 2, key 2, keys[13]\n"},
        {"the page's digits in the Touch Memory reader's order",
         {"find", "--reader", "tm", "ABCDEF", "house.okr"},
         1,
         ""},
        {"the page's digits reversed", {"find", "EF CD AB", "house.okr"}, 1, ""},
        {"an image decoded as its type",
         {"find", "--type", "4", "ABCDEF", "zeb66.bin"},
         0,
         "zeb66.bin: SGrid4, N ap. 1, key 1, keys[6]\n"},
        {"a ZEB-64 image of its 24C64, told by its size",
         {"find", "--type", "3", "ABCDEF", "zeb64.bin"},
         0,
         "zeb64.bin: SGrid5, N ap. 40, key 30, keys[1199]\n"},
        {"nowhere", {"find", "123456", "house.okr", "list.okr"}, 1, ""},
        {"a missing file among others",
         {"find", "ABCDEF", "gone.okr", "house.okr"},
         0,
         "house.okr: SGrid1, N ap. 2, key 2, keys[13]\n"},
        {"five digits", {"find", "ABCDE", "house.okr"}, 2, ""},
        {"the empty key", {"find", "FFFFFF", "house.okr"}, 2, ""},
        {"an image without its type", {"find", "ABCDEF", "zeb66.bin"}, 2, ""},
        {"no file", {"find", "ABCDEF"}, 2, ""},
        {"another reader", {"find", "--reader", "ir", "ABCDEF", "house.okr"}, 2, ""},
    };
    for (const Case& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.err;
        EXPECT_EQ(result.out, c.out) << c.name;
    }
    // A missing file is reported by name on stderr, but the exit stays 0 when another file holds
    // the key.
    EXPECT_NE(run({"find", "ABCDEF", "gone.okr", "house.okr"}).err.find("gone.okr"),
              std::string::npos);
    // A key not found as typed whose reversed bytes are stored: okran says where.
    const std::string reversed =
        "okran: found with its bytes reversed: AB CD EF, house.okr: SGrid1, N ap. 2, key 2, "
        "keys[13]\n";
    // Both the Touch Memory search with the page's digits and the plain search with reversed
    // digits give the same hint, which shows the bytes as the page does.
    EXPECT_EQ(run({"find", "--reader", "tm", "ABCDEF", "house.okr"}).err, reversed);
    EXPECT_EQ(run({"find", "EFCDAB", "house.okr"}).err, reversed);
    // The not-found message repeats the key as it was typed.
    EXPECT_EQ(run({"find", "123456", "house.okr"}).err,
              "okran: the key 123456 is in none of the files\n");
}

TEST_F(TableCommands, FindSpeaksRussianUnderARussianLocale) {
    ControllerModel house = modelOf(0);
    house.keys[13] = kA;
    writeModel("house.okr", house);
    // Under the Russian locale only the labels change; the file name, grid name and slot index
    // stay as they are.
    EXPECT_EQ(run({"find", "ABCDEF", "house.okr"}, "ru_RU.UTF-8").out,
              "house.okr: SGrid1, № кв. 2, ключ 2, keys[13]\n");
    EXPECT_EQ(run({"find", "EFCDAB", "house.okr"}, "ru_RU.UTF-8").err,
              "okran: найден с обратным порядком байтов: AB CD EF, house.okr: SGrid1, № кв. 2, "
              "ключ 2, keys[13]\n");
}

// A key that no file holds is said so on standard error, after the files that could not be
// read, in the user's language.
TEST_F(TableCommands, FindSaysWhenNoFileHoldsTheKey) {
    writeModel("house.okr", modelOf(0));
    struct Case {
        const char* lang;
        Args args;
        std::string err;
    };
    // The key is echoed exactly as typed (lower case with spaces stays so), and the open error for
    // gone.okr comes before the not-found line.
    const Case cases[] = {
        {"C.UTF-8",
         {"find", "ab cd ef", "house.okr"},
         "okran: the key ab cd ef is in none of the files\n"},
        {"ru_RU.UTF-8",
         {"find", "ABCDEF", "house.okr"},
         "okran: ключа ABCDEF нет ни в одном из файлов\n"},
        {"C.UTF-8",
         {"find", "ABCDEF", "gone.okr", "house.okr"},
         "okran: gone.okr: Error: cannot open the file (No such file or directory)\n"
         "okran: the key ABCDEF is in none of the files\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        const auto result = run(c.args, c.lang);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
}

TEST_F(TableCommands, DiffExitsZeroWhenEqualAndOneWithTheDifferences) {
    ControllerModel before = modelOf(0);
    before.keys[0] = kB;
    writeModel("before.okr", before);
    writeModel("same.okr", before);
    // after differs from before in four places: key slot 0, apartment 0's code, one configFlags
    // bit toggled by ^=, and the service password.
    ControllerModel after = before;
    after.keys[0] = kA;
    after.individualCodes[0] = 0x1234;
    after.configFlags ^= 0x40;
    after.servicePassword = 0x1111;
    writeModel("after.okr", after);
    // The same two models saved as type 0 chip images must give the same diff as the data files.
    ASSERT_EQ(writeFileReplacing(path("before.bin"), *saveImage(0, ChipKind::C24C16, before)), "");
    ASSERT_EQ(writeFileReplacing(path("after.bin"), *saveImage(0, ChipKind::C24C16, after)), "");

    const auto equal = run({"diff", "before.okr", "same.okr"});
    EXPECT_EQ(equal.exitCode, 0) << equal.err;
    // Equal files print nothing at all.
    EXPECT_EQ(equal.out, "");

    const auto text = run({"diff", "before.okr", "after.okr"});
    EXPECT_EQ(text.exitCode, 1) << text.err;
    // The expected order is password, checkbox, code, then the removed key before the added one.
    EXPECT_EQ(text.out, "MaskEdit1 \"service password\": 5807 -> 1111\n"
                        "CB2: [ ] lock type - ML -> [x] lock type - EL\n"
                        "SGrid1, N ap. 0: code FFFF -> 1234\n"
                        "SGrid1, N ap. 0: - 12 34 56\n"
                        "SGrid1, N ap. 0: + AB CD EF\n");

    const auto images = run({"diff", "--type", "0", "before.bin", "after.bin"});
    EXPECT_EQ(images.exitCode, 1) << images.err;
    EXPECT_EQ(images.out, text.out);

    const auto json = run({"diff", "--json", "before.okr", "after.okr"});
    EXPECT_EQ(json.exitCode, 1);
    // The JSON form carries an "equal" field and lists of added and removed keys.
    EXPECT_NE(json.out.find("\"equal\": false"), std::string::npos);
    EXPECT_NE(json.out.find("\"added\": [\"AB CD EF\"], \"removed\": [\"12 34 56\"]"),
              std::string::npos)
        << json.out;
    EXPECT_NE(run({"diff", "--json", "before.okr", "same.okr"}).out.find("\"equal\": true"),
              std::string::npos);
    // A single file is a usage error (exit 2). A missing second file exits 1, the same code as
    // files that differ.
    EXPECT_EQ(run({"diff", "before.okr"}).exitCode, 2);
    EXPECT_EQ(run({"diff", "before.okr", "gone.okr"}).exitCode, 1);
}

TEST_F(TableCommands, ExportThenImportGivesBackTheTable) {
    ControllerModel model = modelOf(6);
    model.keys[0] = kA;
    model.keys[1805] = kB;
    model.individualCodes[150] = 0x0042;
    writeModel("zeb52r.okr", model);
    ASSERT_EQ(run({"export", "--csv", "zeb52r.okr", "table.csv"}).exitCode, 0);
    // rfind(prefix, 0) == 0 tests that the text starts with prefix.
    EXPECT_EQ(readText("table.csv").rfind("N ap.,ind. code,key 1,", 0), 0u);
    writeModel("blank.okr", modelOf(6));
    // import takes the CSV, a base model and an output file; the base here is blank, so every key
    // and code in the result came from the table.
    const auto result = run({"import", "--csv", "table.csv", "blank.okr", "filled.okr"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const ControllerModel filled = readModel("filled.okr");
    EXPECT_EQ(filled.keys[0], kA);
    EXPECT_EQ(filled.keys[1805], kB);
    EXPECT_EQ(filled.individualCodes[150], 0x0042);

    EXPECT_EQ(run({"export", "--csv", "--lang", "ru", "zeb52r.okr", "ru.csv"}).exitCode, 0);
    EXPECT_EQ(readText("ru.csv").rfind("№ кв.,инд. код,", 0), 0u);
}

TEST_F(TableCommands, ImportWritesNothingWhenALineIsRefusedUnlessToldToSkipIt) {
    writeModel("blank.okr", modelOf(0));
    writeText("in.csv", "N ap.,ind. code,key 1,key 2,key 3,key 4,key 5,key 6\r\n"
                        "0,1234,ABCDEF,,,,,\r\n"
                        "1,,AB CD EF,,,,,\r\n"
                        "2,,12345G,,,,,\r\n"
                        "3,,123456,,,\r\n"
                        "4,,123456,,,,,\r\n");
    const auto refused = run({"import", "--csv", "in.csv", "blank.okr", "out.okr"});
    // Any refused line makes the whole import exit 1 and write nothing.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_FALSE(exists("out.okr"));
    EXPECT_NE(refused.err.find("in.csv:3: the key AB CD EF is stored already"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("in.csv:4: "), std::string::npos);
    EXPECT_NE(refused.err.find("in.csv:5: the line has 6 cells; the table has 8 columns"),
              std::string::npos);
    // Valid lines are not mentioned.
    EXPECT_EQ(refused.err.find("in.csv:6"), std::string::npos);

    const auto skipped = run({"import", "--csv", "--skip-bad", "in.csv", "blank.okr", "out.okr"});
    EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
    // With --skip-bad the refusals are still reported, but the valid lines are applied.
    EXPECT_NE(skipped.err.find("in.csv:3:"), std::string::npos);
    const ControllerModel out = readModel("out.okr");
    EXPECT_EQ(out.keys[0], kA);
    EXPECT_EQ(out.keys[24], kB);
    EXPECT_TRUE(out.keys[6].isEmpty());
    EXPECT_EQ(out.individualCodes[0], 0x1234);

    writeText("empty.csv", "");
    // An empty CSV is a failure and writes nothing. Leaving out --csv is a usage error (2), and a
    // missing CSV is a failure (1).
    EXPECT_EQ(run({"import", "--csv", "empty.csv", "blank.okr", "e.okr"}).exitCode, 1);
    EXPECT_FALSE(exists("e.okr"));
    EXPECT_EQ(run({"import", "in.csv", "blank.okr", "e.okr"}).exitCode, 2);
    EXPECT_EQ(run({"import", "--csv", "gone.csv", "blank.okr", "e.okr"}).exitCode, 1);

    ControllerModel unknown = modelOf(0);
    setTypeName(unknown, "no such type");
    writeModel("unknown.okr", unknown);
    // Exporting a model whose type name is unknown fails and writes no CSV.
    EXPECT_EQ(run({"export", "--csv", "unknown.okr", "u.csv"}).exitCode, 1);
    EXPECT_FALSE(exists("u.csv"));
}

// The English export header for a type 0 table: apartment, code and six key columns, 8 cells in
// all.
constexpr const char* kHeader16 = "N ap.,ind. code,key 1,key 2,key 3,key 4,key 5,key 6\r\n";
const KeyCode kC = KeyCode::fromMemory(0xC3, 0xC2, 0xC1); // C1 C2 C3

// A house of type 0: AB CD EF in apartment 0, 12 34 56 and code 3333 in apartment 3.
ControllerModel house() {
    ControllerModel model = modelOf(0);
    model.keys[0] = kA;
    // Slot 18 is apartment 3, key 1 (3 × 6).
    model.keys[18] = kB;
    model.individualCodes[3] = 0x3333;
    return model;
}

// A spreadsheet of one apartment changes that apartment; the others keep their keys and codes
// unless told --replace. A refused line, left out with --skip-bad, leaves its apartment as it was.
TEST_F(TableCommands, ImportChangesOnlyTheRowsTheFileNames) {
    writeModel("house.okr", house());
    // one.csv sets apartment 7: code 4321 and key C1C2C3 in slot 42 (7 × 6).
    writeText("one.csv", std::string(kHeader16) + "7,4321,C1C2C3,,,,,\r\n");
    // In bad.csv the second row has the invalid key XY, so the whole row is refused, and its valid
    // C1C2C4 is not added either.
    writeText("bad.csv", std::string(kHeader16) + "7,4321,C1C2C3,,,,,\r\n3,,C1C2C4,XY,,,,\r\n");
    struct Case {
        const char* name;
        Args args;
        std::string out;
        std::vector<std::pair<int, KeyCode>> keys;
        std::vector<std::pair<int, DigitWord>> codes;
    };
    // Merge changes only row 7. Replace also empties every other row, giving 3 rows changed
    // (apartments 0, 3 and 7) and 2 keys removed, and the code 3333 is gone. Skipping the bad row
    // leaves apartment 3 exactly as it was.
    const Case cases[] = {
        {"merge",
         {"import", "--csv", "one.csv", "house.okr", "out.okr"},
         "rows changed: 1, keys added: 1, keys removed: 0\n",
         {{0, kA}, {18, kB}, {42, kC}},
         {{3, 0x3333}, {7, 0x4321}}},
        {"replace",
         {"import", "--csv", "--replace", "one.csv", "house.okr", "out.okr"},
         "rows changed: 3, keys added: 1, keys removed: 2\n",
         {{42, kC}},
         {{7, 0x4321}}},
        {"a refused line left out",
         {"import", "--csv", "--skip-bad", "bad.csv", "house.okr", "out.okr"},
         "rows changed: 1, keys added: 1, keys removed: 0\n",
         {{0, kA}, {18, kB}, {42, kC}},
         {{3, 0x3333}, {7, 0x4321}}},
    };
    for (const Case& c : cases) {
        const auto result = run(c.args);
        ASSERT_EQ(result.exitCode, 0) << c.name << "\n" << result.err;
        EXPECT_EQ(result.out, c.out) << c.name;
        const ControllerModel out = readModel("out.okr");
        // Every non-empty key slot and every code that is not kEmptyDigitWord is collected, so the
        // comparison also proves no other slot was touched.
        std::vector<std::pair<int, KeyCode>> keys;
        for (int slot = 0; slot < kKeySlots; ++slot)
            if (!out.keys[slot].isEmpty()) keys.push_back({slot, out.keys[slot]});
        EXPECT_EQ(keys, c.keys) << c.name;
        std::vector<std::pair<int, DigitWord>> codes;
        for (int row = 0; row < kCodeSlots; ++row)
            if (out.individualCodes[row] != kEmptyDigitWord)
                codes.push_back({row, out.individualCodes[row]});
        EXPECT_EQ(codes, c.codes) << c.name;
    }
    // The summary line is translated under the Russian locale.
    EXPECT_EQ(
        run({"import", "--csv", "--replace", "one.csv", "house.okr", "ru.okr"}, "ru_RU.UTF-8").out,
        "изменено строк: 3, добавлено ключей: 1, удалено ключей: 2\n");
}

// Only the header the export writes, in either language, is taken as one; any other first
// line is a line of the table, refused by its number when it is no row.
TEST_F(TableCommands, ImportTakesOnlyTheExportsHeaderAsAHeader) {
    writeModel("blank.okr", modelOf(0));
    const std::string row = "5,1234,ABCDEF,,,,,\r\n";
    struct Case {
        const char* name;
        std::string csv;
        int exitCode;
        std::string err;
    };
    // The first line counts as a header only when it equals the English or the Russian export
    // header. Otherwise it is read as a row, and refused either for naming no row or for its cell
    // count.
    const Case cases[] = {
        {"the English header", kHeader16 + row, 0, ""},
        {"the Russian header", "№ кв.,инд. код,ключ 1,ключ 2,ключ 3,ключ 4,ключ 5,ключ 6\r\n" + row,
         0, ""},
        {"no header", row, 0, ""},
        {"a header of one's own", "Apartment,Code,K1,K2,K3,K4,K5,K6\r\n" + row, 1,
         "in.csv:1: the table has no row Apartment\n"},
        {"a line whose number is no number", "x,,123456,,,,,\r\n" + row, 1,
         "in.csv:1: the table has no row x\n"},
        {"another table's header", "N,key,key,key,key,key\r\n" + row, 1,
         "in.csv:1: the line has 6 cells; the table has 8 columns\n"},
    };
    for (const Case& c : cases) {
        writeText("in.csv", c.csv);
        // out.okr is removed before each case, so the exists check reflects this run only.
        std::filesystem::remove(path("out.okr"));
        const auto result = run({"import", "--csv", "in.csv", "blank.okr", "out.okr"});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.err;
        // Only the start of stderr is compared, so a summary line after it is allowed.
        EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.name;
        EXPECT_EQ(exists("out.okr"), c.exitCode == 0) << c.name;
        if (c.exitCode == 0) {
            // Row 5 puts kA into slot 30 (5 × 6), whatever header came before it.
            EXPECT_EQ(readModel("out.okr").keys[30], kA) << c.name;
        }
    }
}

// Every type's table, damaged as a chip or a file can be, goes out and back byte for byte: a
// code whose nibbles are no digits, a key stored twice, slots whose fourth byte is not 0xFF.
// A code a spreadsheet has cut to 123 comes back as 0123.
TEST_F(TableCommands, ExportThenImportIsExactForDamagedModels) {
    struct Form {
        ControllerType type;
        bool ds1995;
    };
    // Every type from 0 to 9, plus type 5 in its --ds1995 form.
    const Form forms[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {5, false},
                          {5, true},  {6, false}, {7, false}, {8, false}, {9, false}};
    for (const Form& form : forms) {
        const std::string name = std::to_string(form.type) + (form.ds1995 ? " DS1995" : "");
        ControllerModel model = modelOf(form.type);
        // Slots 0 and 2 hold the same key, slot 3 has its fourth byte cleared, slot 4 has a fourth
        // byte of 0x44, and codes 0 and 1 hold nibbles that are not decimal digits.
        model.keys[0] = kA;
        model.keys[2] = kA;
        model.keys[3].bytes[3] = 0x00;
        model.keys[4] = KeyCode{{0x11, 0x22, 0x33, 0x44}};
        model.individualCodes[0] = 0x1E10;
        model.individualCodes[1] = 0xA0B0;
        writeModel("damaged.okr", model);
        Args exportArgs{"export", "--csv", "damaged.okr", "table.csv"};
        Args importArgs{"import", "--csv", "table.csv", "damaged.okr", "back.okr"};
        if (form.ds1995) {
            // --ds1995 is placed after "--csv" in both commands, before the file names.
            exportArgs.insert(exportArgs.begin() + 2, "--ds1995");
            importArgs.insert(importArgs.begin() + 2, "--ds1995");
        }
        ASSERT_EQ(run(exportArgs).exitCode, 0) << name;
        const auto back = run(importArgs);
        EXPECT_EQ(back.exitCode, 0) << name << "\n" << back.err;
        // Importing a model's own export must report no change.
        EXPECT_EQ(back.out, "rows changed: 0, keys added: 0, keys removed: 0\n") << name;
        // The saved files are compared byte for byte, which is stricter than comparing model
        // fields.
        EXPECT_EQ(readText("back.okr"), readText("damaged.okr")) << name;
    }

    writeModel("blank.okr", modelOf(0));
    // Short codes are padded with leading zeros, one nibble per digit: "123" becomes 0x0123 and
    // "7" becomes 0x0007.
    writeText("cut.csv", std::string(kHeader16) + "1,123,,,,,,\r\n2,7,,,,,,\r\n");
    ASSERT_EQ(run({"import", "--csv", "cut.csv", "blank.okr", "out.okr"}).exitCode, 0);
    EXPECT_EQ(readModel("out.okr").individualCodes[1], 0x0123);
    EXPECT_EQ(readModel("out.okr").individualCodes[2], 0x0007);
}

// A file of a million bad lines gets the first twenty named and the rest counted; a line of
// sixteen million commas is one refusal.
TEST_F(TableCommands, ImportNamesTheFirstTwentyRefusedLinesAndCountsTheRest) {
    writeModel("blank.okr", modelOf(0));
    std::string lines;
    // Each "x" line has a single cell, so every one of the million lines is refused.
    for (int i = 0; i < 1000000; ++i)
        lines += "x\n";
    writeText("lines.csv", lines);
    const auto many = run({"import", "--csv", "lines.csv", "blank.okr", "out.okr"});
    EXPECT_EQ(many.exitCode, 1);
    std::string expected;
    for (int line = 1; line <= 20; ++line)
        expected += "lines.csv:" + std::to_string(line) +
                    ": the line has 1 cells; the table has 8 columns\n";
    // After the first 20 named lines, the remaining 1000000 − 20 = 999980 are counted in one line,
    // and the total follows.
    expected +=
        "lines.csv: … and 999980 more line(s) refused\n"
        "okran: nothing was written: 1000000 line(s) refused (--skip-bad leaves them out)\n";
    EXPECT_EQ(many.err, expected);
    EXPECT_FALSE(exists("out.okr"));

    // n commas make n + 1 cells. A file of kMaxTableCsvBytes commas is therefore accepted for its
    // size, then refused as a single line.
    writeText("commas.csv", std::string(kMaxTableCsvBytes, ','));
    const auto commas = run({"import", "--csv", "commas.csv", "blank.okr", "out.okr"});
    EXPECT_EQ(commas.exitCode, 1);
    // Only the first line of stderr is checked.
    EXPECT_EQ(commas.err.substr(0, commas.err.find('\n') + 1),
              "commas.csv:1: the line has 16777217 cells; the table has 8 columns\n");
}

// Nothing of the file reaches the terminal raw: escape sequences, NULs, line breaks, C1
// controls and bytes that are no UTF-8 come out as \xNN.
TEST_F(TableCommands, ImportShowsTheFilesControlCharactersEscaped) {
    writeModel("blank.okr", modelOf(0));
    writeText("evil.csv", std::string(kHeader16) + "\x1B]0;title\x07,,,,,,,\r\n" + "1,,A" +
                              std::string(1, '\0') + "B,,,,,\r\n" +
                              "2,,\"AB\r\nCD\",,,,,\r\n"
                              "4,,\xC2\x9B"
                              "2J\xFF,,,,,\r\n");
    const auto result = run({"import", "--csv", "evil.csv", "blank.okr", "out.okr"});
    EXPECT_EQ(result.exitCode, 1);
    // Every byte is escaped separately, including the two bytes of the C1 control, which are valid
    // UTF-8.
    EXPECT_EQ(result.err,
              "evil.csv:2: the table has no row \\x1B]0;title\\x07\n"
              "evil.csv:3: the key 'A\\x00B' is not six hexadecimal digits\n"
              "evil.csv:4: the key 'AB\\x0D\\x0ACD' is not six hexadecimal digits\n"
              "evil.csv:6: the key '\\xC2\\x9B2J\\xFF' is not six hexadecimal digits\n"
              "okran: nothing was written: 4 line(s) refused (--skip-bad leaves them out)\n");
}

} // namespace
} // namespace okran
