// The working image files of okran's adapter commands against what other programs, planted
// links, the user's own files and signals do to them.

#include "AdapterCommandsFixture.h"

#include <csignal>
#include <optional>
#include <thread>
#include <unistd.h>

namespace okran::testing {
namespace {

using namespace std::chrono_literals;

const std::string kBusy = "The adapter is busy with another operation";

// One program's copy waits at its second question with the source chip in "~dev24cxx.tmp".
// Another program's transfer in the same folder is refused before it touches any working
// file, and the waiting copy then writes what it read.
TEST_F(AdapterCommandsTest, AnotherProgramsTransferInTheFolderIsRefusedAndTouchesNothing) {
    const auto source = pattern(8192);
    emulator.insertChip(emu::makeChip(ChipKind::C24C64, source));
    put("other.bin", std::vector<std::uint8_t>(8192, 0x5A));
    test::RunOptions waiting;
    waiting.inputPipe = true;
    test::RunningOkran copy({"copy", "--chip", "24c64"}, dir.string(), waiting);
    copy.type("\n"); // the source chip is in
    ASSERT_TRUE(copy.waitForError("Insert the 24C64 chip to write the copy to"))
        << copy.errorsSoFar();
    const std::vector<std::string> before{"other.bin", "~dev24cxx.tmp"};
    ASSERT_EQ(files(), before);

    const std::vector<std::vector<std::string>> intruders = {
        {"copy", "--chip", "24c16", "--yes"}, // the same working file
        {"copy", "--chip", "24c64", "--yes"}, {"read", "--chip", "24c64", "x.bin"},
        {"read", "--chip", "24c16", "x.bin"}, {"write", "--chip", "24c64", "other.bin"},
    };
    for (const auto& args : intruders) {
        SCOPED_TRACE(args[0] + " " + args[2]);
        const auto r = runOkran(args, dir.string());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(kBusy), std::string::npos) << r.err;
        EXPECT_EQ(files(), before);
        EXPECT_EQ(fileAt("~dev24cxx.tmp"), source);
    }

    emulator.insertChip(emu::blankChip(ChipKind::C24C64));
    copy.type("\n");
    const auto r = copy.finish();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(emulator.chip()->bytes, source);
    EXPECT_EQ(files(), std::vector<std::string>{"other.bin"});
}

// A link planted under a working file's name is replaced, never written through, whether it
// leads to a file or nowhere.
TEST_F(AdapterCommandsTest, PlantedLinksAtTheWorkingFilesAreNotFollowed) {
    struct Case {
        std::vector<std::string> args;
        const char* workingFile;
        bool victimExists;
    };
    const Case cases[] = {
        {{"read", "--chip", "24c16", "out.bin"}, "~dev24c16.tmp", true},
        {{"read", "--chip", "24c16", "out.bin"}, "~dev24c16.tmp", false},
        {{"write", "--chip", "24c16", "in.bin"}, "~dev24c16.tmp", true},
        {{"write", "--chip", "24c16", "in.bin"}, "~dev24c16.tmp", false},
        {{"copy", "--chip", "24c16", "--yes"}, "~dev24cxx.tmp", true},
        {{"write", "--chip", "ds1996", "in.bin"}, "~dev1996.tmp", true},
    };
    const std::vector<std::uint8_t> victim{'k', 'e', 'e', 'p'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[2] + (c.victimExists ? "" : " dangling"));
        const ChipKind kind = c.args[2] == "ds1996" ? ChipKind::DS1996 : ChipKind::C24C16;
        const std::size_t size = chipKindInfo(kind).size;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        emulator.insertChip(emu::makeChip(kind, pattern(size)));
        put("in.bin", pattern(size));
        if (c.victimExists) put("victim.txt", victim);
        ASSERT_EQ(::symlink("victim.txt", (dir / c.workingFile).c_str()), 0);

        const auto r = runOkran(c.args, dir.string());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(emulator.chip()->bytes, pattern(size));
        if (c.victimExists)
            EXPECT_EQ(fileAt("victim.txt"), victim);
        else
            EXPECT_FALSE(std::filesystem::exists(dir / "victim.txt"));
        if (c.args[0] == "read") {
            EXPECT_EQ(fileAt("out.bin"), pattern(size));
        }
    }
}

// "okran write" of the working file itself sends it and keeps it, also where a failed or
// a finished write would remove the working file.
TEST_F(AdapterCommandsTest, AnInputThatIsTheWorkingFileIsSentAndKept) {
    struct Case {
        ChipKind kind;
        const char* workingFile;
        std::optional<emu::Fault> fault;
        int exitCode;
    };
    const Case cases[] = {
        {ChipKind::C24C16, "~dev24c16.tmp", std::nullopt, 0},
        {ChipKind::C24C64, "~dev24c64.tmp", std::nullopt, 0},
        {ChipKind::DS1996, "~dev1996.tmp", std::nullopt, 0},
        {ChipKind::DS1996, "~dev1996.tmp", emu::Fault{emu::FaultKind::WrongWriteEcho, 3}, 1},
        {ChipKind::DS1996, "~dev1996.tmp",
         emu::Fault{emu::FaultKind::CheckReply, emu::kAnyBlock, 1, 0x00}, 1},
    };
    for (const Case& c : cases) {
        const auto& info = chipKindInfo(c.kind);
        SCOPED_TRACE(std::string(info.name) + (c.fault ? " with a fault" : ""));
        emulator.clearFaults();
        emulator.insertChip(emu::blankChip(c.kind));
        if (c.fault) emulator.injectFault(*c.fault);
        put(c.workingFile, pattern(info.size));
        const auto r = runOkran({"write", "--chip", info.name, c.workingFile}, dir.string());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(emulator.chip()->bytes, pattern(info.size));
        }
        EXPECT_EQ(fileAt(c.workingFile), pattern(info.size));
    }
}

// Ctrl-C or SIGTERM in the middle of a transfer ends it as a failure at that point ends it:
// the working file removed where such a failure removes it, the end command sent where it
// sends one, and the exit status 128 + the signal.
TEST_F(AdapterCommandsTest, SignalsEndATransferAsAFailureDoes) {
    constexpr std::uint8_t kEnd = 12;
    struct Case {
        std::vector<std::string> args;
        ChipKind kind;
        int signal;
        std::vector<std::string> filesLeft;
        bool endCommand;
    };
    const Case cases[] = {
        {{"read", "--chip", "24c64", "out.bin"}, ChipKind::C24C64, SIGINT, {}, true},
        {{"read", "--chip", "24c16", "out.bin"}, ChipKind::C24C16, SIGTERM, {}, true},
        {{"read", "--chip", "ds1996", "out.bin"}, ChipKind::DS1996, SIGINT, {}, true},
        // The writes without their backup read, so the signal comes among the blocks written;
        // the EEPROM writes keep the working file for another attempt, as after a failure.
        {{"write", "--chip", "24c16", "--no-backup", "--no-verify", "in.bin"},
         ChipKind::C24C16,
         SIGINT,
         {"in.bin", "~dev24c16.tmp"},
         true},
        {{"write", "--chip", "ds1996", "--no-backup", "--no-verify", "in.bin"},
         ChipKind::DS1996,
         SIGTERM, {"in.bin"}, true},
        // EEPROM copies send no end command on a failure; iButton copies do.
        {{"copy", "--chip", "24c64", "--yes"}, ChipKind::C24C64, SIGINT, {}, false},
        {{"copy", "--chip", "ds1996", "--yes"}, ChipKind::DS1996, SIGTERM, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[2] + " " + std::to_string(c.signal));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        const std::size_t size = chipKindInfo(c.kind).size;
        emulator.clearFaults();
        emulator.insertChip(emu::makeChip(c.kind, pattern(size)));
        if (c.args[0] == "write") put("in.bin", std::vector<std::uint8_t>(size, 0x11));
        // Block 5 never answers: the signal comes while the transfer waits for it.
        emulator.injectFault({emu::FaultKind::DropBlockReply, 5, emu::kForever});
        emulator.clearPackets();

        test::RunningOkran running(c.args, dir.string());
        ASSERT_TRUE(emulator.waitForPackets(7, 5s));
        running.signal(c.signal);
        const auto r = running.finish();
        EXPECT_EQ(r.exitCode, 128 + c.signal) << r.err;
        EXPECT_NE(r.err.find("okran: interrupted"), std::string::npos) << r.err;
        EXPECT_EQ(files(), c.filesLeft);
        std::this_thread::sleep_for(50ms); // the end command, if any, has reached the adapter
        const auto last = emulator.lastPacket();
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(last->code == kEnd, c.endCommand);
        // The chip saw nothing after the signal but the end command.
        EXPECT_LE(emulator.packetCount(), 7u + (c.endCommand ? 1 : 0));
    }
}

} // namespace
} // namespace okran::testing
