// okran write as its manual page has it: the chip's previous content kept as a backup that
// `okran backups` lists, the chip read back and compared after the last block, and
// --no-backup / --no-verify leaving those steps out. The real binary against the emulated
// adapter, for every chip kind okran writes.

#include "AdapterCommandsFixture.h"

#include <cstdio>
#include <sstream>

namespace okran::testing {
namespace {

constexpr ChipKind kWrittenKinds[] = {ChipKind::C24C16, ChipKind::C24C64, ChipKind::DS1996};

// What goes onto the chip: different from pattern() in every byte, so any stuck byte shows.
std::vector<std::uint8_t> written(std::size_t size) {
    std::vector<std::uint8_t> bytes = pattern(size);
    for (std::uint8_t& byte : bytes)
        byte ^= 0x5A;
    return bytes;
}

std::string addressText(std::size_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04zX", address);
    return text;
}

class WriteCommandTest : public AdapterCommandsTest {
protected:
    // The backup files `okran backups` lists, newest first.
    std::vector<std::filesystem::path> listedBackups() {
        const auto r = runOkran({"backups"}, dir.string());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::filesystem::path> paths;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            paths.emplace_back(line.substr(line.rfind("  ") + 2));
        return paths;
    }
    static std::vector<std::uint8_t> contentOf(const std::filesystem::path& path) {
        return readFileStart(path.string(), 1 << 16).bytes;
    }
};

TEST_F(WriteCommandTest, AByteTheChipDoesNotTakeFailsTheWriteAfterItsBackupIsKept) {
    struct Case {
        ChipKind kind;
        std::vector<std::string> filesAfter; // an EEPROM write keeps its working file to retry
    };
    const Case cases[] = {
        {ChipKind::C24C16, {"in.bin", "~dev24c16.tmp"}},
        {ChipKind::C24C64, {"in.bin", "~dev24c64.tmp"}},
        {ChipKind::DS1996, {"in.bin"}},
    };
    for (const Case& c : cases) {
        const auto& info = chipKindInfo(c.kind);
        for (const std::size_t address : {std::size_t{0}, info.size / 2 + 0x35, info.size - 1}) {
            SCOPED_TRACE(std::string(info.name) + " stuck at " + addressText(address));
            std::filesystem::remove_all(dir);
            std::filesystem::create_directory(dir);
            put("in.bin", written(info.size));
            emulator.clearFaults();
            emulator.insertChip(emu::makeChip(c.kind, pattern(info.size)));
            emulator.injectFault({emu::FaultKind::StuckByte, emu::kAnyBlock, emu::kForever, 0, 1,
                                  std::chrono::milliseconds(0), address});
            const std::size_t backupsBefore = listedBackups().size();

            const auto r = runOkran({"write", "--chip", info.name, "in.bin"}, dir.string());
            EXPECT_EQ(r.exitCode, 1) << r.err;
            EXPECT_NE(r.err.find("Verifying the write failed: the chip differs from the data "
                                 "written, first at address " +
                                 addressText(address)),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.err.find("Writing the chip"), std::string::npos) << r.err;

            const auto backups = listedBackups();
            ASSERT_EQ(backups.size(), backupsBefore + 1);
            EXPECT_EQ(contentOf(backups.front()), pattern(info.size));
            EXPECT_EQ(fileAt("in.bin"), written(info.size));
            EXPECT_EQ(files(), c.filesAfter);
        }
    }
}

TEST_F(WriteCommandTest, NoBackupAndNoVerifyLeaveOutTheirStepsOnly) {
    struct Case {
        std::vector<std::string> options;
        bool stuck; // a byte of the chip keeps its value
        int exitCode;
        bool backupKept;
    };
    const Case cases[] = {
        {{}, false, 0, true},
        {{"--no-verify"}, true, 0, true},
        {{"--no-backup"}, false, 0, false},
        {{"--no-backup"}, true, 1, false},
        {{"--no-backup", "--no-verify"}, true, 0, false},
    };
    for (const ChipKind kind : kWrittenKinds) {
        const auto& info = chipKindInfo(kind);
        put("in.bin", written(info.size));
        for (const Case& c : cases) {
            std::string name = info.name;
            for (const auto& option : c.options)
                name += " " + option;
            SCOPED_TRACE(name + (c.stuck ? ", a stuck byte" : ""));
            emulator.clearFaults();
            emulator.clearPackets();
            emulator.insertChip(emu::makeChip(kind, pattern(info.size)));
            if (c.stuck)
                emulator.injectFault({emu::FaultKind::StuckByte, emu::kAnyBlock, emu::kForever, 0,
                                      1, std::chrono::milliseconds(0), 0x10});
            const std::size_t backupsBefore = listedBackups().size();

            std::vector<std::string> args{"write", "--chip", info.name};
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back("in.bin");
            const auto r = runOkran(args, dir.string());
            EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
            EXPECT_EQ(listedBackups().size(), backupsBefore + (c.backupKept ? 1 : 0));
            if (c.options.size() == 2) {
                // Both left out: the original transfer's packets, the adapter check and the
                // write blocks.
                const std::size_t blockSize = kind == ChipKind::C24C16 ? 16 : 32;
                EXPECT_EQ(emulator.packetCount(), 1 + info.size / blockSize);
            }
        }
    }
}

// A clock set back, or backups brought from another machine: the folder's newest backups
// are named after the one a write takes now.
TEST_F(WriteCommandTest, TheBackupJustTakenIsKeptWhenOlderOnesCarryLaterTimes) {
    namespace fs = std::filesystem;
    const fs::path folder = dataHome / "okran" / "backups";
    fs::create_directories(folder);
    const auto backupName = [](const char* day, int ms) {
        char name[64];
        std::snprintf(name, sizeof name, "%s-000000-%03d-00-24c16.bin", day, ms);
        return std::string(name);
    };
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(writeFileReplacing((folder / backupName("20991231", i)).string(),
                                     std::vector<std::uint8_t>(2048, 0x11)),
                  "");
    // Not ours, though named like ours and older than all: a file of another size, a link
    // to the user's file of a chip's size, a file of another name.
    const fs::path wrongSize = folder / backupName("20000101", 0);
    const fs::path link = folder / backupName("20000101", 1);
    const fs::path notes = folder / "notes.txt";
    ASSERT_EQ(writeFileReplacing(wrongSize.string(), std::vector<std::uint8_t>(10, 0)), "");
    put("mine.bin", std::vector<std::uint8_t>(2048, 0x22));
    fs::create_symlink(dir / "mine.bin", link);
    ASSERT_EQ(writeFileReplacing(notes.string(), std::vector<std::uint8_t>(3, 'x')), "");

    emulator.insertChip(emu::makeChip(ChipKind::C24C16, pattern(2048)));
    put("in.bin", written(2048));
    const auto r = runOkran({"write", "--chip", "24c16", "in.bin"}, dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::vector<fs::path> taken;
    std::size_t later = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("2099", 0) == 0)
            ++later;
        else if (name.rfind("2000", 0) != 0 && name != "notes.txt")
            taken.push_back(entry.path());
    }
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(contentOf(taken[0]), pattern(2048));
    EXPECT_EQ(later, 99u); // the oldest of them made room
    EXPECT_FALSE(fs::exists(folder / backupName("20991231", 0)));
    EXPECT_TRUE(fs::exists(wrongSize));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(notes));
    EXPECT_EQ(fileAt("mine.bin"), std::vector<std::uint8_t>(2048, 0x22));
}

} // namespace
} // namespace okran::testing
