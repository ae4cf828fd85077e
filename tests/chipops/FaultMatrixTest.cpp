// Every chip command of okran against every way the adapter can fail it (the cases of
// ChipFaultCases.h): each ends with its message and exit status, the user's files as they were,
// the working file left only where a failure leaves it, and the adapter free for the next
// command.

#include "AdapterCommandsFixture.h"
#include "ChipFaultCases.h"

#include "TransferPlans.h"

#include <csignal>
#include <thread>

namespace okran::testing {
namespace {

using namespace std::chrono_literals;

int exitCodeOf(FaultEnd end) {
    switch (end) {
    case FaultEnd::Succeeded:
        return 0;
    case FaultEnd::Failed:
        return 1;
    case FaultEnd::Interrupted:
        return 130;
    }
    return -1;
}

class FaultMatrix : public AdapterCommandsTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultMatrix, EndsWithItsMessageAndLeavesTheFilesAsAFailureMust) {
    const FaultCase& c = GetParam();
    const auto& info = chipKindInfo(c.kind);
    const std::vector<std::uint8_t> userBytes(info.size, 0x3C);
    emulator.insertChip(emu::makeChip(c.kind, pattern(info.size)));

    std::vector<std::string> args;
    std::vector<std::string> userFiles;
    switch (c.command) {
    case ChipCommand::Read:
        put("out.bin", userBytes); // an older image the failed read must not touch
        args = {"read", "--chip", info.name, "out.bin"};
        userFiles = {"out.bin"};
        break;
    case ChipCommand::Write:
        put("in.bin", userBytes);
        // Without the backup and the read-back, so each fault strikes the write's own block.
        args = {"write", "--chip", info.name, "--no-backup", "--no-verify", "in.bin"};
        userFiles = {"in.bin"};
        break;
    case ChipCommand::Copy:
        args = {"copy", "--chip", info.name, "--yes", "--no-backup", "--no-verify"};
        break;
    }

    const FaultTrigger trigger = armFault(emulator, c);
    test::RunningOkran running(args, dir.string());
    if (trigger.stall) {
        ASSERT_TRUE(emulator.waitForPackets(trigger.packets, 10s));
        if (c.fault == ChipFault::Interrupt)
            running.signal(SIGINT);
        else
            emulator.unplug();
    }
    const auto r = running.finish();

    EXPECT_EQ(r.exitCode, exitCodeOf(c.end)) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    std::vector<std::string> expectedFiles = userFiles;
    if (c.fileLeft) expectedFiles.push_back(c.fileLeft);
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(files(), expectedFiles);
    if (c.command == ChipCommand::Write) {
        EXPECT_EQ(fileAt("in.bin"), userBytes);
    }
    if (c.command == ChipCommand::Read) {
        EXPECT_EQ(fileAt("out.bin"), c.end == FaultEnd::Succeeded ? pattern(info.size) : userBytes);
    }

    // The port was given back: the adapter serves the next command.
    if (!emulator.plugged()) return;
    emulator.clearFaults();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    const auto next = readPlan(c.kind)
                          ? runOkran({"read", "--chip", info.name, "again.bin"}, dir.string())
                          : runOkran({"copy", "--chip", info.name, "--yes"}, dir.string());
    EXPECT_EQ(next.exitCode, 0) << next.err;
}

std::string caseName(const ::testing::TestParamInfo<FaultCase>& info) {
    return faultCaseName(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, FaultMatrix, ::testing::ValuesIn(chipFaultCases()),
                         caseName);

} // namespace
} // namespace okran::testing
