// okran find, diff, export and import, run as the real binary over data files and images.
#include "RunOkran.h"
#include "TempDir.h"

#include "DataFile.h"
#include "FileIo.h"
#include "Layouts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace okran {
namespace {

using Args = std::vector<std::string>;

const KeyCode kA = KeyCode::fromMemory(0xEF, 0xCD, 0xAB); // AB CD EF
const KeyCode kB = KeyCode::fromMemory(0x56, 0x34, 0x12); // 12 34 56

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
        ASSERT_EQ(writeFileReplacing(path(name), reinterpret_cast<const std::uint8_t*>(text.data()),
                                     text.size()),
                  "");
    }
    std::string readText(const std::string& name) const {
        const auto bytes = readFileStart(path(name), 1 << 20).bytes;
        return {bytes.begin(), bytes.end()};
    }
    ControllerModel readModel(const std::string& name) {
        ControllerModel model = programStartModel();
        EXPECT_TRUE(loadDataFile(path(name), model)) << name;
        return model;
    }
};

ControllerModel modelOf(ControllerType type) {
    ControllerModel model = programStartModel();
    resetModel(model, type);
    return model;
}

TEST_F(TableCommands, FindListsEveryPlaceAndExitsOneWhenNowhere) {
    ControllerModel house = modelOf(0);
    house.keys[13] = kA; // apartment 2, key 2
    writeModel("house.okr", house);
    ControllerModel list = modelOf(2);
    list.masterKey = kA;
    writeModel("list.okr", list);
    ControllerModel zeb66 = modelOf(4);
    zeb66.keys[6] = kA; // apartment 1, key 1
    const ChipImage image = *saveImage(4, ChipKind::C24C64, zeb66);
    ASSERT_EQ(writeFileReplacing(path("zeb66.bin"), image), "");
    writeModel("other.okr", modelOf(3));
    ControllerModel zeb64 = modelOf(3);
    zeb64.keys[1199] = kA; // apartment 40, key 30: on the 24C64 only
    ASSERT_EQ(writeFileReplacing(path("zeb64.bin"), *saveImage(3, ChipKind::C24C64, zeb64)), "");

    struct Case {
        const char* name;
        Args args;
        int exitCode;
        std::string out;
    };
    const Case cases[] = {
        {"page order",
         {"find", "ABCDEF", "house.okr", "other.okr", "list.okr"},
         0,
         "house.okr: SGrid1, N ap. 2, key 2, keys[13]\nlist.okr: Edit2 \"Master-key\"\n"},
        {"pairs and lower case",
         {"find", "ab cd ef", "house.okr"},
         0,
         "house.okr: SGrid1, N ap. 2, key 2, keys[13]\n"},
        {"the RFID reader's order",
         {"find", "--reader", "rfid", "EFCDAB", "house.okr"},
         0,
         "house.okr: SGrid1, N ap. 2, key 2, keys[13]\n"},
        {"the Touch Memory reader's order",
         {"find", "--reader", "tm", "EFCDAB", "house.okr"},
         1,
         ""},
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
    EXPECT_NE(run({"find", "ABCDEF", "gone.okr", "house.okr"}).err.find("gone.okr"),
              std::string::npos);
}

TEST_F(TableCommands, FindSpeaksRussianUnderARussianLocale) {
    ControllerModel house = modelOf(0);
    house.keys[13] = kA;
    writeModel("house.okr", house);
    EXPECT_EQ(run({"find", "ABCDEF", "house.okr"}, "ru_RU.UTF-8").out,
              "house.okr: SGrid1, № кв. 2, ключ 2, keys[13]\n");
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
    ControllerModel after = before;
    after.keys[0] = kA;
    after.individualCodes[0] = 0x1234;
    after.configFlags ^= 0x40;
    after.servicePassword = 0x1111;
    writeModel("after.okr", after);
    ASSERT_EQ(writeFileReplacing(path("before.bin"), *saveImage(0, ChipKind::C24C16, before)), "");
    ASSERT_EQ(writeFileReplacing(path("after.bin"), *saveImage(0, ChipKind::C24C16, after)), "");

    const auto equal = run({"diff", "before.okr", "same.okr"});
    EXPECT_EQ(equal.exitCode, 0) << equal.err;
    EXPECT_EQ(equal.out, "");

    const auto text = run({"diff", "before.okr", "after.okr"});
    EXPECT_EQ(text.exitCode, 1) << text.err;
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
    EXPECT_NE(json.out.find("\"equal\": false"), std::string::npos);
    EXPECT_NE(json.out.find("\"added\": [\"AB CD EF\"], \"removed\": [\"12 34 56\"]"),
              std::string::npos)
        << json.out;
    EXPECT_NE(run({"diff", "--json", "before.okr", "same.okr"}).out.find("\"equal\": true"),
              std::string::npos);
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
    EXPECT_EQ(readText("table.csv").rfind("N ap.,ind. code,key 1,", 0), 0u);
    writeModel("blank.okr", modelOf(6));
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
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_FALSE(exists("out.okr"));
    EXPECT_NE(refused.err.find("in.csv:3: the key AB CD EF is stored already"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("in.csv:4: "), std::string::npos);
    EXPECT_NE(refused.err.find("in.csv:5: the line has 6 cells; the table has 8 columns"),
              std::string::npos);
    EXPECT_EQ(refused.err.find("in.csv:6"), std::string::npos);

    const auto skipped = run({"import", "--csv", "--skip-bad", "in.csv", "blank.okr", "out.okr"});
    EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
    EXPECT_NE(skipped.err.find("in.csv:3:"), std::string::npos);
    const ControllerModel out = readModel("out.okr");
    EXPECT_EQ(out.keys[0], kA);
    EXPECT_EQ(out.keys[24], kB);
    EXPECT_TRUE(out.keys[6].isEmpty());
    EXPECT_EQ(out.individualCodes[0], 0x1234);

    writeText("empty.csv", "");
    EXPECT_EQ(run({"import", "--csv", "empty.csv", "blank.okr", "e.okr"}).exitCode, 1);
    EXPECT_FALSE(exists("e.okr"));
    EXPECT_EQ(run({"import", "in.csv", "blank.okr", "e.okr"}).exitCode, 2);
    EXPECT_EQ(run({"import", "--csv", "gone.csv", "blank.okr", "e.okr"}).exitCode, 1);

    ControllerModel unknown = modelOf(0);
    setTypeName(unknown, "no such type");
    writeModel("unknown.okr", unknown);
    EXPECT_EQ(run({"export", "--csv", "unknown.okr", "u.csv"}).exitCode, 1);
    EXPECT_FALSE(exists("u.csv"));
}

} // namespace
} // namespace okran
