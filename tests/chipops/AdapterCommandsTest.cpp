// okran read, write and copy: the real binary against the emulated adapter, found through
// OKRAN_KX21_PORT.

#include "AdapterCommandsFixture.h"

namespace okran::testing {
namespace {

// Every kind is filled with its pattern bytes and compared whole with the file. Afterwards the
// folder must hold out.bin and nothing else.
TEST_F(AdapterCommandsTest, ReadWritesTheWholeChipAndNoWorkingFile) {
    for (const ChipKind kind :
         {ChipKind::C24C16, ChipKind::C24C64, ChipKind::DS1995, ChipKind::DS1996}) {
        const auto& info = chipKindInfo(kind);
        SCOPED_TRACE(info.name);
        emulator.insertChip(emu::makeChip(kind, pattern(info.size)));
        const auto r = runOkran({"read", "--chip", info.name, "out.bin"}, dir.string());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(fileAt("out.bin"), pattern(info.size));
        EXPECT_EQ(files(), std::vector<std::string>{"out.bin"});
        EXPECT_EQ(r.err.find('\r'), std::string::npos) << "no progress bar off a terminal";
    }
}

TEST_F(AdapterCommandsTest, WriteSendsTheImageAndSaysSo) {
    emulator.insertChip(emu::blankChip(ChipKind::DS1996));
    put("in.bin", pattern(8192));
    const auto r = runOkran({"write", "--chip", "ds1996", "in.bin"}, dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The chip's bytes are compared whole with the 8192-byte file, so the blank DS1996 must hold
    // exactly that many bytes.
    EXPECT_EQ(emulator.chip()->bytes, pattern(8192));
    EXPECT_EQ(r.err, "Message: Writing the chip succeeded.\n");
    EXPECT_EQ(files(), std::vector<std::string>{"in.bin"});
}

TEST_F(AdapterCommandsTest, CopyAsksUnlessTold) {
    emulator.insertChip(emu::makeChip(ChipKind::C24C32, pattern(4096)));
    // No answer on standard input is a Cancel at the first question: nothing is sent.
    const auto asked = runOkran({"copy", "--chip", "24c32"}, dir.string());
    // Exit code 1 together with an empty packet list shows the question came before any adapter
    // traffic.
    EXPECT_EQ(asked.exitCode, 1);
    EXPECT_NE(asked.err.find("Insert the source 24C32 chip to copy"), std::string::npos);
    EXPECT_TRUE(emulator.packets().empty());

    // Without the backup and the read-back: the packets a copy has always sent.
    const auto told =
        runOkran({"copy", "--chip", "24c32", "--yes", "--no-verify", "--no-backup"}, dir.string());
    EXPECT_EQ(told.exitCode, 0) << told.err;
    EXPECT_NE(told.err.find("Insert the 24C32 chip to write the copy to"), std::string::npos);
    EXPECT_NE(told.err.find("Message: Copying the chip succeeded\n"), std::string::npos);
    // The count must be exactly 1 + 32 + 128 = 161, and a copy must leave no file in the work
    // folder.
    EXPECT_EQ(emulator.packets().size(), 1u + 32 + 128);
    EXPECT_TRUE(files().empty());
}

// A failed transfer exits 1 with its message in the user's language and leaves no output.
TEST_F(AdapterCommandsTest, FailureInTheUsersLanguage) {
    struct Case {
        const char* lang;
        const char* message;
    };
    for (const Case& c : {Case{"en_GB.UTF-8", "Error: Cannot read the chip: connection failed\n"},
                          Case{"ru_RU.UTF-8", "Ошибка: Ошибка связи при чтении микросхемы\n"}}) {
        ::setenv("LANG", c.lang, 1);
        emulator.insertChip(emu::makeChip(ChipKind::C24C16, pattern(2048)));
        emulator.injectFault({emu::FaultKind::WrongBlockChecksum, 2});
        const auto r = runOkran({"read", "--chip", "24c16", "out.bin"}, dir.string());
        EXPECT_EQ(r.exitCode, 1);
        // The whole stderr text is compared, so any extra line, such as progress output, fails the
        // case.
        EXPECT_EQ(r.err, c.message);
        // A failed read must not leave a partial out.bin behind.
        EXPECT_TRUE(files().empty());
    }
}

TEST_F(AdapterCommandsTest, WrongArgumentsSendNothing) {
    put("big.bin", pattern(4096));
    put("empty.bin", {});
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    // Argument errors expect exit code 2. The three writes whose file is too large, empty or
    // missing expect exit code 1.
    const Case cases[] = {
        {{"read", "--chip", "24c32", "out.bin"}, 2},
        {{"read", "--chip", "24c16"}, 2},
        {{"write", "--chip", "ds1995", "big.bin"}, 2},
        {{"copy", "--chip", "ds1995", "--yes"}, 2},
        {{"copy", "--chip", "24c16", "extra"}, 2},
        {{"write", "--chip", "24c16", "big.bin"}, 1}, // larger than the chip
        {{"write", "--chip", "24c16", "empty.bin"}, 1},
        {{"write", "--chip", "24c16", "missing.bin"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[2]);
        EXPECT_EQ(runOkran(c.args, dir.string()).exitCode, c.exitCode);
    }
    // Checked once after all eight runs: none of them may have reached the adapter.
    EXPECT_TRUE(emulator.packets().empty());
}

TEST_F(AdapterCommandsTest, PortThatCannotBeOpened) {
    ::setenv("OKRAN_KX21_PORT", (dir / "no-port").c_str(), 1);
    const auto r = runOkran({"read", "--chip", "24c64", "out.bin"}, dir.string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("This port is busy or absent (port " + (dir / "no-port").string() + ")."),
              std::string::npos);
    EXPECT_TRUE(files().empty());
}

} // namespace
} // namespace okran::testing
