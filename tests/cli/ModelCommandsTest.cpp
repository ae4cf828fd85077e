// The okran tool's commands on data files and images, run as the real binary.
#include "RunOkran.h"
#include "TempDir.h"

#include "DataFile.h"
#include "FileIo.h"
#include "Layouts.h"
#include "Merge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace okran {
namespace {

using Args = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Builds a key from the low byte of n, the next byte, and 0x30 plus n >> 16; key(399), with 399 =
// 0x18F, is bytes 0x8F, 0x01, 0x30. Below 65536 the first two bytes alone keep keys apart.
KeyCode key(unsigned n) {
    return KeyCode::fromMemory(static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                               static_cast<std::uint8_t>(0x30 + (n >> 16)));
}

// The start model reset to the type's defaults, as `okran new --type` writes it.
ControllerModel newModel(ControllerType type) {
    ControllerModel model = programStartModel();
    resetModel(model, type);
    return model;
}

// Fills slots 0 to count - 1 with key(first), key(first + 1) and so on; modelWithKeys(0, 100, 300)
// puts key(399) in slot 299.
ControllerModel modelWithKeys(ControllerType type, unsigned first, int count) {
    ControllerModel model = newModel(type);
    for (int i = 0; i < count; ++i)
        model.keys[i] = key(first + i);
    return model;
}

class OkranTool : public ::testing::Test {
protected:
    // Each test gets its own temporary folder; run() starts the binary with it as the working
    // folder, so plain file names resolve there.
    test::TempDir dir;

    test::RunResult run(const Args& args) { return test::runOkran(args, dir.path().string()); }
    std::string path(const std::string& name) const { return dir.file(name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

    // An ASSERT in a void helper returns only from the helper, so the test goes on after a failed
    // save.
    void writeModel(const std::string& name, const ControllerModel& model) {
        ASSERT_TRUE(saveDataFile(path(name), model));
    }
    void writeBytes(const std::string& name, const Bytes& bytes) {
        ASSERT_EQ(writeFileReplacing(path(name), bytes), "");
    }
    // Reads at most 1 << 20 bytes, more than any file these tests make.
    Bytes readBytes(const std::string& name) const {
        return readFileStart(path(name), 1 << 20).bytes;
    }
    // EXPECT rather than ASSERT because the helper returns a value; on a failed load the caller
    // gets the start model.
    ControllerModel readModel(const std::string& name) {
        ControllerModel model = programStartModel();
        const DataFileResult result = loadDataFile(path(name), model);
        EXPECT_TRUE(result) << name << ": " << result.detail;
        return model;
    }
};

// The arguments, each followed by a space, for failure messages.
std::string joined(const Args& args) {
    std::string text;
    for (const auto& a : args)
        text += a + " ";
    return text;
}

TEST_F(OkranTool, UsageErrorsExitWith2AndTheUsage) {
    // A valid input exists, so each case fails on its arguments alone and not on a missing file.
    writeModel("m.okr", newModel(0));
    const Args cases[] = {
        {},
        {"frobnicate"},
        {"new", "o.okr"},
        {"new", "--type", "10", "o.okr"},
        {"new", "--type", "ZEB-99", "o.okr"},
        {"new", "--type", "1"},
        {"new", "--type", "1", "o.okr", "p.okr"},
        {"new", "o.okr", "--type"},
        {"new", "--type", "1", "--type", "2", "o.okr"},
        {"new", "--colour", "red", "--type", "1", "o.okr"},
        {"decode", "--type", "0", "--chip", "24c17", "m.okr", "o.okr"},
        {"decode", "--type", "0", "m.okr", "o.okr"},
        {"decode", "--type", "0", "--chip", "24c16", "--on-damage", "maybe", "m.okr", "o.okr"},
        {"encode", "--type", "0", "--chip", "24c16", "m.okr"},
        {"show", "--json=yes", "m.okr"},
        {"show"},
        {"convert", "m.okr", "o.okr"},
        {"convert", "--to", "", "m.okr", "o.okr"},
        {"merge", "m.okr", "m.okr"},
        {"merge", "--list", "--out-type", "TB7", "m.okr", "m.okr", "o.okr"},
        {"merge", "--list", "m.okr"},
        {"merge", "--out-type", "TB7", "m.okr", "m.okr"},
        {"merge", "--out-type", "ZEB-99", "m.okr", "m.okr", "o.okr"},
        {"merge", "--type1", "x", "--list", "m.okr", "m.okr"},
    };
    for (const auto& args : cases) {
        const auto result = run(args);
        EXPECT_EQ(result.exitCode, 2) << joined(args);
        EXPECT_NE(result.err.find("usage: okran"), std::string::npos) << joined(args);
        EXPECT_EQ(result.out, "") << joined(args);
        // A usage error must not have created the output either.
        EXPECT_FALSE(exists("o.okr")) << joined(args);
    }
}

TEST_F(OkranTool, HelpGoesToStandardOutput) {
    const auto all = run({"--help"});
    EXPECT_EQ(all.exitCode, 0);
    for (const char* command : {"new", "decode", "encode", "show", "convert", "merge"})
        EXPECT_NE(all.out.find(std::string("okran ") + command + " "), std::string::npos);
    const auto one = run({"merge", "--help"});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(one.out.rfind("usage: okran merge", 0), 0u);
}

TEST_F(OkranTool, FailuresExitWith1WithAMessageAndWriteNothing) {
    writeModel("m.okr", newModel(0));
    writeBytes("garbage.okr", Bytes{'n', 'o', 't', ' ', 'o', 'k', 'r', 0xFF, 0x00});
    writeBytes("empty.okr", Bytes());
    // One byte short of the 12324 bytes of a full-form file.
    writeBytes("almost.okr", Bytes(12323, 0x00));
    writeBytes("empty.bin", Bytes());
    // 2049 bytes, one more than the 2048 of chip.bin, which a 24C16 image may hold.
    writeBytes("big.bin", Bytes(2049, 0xFF));
    writeBytes("chip.bin", Bytes(2048, 0xFF));
    // A folder named like a data file: reading it must fail, and writing over it must fail without
    // removing it.
    std::filesystem::create_directory(path("folder.okr"));
    struct Case {
        Args args;
        const char* message;
    };
    const Case cases[] = {
        {{"show", "missing.okr"}, "missing.okr: Error: cannot open the file"},
        {{"show", "folder.okr"}, "folder.okr: Error: cannot open the file"},
        {{"show", "garbage.okr"}, "garbage.okr: Error: cannot read the file (9 bytes"},
        {{"show", "empty.okr"}, "Error: cannot read the file"},
        {{"show", "almost.okr"}, "Error: cannot read the file"},
        {{"decode", "--type", "0", "--chip", "24c16", "empty.bin", "o.okr"}, "empty"},
        {{"decode", "--type", "0", "--chip", "24c16", "big.bin", "o.okr"}, "larger than a 24C16"},
        {{"decode", "--type", "0", "--chip", "24c16", "missing.bin", "o.okr"},
         "cannot open the file"},
        {{"decode", "--type", "4", "--chip", "24c16", "chip.bin", "o.okr"},
         "ZEB-66 is not read from a 24C16"},
        {{"decode", "--type", "0", "--chip", "24c16", "--base", "garbage.okr", "chip.bin", "o.okr"},
         "garbage.okr: Error: cannot read the file"},
        {{"encode", "--type", "5", "--chip", "ds1995", "m.okr", "o.okr"},
         "TD8 is not written to a DS1995"},
        {{"encode", "--type", "0", "--chip", "24c16", "garbage.okr", "o.okr"},
         "cannot read the file"},
        {{"convert", "--to", "8", "m.okr", "o.okr"}, "there is no conversion to TB7"},
        {{"convert", "--to", "1", "m.okr", "no/such/o.okr"}, "Failed to create file"},
        {{"convert", "--to", "1", "m.okr", "folder.okr"}, "Failed to create file"},
        {{"merge", "--list", "garbage.okr", "m.okr"}, "cannot read the file"},
        {{"merge", "--out-type", "TB7", "m.okr", "big.bin", "o.okr"}, "larger than a 24C16"},
    };
    for (const auto& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, 1) << joined(c.args);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << joined(c.args) << "\n"
                                                                 << result.err;
        EXPECT_FALSE(exists("o.okr")) << joined(c.args);
    }
    EXPECT_TRUE(std::filesystem::is_directory(path("folder.okr")));
    // The eight inputs made above are all that remain: no output and no temporary file from any
    // failed run.
    EXPECT_EQ(dir.entryCount(), 8u) << "no output or temporary file stays behind";
}

TEST_F(OkranTool, AFailedRunLeavesAnExistingOutputAsItWas) {
    writeBytes("garbage.okr", Bytes(5, 0x01));
    writeBytes("o.okr", Bytes(100, 0x42));
    // The failed convert must leave the existing output's 100 bytes untouched.
    EXPECT_EQ(run({"convert", "--to", "1", "garbage.okr", "o.okr"}).exitCode, 1);
    EXPECT_EQ(readBytes("o.okr"), Bytes(100, 0x42));
}

TEST_F(OkranTool, NewWritesTheDefaultsOfTheType) {
    struct Case {
        const char* type;
        ControllerType expected;
    };
    // A type by number, by name in other letter case, and by a name holding a space.
    const Case cases[] = {{"0", 0}, {"zeb-66", 4}, {"LOR 30_31_32", 2}, {"9", 9}};
    for (const auto& c : cases) {
        const auto result = run({"new", "--type", c.type, "o.okr"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(readModel("o.okr"), newModel(c.expected)) << c.type;
    }
}

TEST_F(OkranTool, EncodeThenDecodeKeepsWhatTheChipHolds) {
    struct Case {
        ControllerType type;
        const char* chip;
        ChipKind kind;
        bool codes; // the LOR and ZEB-64 layouts leave the start model's codes (0)
    };
    const Case cases[] = {
        {0, "24c16", ChipKind::C24C16, true},  {1, "24C16", ChipKind::C24C16, true},
        {2, "24c16", ChipKind::C24C16, false}, {3, "24c16", ChipKind::C24C16, false},
        {3, "24c64", ChipKind::C24C64, false}, {4, "24c64", ChipKind::C24C64, true},
        {5, "ds1996", ChipKind::DS1996, true}, {6, "24c64", ChipKind::C24C64, true},
        {7, "24c64", ChipKind::C24C64, false}, {8, "24c16", ChipKind::C24C16, true},
        {9, "24c16", ChipKind::C24C16, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(typeListText(c.type)) + " on " + c.chip);
        // 300 keys from key(100) up, so slot 299 holds key(399) once decoded.
        ControllerModel model = modelWithKeys(c.type, 100, 300);
        model.individualCodes[3] = 0x1234;
        writeModel("m.okr", model);
        const std::string type = std::to_string(c.type);

        ASSERT_EQ(run({"encode", "--type", type, "--chip", c.chip, "m.okr", "a.bin"}).exitCode, 0);
        // The binary's image matches saveImage called in-process with the same type, chip and
        // model.
        EXPECT_EQ(readBytes("a.bin"), *saveImage(c.type, c.kind, model));
        ASSERT_EQ(run({"decode", "--type", type, "--chip", c.chip, "a.bin", "d.okr"}).exitCode, 0);
        const ControllerModel decoded = readModel("d.okr");
        EXPECT_EQ(typeNameOf(decoded), typeListText(c.type));
        EXPECT_EQ(decoded.keys[299], key(399));
        // Individual codes survive only in layouts that store them; the others decode with the
        // start model's 0.
        EXPECT_EQ(decoded.individualCodes[3], c.codes ? 0x1234 : 0);
        ASSERT_EQ(run({"encode", "--type", type, "--chip", c.chip, "d.okr", "b.bin"}).exitCode, 0);
        // Encoding the decoded model gives the same bytes, so decode loses nothing the chip holds.
        EXPECT_EQ(readBytes("b.bin"), readBytes("a.bin"));
    }
}

TEST_F(OkranTool, DecodeStartsFromTheBaseModelWhenGivenOne) {
    // The base sets fields the 24C16 image does not carry, plus a key in slot 2000.
    ControllerModel base = newModel(4);
    base.masterKey = KeyCode::fromMemory(7, 8, 9);
    base.reserved200[0] = 0x42;
    base.keys[2000] = key(1);
    writeModel("base.okr", base);
    writeModel("m.okr", modelWithKeys(0, 0, 10));
    ASSERT_EQ(run({"encode", "--type", "0", "--chip", "24c16", "m.okr", "a.bin"}).exitCode, 0);

    ASSERT_EQ(
        run({"decode", "--type", "0", "--chip", "24c16", "--base", "base.okr", "a.bin", "with.okr"})
            .exitCode,
        0);
    ASSERT_EQ(run({"decode", "--type", "0", "--chip", "24c16", "a.bin", "without.okr"}).exitCode,
              0);
    const ControllerModel with = readModel("with.okr"), without = readModel("without.okr");
    // Fields the image does not cover come from the base, and without a base they keep the start
    // model's empty values.
    EXPECT_EQ(with.masterKey, base.masterKey);
    EXPECT_EQ(with.reserved200[0], 0x42);
    EXPECT_TRUE(with.keys[2000].isEmpty()) << "slots after the layout's are emptied";
    EXPECT_TRUE(without.masterKey.isEmpty());
    EXPECT_EQ(without.reserved200[0], 0x00);
    // The type name is the decoded type's (type 0), not the base's (type 4).
    EXPECT_EQ(typeNameOf(with), "TA6_TB6_OKRAN-TC6");
}

TEST_F(OkranTool, DecodeOfAType6From24C16ClearsBits7And5) {
    ControllerModel model = modelWithKeys(0, 0, 600);
    model.configFlags = 0xFF;
    writeModel("m.okr", model);
    ASSERT_EQ(run({"encode", "--type", "0", "--chip", "24c16", "m.okr", "a.bin"}).exitCode, 0);
    ASSERT_EQ(run({"decode", "--type", "ZEB-52R", "--chip", "24c16", "a.bin", "d.okr"}).exitCode,
              0);
    const ControllerModel decoded = readModel("d.okr");
    // 0xFF with bits 7 (0x80) and 5 (0x20) cleared is 0x5F.
    EXPECT_EQ(decoded.configFlags, 0x5F);
    EXPECT_EQ(typeNameOf(decoded), "ZEB-52R");
    EXPECT_EQ(decoded.keys[599], key(599));
}

TEST_F(OkranTool, DamagedDs1995IsRefusedUnlessToldToGoOn) {
    writeBytes("erased.bin", Bytes(2048, 0xFF));
    // An all-0xFF image stands for an erased chip.
    const Args decode = {"decode", "--type", "5", "--chip", "ds1995", "erased.bin", "o.okr"};
    const auto refused = run(decode);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("Data integrity has been damaged"), std::string::npos);
    EXPECT_FALSE(exists("o.okr"));

    Args goOn = decode;
    // The option pair is put right after "decode", before the other options.
    goOn.insert(goOn.begin() + 1, {"--on-damage", "continue"});
    const auto continued = run(goOn);
    ASSERT_EQ(continued.exitCode, 0) << continued.err;
    // Going on still prints the warning; it just no longer stops the decode.
    EXPECT_NE(continued.err.find("Data integrity has been damaged"), std::string::npos);
    const ControllerModel model = readModel("o.okr");
    EXPECT_EQ(model.servicePassword, 0x5807);
    EXPECT_EQ(model.commonCode, 0x6915);
}

// A ZEB-51 file as a person or a script reads it: one key, one "00 00 00" key and one code.
ControllerModel zeb51WithAKeyAndACode() {
    ControllerModel model = newModel(1);
    setTypeName(model, "zeb-51");
    model.keys[0] = KeyCode::fromMemory(0x01, 0x02, 0x03);
    // All-zero bytes count as a key in their own right, not as an empty slot; at six keys a row,
    // slot 7 is row 1, key 2, where show prints "00 00 00".
    model.keys[7] = KeyCode{{0, 0, 0, 0}};
    model.individualCodes[5] = 0x1005;
    model.extraKeys[2] = KeyCode::fromMemory(0xAB, 0xCD, 0xEF); // not on the ZEB-51 page
    return model;
}

ControllerModel zeb64FromABlankChip() {
    ControllerModel model = newModel(3);
    model.configFlags = 0x01;
    model.commonCode = 255;
    model.keys[30 * 39 + 29] = KeyCode::fromMemory(0x11, 0x22, 0x33);
    return model;
}

// A key in slot 1200, which show lists under grid row 201 with empty apartment and code columns.
ControllerModel td8WithAKeyBeyondTheApartments() {
    ControllerModel model = newModel(5);
    model.keys[1200] = KeyCode::fromMemory(0x44, 0x55, 0x66);
    return model;
}

// One run of show: the options, the LANG value, texts the output must contain and texts it must
// not.
struct ShowCase {
    const char* name;
    ControllerModel (*model)();
    Args options;
    const char* lang;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

TEST_F(OkranTool, ShowPrintsTheFileAsItsTypesPageShowsIt) {
    // Five empty key cells, the rest of a row whose first key is set.
    const std::string emptyKeys = "FF FF FF  FF FF FF  FF FF FF  FF FF FF  FF FF FF";
    const ShowCase cases[] = {
        {"text lists only the rows in use",
         zeb51WithAKeyAndACode,
         {},
         "C",
         {"typeName:           zeb-51\n", "type:               1\n", "form:               full\n",
          "page:               TabSheet1\n", "userKeys:           1\n",
          "\nservice password:  5807\n", "general code:      6915\n",
          "SGrid1: 3 of 100 rows hold keys or codes (--all shows every row)\n"
          "N ap.  ind. code  key 1     key 2     key 3     key 4     key 5     key 6\n"
          "0      FFFF       03 02 01  " +
              emptyKeys +
              "\n"
              "1      FFFF       FF FF FF  00 00 00  FF FF FF  FF FF FF  FF FF FF  FF FF FF\n"
              "5      1005       FF FF FF  " +
              emptyKeys + "\n"},
         {"Configuration", "EF CD AB", "\n2      FFFF"}},
        {"--all lists every row",
         zeb51WithAKeyAndACode,
         {"--all"},
         "C",
         {"SGrid1: 100 rows\n", "\n2      FFFF       FF FF FF  " + emptyKeys + "\n",
          "\n99     FFFF       FF FF FF  " + emptyKeys + "\n"},
         {"hold keys or codes"}},
        {"JSON carries the same content",
         zeb51WithAKeyAndACode,
         {"--json"},
         "C",
         {"\"typeName\": \"zeb-51\"", "\"type\": 1", "\"page\": \"TabSheet1\"",
          "\"language\": \"en\"",
          "{\"control\": \"MaskEdit3\", \"kind\": \"maskEdit\", \"label\": \"general "
          "code\", \"text\": \"6915\"}",
          "\"optionGroup\": null", "\"options\": []", "\"rowCount\": 100",
          "{\"row\": 1, \"cells\": [\"0\", \"FFFF\", \"03 02 01\", \"FF FF FF\"",
          "{\"row\": 6, \"cells\": [\"5\", \"1005\", \"FF FF FF\""},
         {"{\"row\": 3,"}},
        {"--json --all lists every row",
         zeb51WithAKeyAndACode,
         {"--json", "--all"},
         "C",
         {"{\"row\": 100, \"cells\": [\"99\", \"FFFF\""},
         {}},
        {"Russian texts and a spin value outside its bounds",
         zeb64FromABlankChip,
         {},
         "ru_RU.UTF-8",
         {"Установка времени открывания замка, сек:  255 (вне 1..12)\n",
          "Номер квартиры консьержа:                 07\n", "Конфигурация\n",
          "  [ ] Запрещено программирование ключей с трубки\n", "  [x] тип замка - ML\n",
          "1 из 40 стр. с ключами или кодами", "№ кв.", "ключ 30\n", "40     FF FF FF"},
         {"key 1"}},
        {"rows without an apartment number show their grid row",
         td8WithAKeyBeyondTheApartments,
         {},
         "en_GB.UTF-8",
         {"SGrid6: 1 of 300 rows hold keys or codes", "#    N ap.  ind. code  key 1",
          "\n201" + std::string(20, ' ') + "66 55 44  " + emptyKeys + "\n",
          "  [ ] enable beep at subscriber device to signal DS1990A use (disabled)\n"},
         {}},
        {"a TD8 read from a DS1995 has its own page",
         td8WithAKeyBeyondTheApartments,
         {"--ds1995"},
         "C",
         {"page:               TabSheet6\n", "StringGrid2: 0 of 100 rows"},
         {"66 55 44"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeModel("m.okr", c.model());
        Args args{"show"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("m.okr");
        // LANG is set per case, so the language comes from the environment the binary sees.
        const auto result = test::runOkran(args, dir.path().string(), {{"LANG", c.lang}});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        for (const auto& text : c.present)
            EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
        for (const auto& text : c.absent)
            EXPECT_EQ(result.out.find(text), std::string::npos) << text << "\n" << result.out;
    }
}

TEST_F(OkranTool, ShowMakesDamagedNamesAndShortFilesReadable) {
    ControllerModel model = newModel(0);
    // A name with bytes that are not ASCII, a quote and a control byte, so show must print it
    // escaped.
    setTypeName(model, "\xC4\xEE\xEC\"\x01");
    // A short-form file: all 0xFF except 40 bytes copied from offset 11240 of the full encoding to
    // offset 10036; fields outside that span read as FF, as servicePassword FFFF shows.
    Bytes shortForm(kShortDataFileSize, 0xFF);
    const Bytes full = encodeDataFile(model);
    std::copy(full.begin() + 11240, full.begin() + 11280, shortForm.begin() + 10036);
    writeBytes("short.okr", shortForm);

    const auto text = run({"show", "short.okr"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("typeName:           Дом\"\\x01\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("type:               unknown\n"), std::string::npos);
    EXPECT_NE(text.out.find("form:               short\n"), std::string::npos);
    // No page for an unknown type: the record is listed as stored.
    EXPECT_NE(text.out.find("page:               none\n"), std::string::npos);
    EXPECT_NE(text.out.find("no known controller type"), std::string::npos);
    EXPECT_NE(text.out.find("servicePassword:    FFFF\n"), std::string::npos);

    const auto json = run({"show", "--json", "short.okr"});
    EXPECT_NE(json.out.find("\"typeName\": \"Дом\\\"\\u0001\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"type\": null"), std::string::npos);
    EXPECT_NE(json.out.find("\"page\": null"), std::string::npos);
}

TEST_F(OkranTool, ConvertRelabelsTheFileForTheTarget) {
    // A type 2 model with keys, all flags, every extra key and a master key set.
    ControllerModel lor = modelWithKeys(2, 0, 5);
    lor.configFlags = 0xFF;
    for (int g = 0; g < kExtraKeySlots; ++g)
        lor.extraKeys[g] = key(900 + g);
    lor.masterKey = key(77);
    writeModel("lor.okr", lor);

    ASSERT_EQ(run({"convert", "--to", "ZEB-51", "lor.okr", "o.okr"}).exitCode, 0);
    ControllerModel converted = readModel("o.okr");
    EXPECT_EQ(typeNameOf(converted), "ZEB-51");
    // The flags are rewritten for the target: 0xFF becomes 0x10 for a ZEB-51.
    EXPECT_EQ(converted.configFlags, 0x10);
    EXPECT_EQ(converted.masterKey, lor.masterKey);
    EXPECT_EQ(converted.keys[4], lor.keys[4]);

    ASSERT_EQ(run({"convert", "--to", "7", "lor.okr", "o.okr"}).exitCode, 0);
    converted = readModel("o.okr");
    EXPECT_EQ(typeNameOf(converted), "LOR 3x-4450");
    // Type 7 keeps extra key 7 but empties extra key 8.
    EXPECT_FALSE(converted.extraKeys[7].isEmpty());
    EXPECT_TRUE(converted.extraKeys[8].isEmpty());
}

TEST_F(OkranTool, ConvertToTheFilesOwnTypeAppliesOnlyTheFlagsRule) {
    ControllerModel model = newModel(0);
    setTypeName(model, "ta6_tb6_okran-tc6");
    model.configFlags = 0xFF;
    model.extraKeys[20] = key(5);
    writeModel("m.okr", model);
    // Input and output are the same file, so the output must be written only once the input has
    // been read.
    ASSERT_EQ(run({"convert", "--to", "0", "m.okr", "m.okr"}).exitCode, 0);
    const ControllerModel converted = readModel("m.okr");
    // Converting to its own type still clears bits 7 and 5: 0xFF becomes 0x5F.
    EXPECT_EQ(converted.configFlags, 0x5F);
    EXPECT_EQ(typeNameOf(converted), "TA6_TB6_OKRAN-TC6") << "stored as the list spells it";
    EXPECT_EQ(converted.extraKeys[20], key(5));
}

TEST_F(OkranTool, ConvertReadsTheShortFormAndWritesTheFullForm) {
    ControllerModel model = newModel(1);
    const Bytes full = encodeDataFile(model);
    Bytes shortForm(kShortDataFileSize, 0xFF);
    // Copies the full encoding from offset 11232 to its end into the short form at offset 10028;
    // the rest stays 0xFF.
    std::copy(full.begin() + 11232, full.end(), shortForm.begin() + 10028);
    writeBytes("old.okr", shortForm);
    ASSERT_EQ(run({"convert", "--to", "ZEB-66", "old.okr", "new.okr"}).exitCode, 0);
    // Whatever form was read, convert writes the full form of 12324 bytes.
    EXPECT_EQ(readBytes("new.okr").size(), 12324u);
    EXPECT_EQ(typeNameOf(readModel("new.okr")), "ZEB-66");
}

TEST_F(OkranTool, MergeListsTheTotalAndTheOffers) {
    // Keys repeated within and across the blocks, plus an all-zero key: a, b, c and the zero key
    // make a total of 4.
    const KeyCode a = key(1), b = key(2), c = key(3);
    ControllerModel block1 = newModel(0), block2 = newModel(7);
    block1.keys[0] = a;
    block1.keys[1] = b;
    block1.keys[2] = a;
    block2.keys[10] = b;
    block2.keys[11] = c;
    block2.keys[12] = c;
    block2.keys[13] = KeyCode{{0, 0, 0, 0}};
    writeModel("a.okr", block1);
    writeModel("b.okr", block2);
    // --list is accepted after the file names too.
    const auto result = run({"merge", "a.okr", "b.okr", "--list"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(
        result.out,
        "Total keys of the two blocks: 4\nLOR 3x-4450\nZEB-52R\nTD8\nZEB-64\nZEB-66\nLOR 30_31_32\n"
        "TA6_TB6_OKRAN-TC6\nZEB-51\nTB7\nZEB-52S_ZEB52S-6\n");
}

// The total and the overflow message in the user's language, and only in it.
TEST_F(OkranTool, MergeOverflowOffersNothing) {
    // key(0) to key(1999) and key(10000) to key(10680) do not overlap, so the total is 2000 + 681
    // = 2681.
    writeModel("a.okr", modelWithKeys(7, 0, 2000));
    writeModel("b.okr", modelWithKeys(7, 10000, 681));
    struct Case {
        const char* lang;
        const char* out;
        const char* message;
    };
    const Case cases[] = {
        {"en_US.UTF-8", "Total keys of the two blocks: 2681\n",
         "okran: The total number of keys exceeds the capacity of the largest block\n"},
        {"ru_RU.UTF-8", "Суммарное количество ключей двух блоков: 2681\n",
         "okran: Общее кол-во ключей превышает максимальный размер самого вместительного блока\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        const auto list = test::runOkran({"merge", "--list", "a.okr", "b.okr"}, dir.path().string(),
                                         {{"LANG", c.lang}});
        EXPECT_EQ(list.exitCode, 1);
        // The total still goes to standard output, and the overflow text alone to standard error.
        EXPECT_EQ(list.out, c.out);
        EXPECT_EQ(list.err, c.message);
    }

    // With an output type given, the overflow fails and writes no file.
    const auto write = run({"merge", "--out-type", "LOR 3x-4450", "a.okr", "b.okr", "o.okr"});
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_FALSE(exists("o.okr"));
}

TEST_F(OkranTool, MergeWritesTheRecordOfTheChosenType) {
    writeModel("a.okr", modelWithKeys(0, 0, 400));
    // key(300) to key(599) against key(0) to key(399): 400 + 300 - 100 = 600 keys, placed in slots
    // 0 to 599.
    writeModel("b.okr", modelWithKeys(4, 300, 300)); // 100 repeat block 1
    struct Case {
        const char* outType;
        const char* name;
        std::uint8_t flags;
    };
    const Case cases[] = {
        {"ZEB-66", "ZEB-66", 0x10},
        {"ZEB-64", "ZEB-64", 0x00}, // right after a ZEB-66 write: still the start value
        {"9", "ZEB-52S_ZEB52S-6", 0x1F},
        {"lor 3x-4450", "LOR 3x-4450", 0x1F},
    };
    for (const auto& c : cases) {
        const auto result = run({"merge", "--out-type", c.outType, "a.okr", "b.okr", "o.okr"});
        ASSERT_EQ(result.exitCode, 0) << c.outType << ": " << result.err;
        const ControllerModel record = readModel("o.okr");
        EXPECT_EQ(typeNameOf(record), c.name);
        EXPECT_EQ(record.configFlags, c.flags) << c.outType;
        EXPECT_EQ(countUserKeys(record), 600);
        EXPECT_EQ(record.keys[599], key(599));
        EXPECT_TRUE(record.keys[600].isEmpty());
    }
    // a.okr merged with itself gives its 400 keys, under the ZEB-51's 600.
    const auto tooSmall = run({"merge", "--out-type", "ZEB-51", "a.okr", "a.okr", "o.okr"});
    EXPECT_EQ(tooSmall.exitCode, 0) << "400 keys fit a ZEB-51";
    // key(5000) to key(5299) overlap nothing in a.okr: 400 + 300 = 700 keys, over the 600 a ZEB-51
    // holds.
    writeModel("c.okr", modelWithKeys(0, 5000, 300));
    const auto refused = run({"merge", "--out-type", "ZEB-51", "a.okr", "c.okr", "x.okr"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("ZEB-51 holds at most 600 keys; the merged blocks have 700"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(exists("x.okr"));
}

TEST_F(OkranTool, MergeDecodesRawImagesAsTheirType) {
    writeModel("a.okr", modelWithKeys(0, 0, 600));
    writeModel("b.okr", modelWithKeys(7, 1000, 2000));
    // The upper-case ".BIN" name is still read as a raw image.
    ASSERT_EQ(run({"encode", "--type", "0", "--chip", "24c16", "a.okr", "a.BIN"}).exitCode, 0);
    ASSERT_EQ(run({"encode", "--type", "7", "--chip", "24c64", "b.okr", "b.bin"}).exitCode, 0);

    // --type2 7 reads b.bin as type 7: 600 + 2000 = 2600 keys.
    const auto result = run({"merge", "a.BIN", "--type2", "7", "b.bin", "--list"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Total keys of the two blocks: 2600\nLOR 3x-4450\n");
    // Read as type 0, the 24C64 image of block 2 is too large.
    EXPECT_EQ(run({"merge", "a.BIN", "b.bin", "--list"}).exitCode, 1);
}

// A ZEB-64 keeps apartments 1 to 16 on its 24C16 and all 40 on its 24C64.
ControllerModel zeb64WithKeysBeyondThe24C16() {
    // 30 slots an apartment: slot 0 is apartment 1, 480 / 30 = 16 gives apartment 17, and 1199 /
    // 30 = 39 gives apartment 40.
    ControllerModel model = newModel(3);
    model.keys[0] = key(1);    // apartment 1
    model.keys[480] = key(2);  // apartment 17
    model.keys[1199] = key(3); // apartment 40
    return model;
}

TEST_F(OkranTool, EncodeOfAZeb64ForThe24C16DropsNoKeyUnlessTold) {
    const ControllerModel model = zeb64WithKeysBeyondThe24C16();
    writeModel("z.okr", model);

    const auto refused = run({"encode", "--type", "3", "--chip", "24c16", "z.okr", "z.bin"});
    EXPECT_EQ(refused.exitCode, 1);
    // Slots 480 and 1199 lie beyond the 24C16's 16 apartments: 2 keys in all.
    EXPECT_NE(refused.err.find("the keys of apartments 17-40 (2 in all) would not be written; "
                               "give --chip 24c64"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(exists("z.bin"));

    ASSERT_EQ(run({"encode", "--type", "3", "--chip", "24c16", "--drop-keys-beyond-chip", "z.okr",
                   "z.bin"})
                  .exitCode,
              0);
    // With the option the image matches saveImage on the whole model, so the in-process encoder
    // drops the same keys.
    EXPECT_EQ(readBytes("z.bin"), *saveImage(3, ChipKind::C24C16, model));
    ASSERT_EQ(run({"encode", "--type", "3", "--chip", "24c64", "z.okr", "z64.bin"}).exitCode, 0);
    EXPECT_EQ(readBytes("z64.bin"), *saveImage(3, ChipKind::C24C64, model));
}

// Without --chip, a ZEB-64 image is read as the chip its size tells: all three keys of the
// 24C64's image count, and the 24C16's image still reads as the 24C16.
TEST_F(OkranTool, MergeReadsAZeb64ImageByItsSize) {
    writeModel("z.okr", zeb64WithKeysBeyondThe24C16());
    writeModel("empty.okr", newModel(0));
    ASSERT_EQ(run({"encode", "--type", "3", "--chip", "24c64", "z.okr", "z64.bin"}).exitCode, 0);
    ASSERT_EQ(run({"encode", "--type", "3", "--chip", "24c16", "--drop-keys-beyond-chip", "z.okr",
                   "z16.bin"})
                  .exitCode,
              0);

    // The 24C64 image keeps all three keys; the 24C16 one only apartment 1's.
    for (const auto& [image, total] : {std::pair{"z64.bin", 3}, std::pair{"z16.bin", 1}}) {
        const auto result = run({"merge", "--type1", "3", image, "empty.okr", "--list"});
        ASSERT_EQ(result.exitCode, 0) << image << ": " << result.err;
        EXPECT_EQ(
            result.out.rfind("Total keys of the two blocks: " + std::to_string(total) + "\n", 0),
            0u)
            << result.out;
    }
    // Named as a 24C64, the larger image keeps the apartment 40 key in slot 1199.
    ASSERT_EQ(run({"decode", "--type", "3", "--chip", "24c64", "z64.bin", "d.okr"}).exitCode, 0);
    EXPECT_EQ(readModel("d.okr").keys[1199], key(3));
    // Named as the 24C16, the larger image is refused, not cut short.
    EXPECT_EQ(run({"decode", "--type", "3", "--chip", "24c16", "z64.bin", "d16.okr"}).exitCode, 1);
    EXPECT_FALSE(exists("d16.okr"));
}

} // namespace
} // namespace okran
