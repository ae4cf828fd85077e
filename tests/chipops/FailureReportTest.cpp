// okran write and copy with their backup and read-back on, against the faults that leave a
// chip changed or not (the report cases of ChipFaultCases.h): the failure's message is
// followed by what the chip holds and the backup taken just before, and the command printed
// to write it back gives the chip its old bytes again. No working file stays anywhere.

#include "AdapterCommandsFixture.h"
#include "ChipFaultCases.h"

#include <csignal>
#include <sstream>
#include <thread>

namespace okran::testing {
namespace {

using namespace std::chrono_literals;

// The arguments of the restore command okran printed, or none.
std::vector<std::string> restoreCommandIn(const std::string& err) {
    const std::string mark = "To put it back on the chip: okran ";
    const std::size_t at = err.find(mark);
    if (at == std::string::npos) return {};
    const std::size_t from = at + mark.size();
    std::istringstream words(err.substr(from, err.find('\n', from) - from));
    std::vector<std::string> args;
    for (std::string word; words >> word;)
        args.push_back(word);
    return args;
}

// Waits (bounded) until the adapter has taken `count` write blocks of the case.
bool waitForWriteBlocks(const emu::PtyEmulator& emulator, const ReportCase& c, std::size_t count) {
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (writeBlocksTaken(emulator, c) < count) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

int exitCodeOf(ReportFault fault) {
    if (fault == ReportFault::Sigint) return 128 + SIGINT;
    if (fault == ReportFault::Sigterm) return 128 + SIGTERM;
    return 1;
}

class FailureReport : public AdapterCommandsTest,
                      public ::testing::WithParamInterface<ReportCase> {};

TEST_P(FailureReport, NamesTheChipStateAndTheBackupWhoseCommandRestoresTheChip) {
    const ReportCase& c = GetParam();
    const auto& info = chipKindInfo(c.kind);
    const std::vector<std::uint8_t> before = pattern(info.size); // the chip written over
    std::vector<std::uint8_t> image = before;
    for (std::uint8_t& byte : image)
        byte ^= 0x5A;
    emulator.insertChip(emu::makeChip(c.kind, c.command == ChipCommand::Copy ? image : before));

    std::vector<std::string> args{c.command == ChipCommand::Copy ? "copy" : "write", "--chip",
                                  info.name};
    test::RunOptions options;
    if (c.command == ChipCommand::Copy) {
        options.inputPipe = true; // the chips are swapped at the second question
    } else {
        put("in.bin", image);
        args.push_back("in.bin");
    }
    armReportFault(emulator, c);
    test::RunningOkran running(args, dir.string(), options);
    if (c.command == ChipCommand::Copy) running.type("\n");
    if (c.command == ChipCommand::Copy && c.fault != ReportFault::Silence) {
        ASSERT_TRUE(running.waitForError("Insert the 24C16 chip to write the copy to"))
            << running.errorsSoFar();
        emulator.insertChip(emu::makeChip(c.kind, before));
        running.type("\n");
    }
    if (stallsAtBlock(c)) {
        ASSERT_TRUE(waitForWriteBlocks(emulator, c, faultBlockOf(c) + 1)) << running.errorsSoFar();
        if (c.fault == ReportFault::Unplug) emulator.unplug();
        if (c.fault == ReportFault::Sigint) running.signal(SIGINT);
        if (c.fault == ReportFault::Sigterm) running.signal(SIGTERM);
    }
    const auto r = running.finish();

    EXPECT_EQ(r.exitCode, exitCodeOf(c.fault)) << r.err;
    EXPECT_NE(r.err.find(expectedState(c)), std::string::npos) << r.err;
    EXPECT_EQ(workingFiles(), std::vector<std::string>{});
    EXPECT_EQ(files(), c.command == ChipCommand::Copy ? std::vector<std::string>{}
                                                      : std::vector<std::string>{"in.bin"});
    const std::vector<std::string> restore = restoreCommandIn(r.err);
    if (!chipChanged(c)) {
        EXPECT_EQ(r.err.find("backup"), std::string::npos) << r.err;
        EXPECT_TRUE(restore.empty()) << r.err;
        return;
    }
    // The backup is named with its folder, and holds the chip as it was.
    const std::filesystem::path folder = dataHome / "okran" / "backups";
    EXPECT_NE(r.err.find("(folder " + folder.string() + ")"), std::string::npos) << r.err;
    ASSERT_EQ(restore.size(), 5u) << r.err;
    EXPECT_EQ(restore[0], "write");
    EXPECT_EQ(restore[2], info.name);
    EXPECT_EQ(std::filesystem::path(restore[4]).parent_path(), folder);
    EXPECT_NE(r.err.find(std::filesystem::path(restore[4]).filename().string() + " (folder"),
              std::string::npos);

    // The printed command, once the adapter is back, gives the chip its old bytes.
    emulator.clearFaults();
    if (!emulator.plugged()) ASSERT_TRUE(emulator.replug());
    const auto restored =
        runOkran(std::vector<std::string>(restore.begin(), restore.end()), dir.string());
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_TRUE(emulator.chip()->bytes == emu::makeChip(c.kind, before).bytes);
    EXPECT_EQ(workingFiles(), std::vector<std::string>{});
}

std::string caseName(const ::testing::TestParamInfo<ReportCase>& info) {
    return reportCaseName(info.param);
}

INSTANTIATE_TEST_SUITE_P(WritesAndCopies, FailureReport, ::testing::ValuesIn(reportFaultCases()),
                         caseName);

// A short image would leave the rest of the chip as FF bytes: refused unless --pad, with both
// sizes and the chip the image looks made for; a longer one is always refused.
TEST_F(AdapterCommandsTest, AnImageOfAnotherSizeIsRefusedUnlessPaddingIsAskedFor) {
    struct Case {
        std::size_t size;
        bool pad;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {2048, false, 1,
         "the image has 2048 bytes, a 24C64 holds 8192; it looks like a "
         "24C16/DS1995 image. Nothing was written; --pad"},
        {1, false, 1, "the image has 1 bytes, a 24C64 holds 8192; that is no chip's size"},
        {4096, false, 1, "it looks like a 24C32 image"},
        {2048, true, 0, "Writing the chip completed"},
        {8193, true, 1, "the image is larger than a 24C64 (8192 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.pad ? " --pad" : ""));
        emulator.insertChip(emu::makeChip(ChipKind::C24C64, pattern(8192)));
        put("in.bin", std::vector<std::uint8_t>(c.size, 0x42));
        std::vector<std::string> args{"write", "--chip", "24c64"};
        if (c.pad) args.push_back("--pad");
        args.push_back("in.bin");
        const auto r = runOkran(args, dir.string());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        std::vector<std::uint8_t> expected = pattern(8192);
        if (c.exitCode == 0) {
            std::fill(expected.begin(), expected.end(), 0xFF);
            std::fill(expected.begin(), expected.begin() + static_cast<long>(c.size), 0x42);
        }
        EXPECT_TRUE(emulator.chip()->bytes == expected);
    }
}

} // namespace
} // namespace okran::testing
