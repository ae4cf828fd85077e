// okran report and okran fill-codes, run as the real binary.
#include "RunOkran.h"
#include "TempDir.h"

#include "DataFile.h"
#include "FileIo.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace okran {
namespace {

using Args = std::vector<std::string>;

// The trailing slash lets fixture file names be appended directly.
const std::string kFixtures = std::string(OKRAN_FIXTURES_DIR) + "/report/";

std::string textOf(const std::string& path) {
    // Reads at most 1 MiB (1 << 20 bytes). A failed read is only a non-fatal failure, so the
    // comparison that follows still runs and reports.
    const FileRead file = readFileStart(path, 1 << 20);
    EXPECT_TRUE(file.ok) << path << ": " << file.error;
    return std::string(file.bytes.begin(), file.bytes.end());
}

// Each test gets a fresh temporary folder and runs okran inside it, so relative names such as
// "m.okr" in the arguments resolve there.
class ReportCommands : public ::testing::Test {
protected:
    test::TempDir dir;

    test::RunResult run(const Args& args, const test::Environment& env = {}) {
        return test::runOkran(args, dir.path().string(), env);
    }
    std::string path(const std::string& name) const { return dir.file(name); }
    void writeModel(const std::string& name, const ControllerModel& model) {
        // ASSERT_TRUE inside a void helper returns only from the helper, not from the calling
        // test.
        ASSERT_TRUE(saveDataFile(path(name), model));
    }
    ControllerModel readModel(const std::string& name) {
        // Starts from programStartModel so that loading fills a known base; a failed load is
        // recorded but the model is still returned.
        ControllerModel model = programStartModel();
        EXPECT_TRUE(loadDataFile(path(name), model)) << name;
        return model;
    }
    // The report fixture's record under another type name.
    void writeFixtureAs(const std::string& name, const std::string& typeName) {
        // The fixture is loaded from kFixtures, not from the temporary folder. Writing under the
        // same name again replaces the previous case's file.
        ControllerModel model = programStartModel();
        ASSERT_TRUE(loadDataFile(kFixtures + "model.okr", model));
        setTypeName(model, typeName);
        writeModel(name, model);
    }
};

TEST_F(ReportCommands, ReportPrintsTheFilesOwnTypeInTheLanguageAsked) {
    struct Case {
        const char* typeName;
        Args options;
        test::Environment env;
        const char* expected;
    };
    // The language comes from --lang, written with a space or with "=", or from LANG when no
    // option is given; C.UTF-8 gives English. Several type names share one expected file, and the
    // lower-case "zeb-64" still expects the type 3 report.
    const Case cases[] = {
        {"TA6_TB6_OKRAN-TC6", {"--lang", "en"}, {}, "type0.en.txt"},
        {"ZEB-51", {"--lang", "ru"}, {}, "type0.ru.txt"},
        {"LOR 30_31_32", {"--lang=ru"}, {}, "type2.ru.txt"},
        {"zeb-64", {"--lang", "en"}, {}, "type3.en.txt"},
        {"ZEB-66", {}, {{"LANG", "ru_RU.UTF-8"}}, "type4.ru.txt"},
        {"ZEB-66", {}, {{"LANG", "C.UTF-8"}}, "type4.en.txt"},
        {"TD8", {"--lang", "ru"}, {}, "type5.ru.txt"},
        {"TD8", {"--ds1995", "--lang", "en"}, {}, "type5-ds1995.en.txt"},
        {"ZEB-52R", {"--lang", "en"}, {}, "type6.en.txt"},
        {"LOR 3x-4450", {"--lang", "ru"}, {}, "type7.ru.txt"},
        {"ZEB52S_ZEB52S-6", {"--lang", "en"}, {}, "type0.en.txt"},
    };
    for (const auto& c : cases) {
        writeFixtureAs("m.okr", c.typeName);
        // The arguments are assembled as "report", then the case's options, then the input file
        // and the output file.
        Args args{"report"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"m.okr", "out.txt"});
        const auto result = run(args, c.env);
        // ASSERT stops at the first case that fails, since the comparisons below would read a
        // report that was never written.
        ASSERT_EQ(result.exitCode, 0) << c.typeName << ": " << result.err;
        // A recognised type must print no warning.
        EXPECT_EQ(result.err, "") << c.typeName;
        EXPECT_EQ(textOf(path("out.txt")), textOf(kFixtures + c.expected))
            << c.typeName << " against " << c.expected;
    }
}

TEST_F(ReportCommands, ReportOfAnUnknownTypeIsTheAddressFormWithAWarning) {
    // An unrecognised type name still exits 0: the warning goes to stderr and the report holds
    // only the address form in head.en.txt.
    writeFixtureAs("m.okr", "ZEB-99");
    const auto result = run({"report", "--lang", "en", "m.okr", "out.txt"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find("no known controller type"), std::string::npos) << result.err;
    EXPECT_EQ(textOf(path("out.txt")), textOf(kFixtures + "head.en.txt"));
}

TEST_F(ReportCommands, ReportFailuresAndUsageErrors) {
    writeFixtureAs("m.okr", "ZEB-51");
    struct Case {
        Args args;
        int exitCode;
    };
    // Usage errors exit 2: an unsupported language, a missing output argument, and a value given
    // to the flag --ds1995. Failures while running exit 1: a missing input file and a missing
    // output folder.
    const Case cases[] = {
        {{"report", "--lang", "de", "m.okr", "out.txt"}, 2},
        {{"report", "m.okr"}, 2},
        {{"report", "--ds1995=yes", "m.okr", "out.txt"}, 2},
        {{"report", "missing.okr", "out.txt"}, 1},
        {{"report", "m.okr", "no-such-folder/out.txt"}, 1},
    };
    for (const auto& c : cases) {
        const auto result = run(c.args);
        // The last argument is printed to tell the cases apart in a failure message.
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[c.args.size() - 1];
        EXPECT_NE(result.err, "");
        // No case may leave an output file; out.txt is never created by the setup, so any file
        // found here came from a failing run.
        EXPECT_FALSE(std::filesystem::exists(path("out.txt")));
    }
}

// Four decimal digits, neither the first nor the last of them 0.
bool isIndividualCode(DigitWord code) {
    // The digits are read as hexadecimal nibbles, most significant first. 0x1230 splits into 1, 2,
    // 3, 0 and fails on d4; 0x1A01 fails because d2 is 10.
    const unsigned d1 = code >> 12, d2 = code >> 8 & 0xF, d3 = code >> 4 & 0xF, d4 = code & 0xF;
    return d1 >= 1 && d1 <= 9 && d2 <= 9 && d3 <= 9 && d4 >= 1 && d4 <= 9;
}

TEST_F(ReportCommands, FillCodesGivesTheTypesApartmentsCodesAndChangesNothingElse) {
    struct Case {
        ControllerType type;
        int filled;
    };
    // The second number is how many apartments' codes fill-codes must fill for that type: 100 or
    // 200, or none at all for types 2, 3 and 7.
    const Case cases[] = {{0, 100}, {1, 100}, {8, 100}, {9, 100}, {4, 200},
                          {5, 200}, {6, 200}, {2, 0},   {3, 0},   {7, 0}};
    for (const auto& c : cases) {
        ControllerModel before = programStartModel();
        resetModel(before, c.type);
        // Every slot is preset to a distinct value that is not an individual code, since its first
        // digit is 0 (0x0100 for slot 0). Any slot that fill-codes leaves alone therefore still
        // matches before.
        for (int a = 0; a < kCodeSlots; ++a)
            before.individualCodes[a] = static_cast<DigitWord>(0x0100 + a);
        // codeCount gets a set value so that the final comparison also proves it is untouched.
        before.codeCount = 3;
        writeModel("in.okr", before);
        const auto result = run({"fill-codes", "--seed", "42", "in.okr", "out.okr"});
        ASSERT_EQ(result.exitCode, 0) << c.type << ": " << result.err;
        // stderr is empty exactly when codes were filled; a type with nothing to fill still exits
        // 0 but reports it.
        EXPECT_EQ(result.err.empty(), c.filled > 0) << c.type << ": " << result.err;

        ControllerModel after = readModel("out.okr");
        for (int a = 0; a < c.filled; ++a) {
            EXPECT_TRUE(isIndividualCode(after.individualCodes[a]))
                << "type " << c.type << " apartment " << a << ": " << std::hex
                << after.individualCodes[a];
            // The original codes are copied back into the filled slots, so the whole-model
            // comparison then covers every other field and slot.
            after.individualCodes[a] = before.individualCodes[a];
        }
        EXPECT_EQ(after, before) << "type " << c.type << ": only the codes may change";
    }
}

TEST_F(ReportCommands, FillCodesWithTheSameSeedGivesTheSameCodes) {
    ControllerModel model = programStartModel();
    resetModel(model, 4);
    writeModel("in.okr", model);
    // "--seed N" and "--seed=N" must give identical files; a seed one higher must differ.
    ASSERT_EQ(run({"fill-codes", "--seed", "1700000000", "in.okr", "a.okr"}).exitCode, 0);
    ASSERT_EQ(run({"fill-codes", "--seed=1700000000", "in.okr", "b.okr"}).exitCode, 0);
    ASSERT_EQ(run({"fill-codes", "--seed", "1700000001", "in.okr", "c.okr"}).exitCode, 0);
    ASSERT_EQ(run({"fill-codes", "in.okr", "d.okr"}).exitCode, 0);
    EXPECT_EQ(readModel("a.okr"), readModel("b.okr"));
    EXPECT_NE(readModel("a.okr"), readModel("c.okr"));
    // Without --seed the run must still write codes, so the output differs from the blank input.
    EXPECT_NE(readModel("d.okr"), model);
}

TEST_F(ReportCommands, FillCodesFailuresAndUsageErrors) {
    ControllerModel damaged = programStartModel();
    // A model carrying an unknown type name is a failure while running (exit 1), not a usage
    // error.
    setTypeName(damaged, "ZEB-99");
    writeModel("damaged.okr", damaged);
    ControllerModel good = programStartModel();
    resetModel(good, 0);
    writeModel("in.okr", good);
    struct Case {
        Args args;
        int exitCode;
    };
    // A seed that is not a number, a negative seed and 4294967296 (2^32, one past the largest
    // 32-bit unsigned value) are each refused as usage errors.
    const Case cases[] = {
        {{"fill-codes", "--seed", "x", "in.okr", "out.okr"}, 2},
        {{"fill-codes", "--seed", "-1", "in.okr", "out.okr"}, 2},
        {{"fill-codes", "--seed", "4294967296", "in.okr", "out.okr"}, 2},
        {{"fill-codes", "in.okr"}, 2},
        {{"fill-codes", "damaged.okr", "out.okr"}, 1},
        {{"fill-codes", "missing.okr", "out.okr"}, 1},
    };
    for (const auto& c : cases) {
        const auto result = run(c.args);
        // args[1] and args[2] tell the cases apart in a failure message.
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[1] << " " << c.args[2];
        EXPECT_NE(result.err, "");
        // No failing case may create out.okr.
        EXPECT_FALSE(std::filesystem::exists(path("out.okr")));
    }
}

} // namespace
} // namespace okran
