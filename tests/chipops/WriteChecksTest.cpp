// The backup before a write and the read-back after it, for every write and every copy: what
// the adapter is sent, when the write counts as done, and what is kept.

#include "TransferHarness.h"

#include "ChipBackups.h"
#include "ChipMessages.h"
#include "FileIo.h"

#include <algorithm>
#include <cstdlib>

namespace okran::testing {
namespace {

// Packet codes used in the expected runs below: every row's withoutChecks list starts with a
// kCheck run, and only the DS1996 rows use kEnd.
constexpr std::uint8_t kCheck = 11;
constexpr std::uint8_t kEnd = 12;

// Remembers what it was asked to keep; can be made to refuse.
class MemoryBackups : public ChipBackupStore {
public:
    std::vector<std::pair<ChipKind, ChipImage>> kept;
    std::string refusal;
    std::string keep(ChipKind kind, const ChipImage& image) override {
        // A refused keep records nothing, so a test that sets a refusal can expect kept to stay
        // empty.
        if (refusal.empty()) kept.push_back({kind, image});
        return refusal;
    }
};

// One table row per transfer under test; its lists of packet runs are compared with the runs the
// emulated adapter actually received.
struct CheckedTransfer {
    const char* name;
    Operation op;
    ChipKind kind;
    std::vector<PacketRun> withoutChecks; // as the transfer has always sent them
    std::vector<PacketRun> closing;       // the last of them, sent after the read-back
    std::vector<PacketRun> backup;        // before the write phase
    std::vector<PacketRun> readBack;      // after it
    const char* succeeded;
};

void PrintTo(const CheckedTransfer& c, std::ostream* out) {
    *out << c.name;
}

// Appends b to a and merges a run into the one before it when code and params match, so the seam
// between two lists never splits a run; two kCheck runs of one packet each, one at the end of a
// and one at the start of b, come out as one kCheck run of two. a is taken by value, so the
// caller's list is left as it was.
std::vector<PacketRun> joined(std::vector<PacketRun> a, const std::vector<PacketRun>& b) {
    for (const PacketRun& run : b) {
        if (!a.empty() && a.back().code == run.code && a.back().params == run.params)
            a.back().count += run.count;
        else
            a.push_back(run);
    }
    return a;
}

// clang-format off
// name, operation, kind; packets without checks, the closing ones among them; the backup's
// packets before the write phase; the read-back's after it; the success message.
const CheckedTransfer kTransfers[] = {
    {"Write24C16", Operation::Write, ChipKind::C24C16,
     {{kCheck, 0, 1}, {5, 17, 128}}, {},
     {{kCheck, 0, 1}, {1, 0, 16}, {kCheck, 0, 1}},
     {{kCheck, 0, 1}, {1, 0, 16}}, "chip.write-completed"},
    {"Write24C64", Operation::Write, ChipKind::C24C64,
     {{kCheck, 0, 1}, {7, 33, 256}}, {},
     {{kCheck, 0, 1}, {3, 0, 64}, {kCheck, 0, 1}},
     {{kCheck, 0, 1}, {3, 0, 64}}, "chip.write-completed"},
    {"WriteDS1996", Operation::Write, ChipKind::DS1996,
     {{kCheck, 0, 1}, {8, 33, 256}}, {},
     {{kEnd, 0, 1}, {kCheck, 0, 1}, {4, 0, 64}, {kEnd, 0, 1}, {kCheck, 0, 1}},
     {{kEnd, 0, 1}, {kCheck, 0, 1}, {4, 0, 64}}, "chip.write-succeeded-ds1996"},
    {"Copy24C16", Operation::Copy, ChipKind::C24C16,
     {{kCheck, 0, 1}, {1, 0, 16}, {5, 17, 128}}, {},
     {{kCheck, 0, 1}, {1, 0, 16}, {kCheck, 0, 1}},
     {{kCheck, 0, 1}, {1, 0, 16}}, "chip.copy-succeeded"},
    {"Copy24C32", Operation::Copy, ChipKind::C24C32,
     {{kCheck, 0, 1}, {2, 0, 32}, {6, 33, 128}}, {},
     {{kCheck, 0, 1}, {2, 0, 32}, {kCheck, 0, 1}},
     {{kCheck, 0, 1}, {2, 0, 32}}, "chip.copy-succeeded-24c32"},
    {"Copy24C64", Operation::Copy, ChipKind::C24C64,
     {{kCheck, 0, 1}, {3, 0, 64}, {7, 33, 256}}, {},
     {{kCheck, 0, 1}, {3, 0, 64}, {kCheck, 0, 1}},
     {{kCheck, 0, 1}, {3, 0, 64}}, "chip.copy-succeeded"},
    {"CopyDS1996", Operation::Copy, ChipKind::DS1996,
     {{kCheck, 0, 1}, {4, 0, 64}, {kEnd, 0, 1}, {8, 33, 256}, {kEnd, 0, 1}}, {{kEnd, 0, 1}},
     {{kEnd, 0, 1}, {kCheck, 0, 1}, {4, 0, 64}, {kEnd, 0, 1}, {kCheck, 0, 1}},
     {{kEnd, 0, 1}, {kCheck, 0, 1}, {4, 0, 64}}, "chip.copy-succeeded"},
};

// The packets with a read-back: the transfer's own up to its write phase, the read-back, then
// its closing ones.
std::vector<PacketRun> withReadBack(const CheckedTransfer& c) {
    // Drops as many runs from the end as closing holds; closing is empty in every row but
    // CopyDS1996, whose final kEnd run is held back so it can follow the read-back.
    const std::vector<PacketRun> upToWrite(c.withoutChecks.begin(),
                                           c.withoutChecks.end() -
                                               static_cast<long>(c.closing.size()));
    // For Write24C16 this gives the kCheck run, the write run {5, 17, 128}, then the read-back's
    // kCheck and {1, 0, 16} runs; no seam merges there because neighbouring runs differ in code.
    return joined(joined(upToWrite, c.readBack), c.closing);
}
// clang-format on

class WriteChecksTest : public TransferTest, public ::testing::WithParamInterface<CheckedTransfer> {
protected:
    // The chip a write or a copy's second question finds in the socket.
    ChipImage before;
    // What goes onto it.
    ChipImage data;

    // Runs the transfer; the target chip (holding `before`) goes in at the copy's second
    // question, the source (holding `data`) at the first.
    TransferStatus runChecked(const CheckedTransfer& c) {
        // Cleared because tests call runChecked in loops, and each run's questions, messages and
        // texts must be checked on their own.
        ui.questions.clear();
        ui.messages.clear();
        ui.englishTexts.clear();
        const std::size_t size = chipKindInfo(c.kind).size;
        // The chip starts with one pattern and receives another, so a test can tell whether a
        // backup or the chip ends up holding the old content or the new.
        before = patternImage(size, 3);
        data = patternImage(size, 9);
        // A write has the target chip in from the start; a copy reads the source holding data
        // first, and the hook swaps in the target holding before when the second question (index
        // 1) is asked.
        if (c.op == Operation::Write) {
            emulator.insertChip(emu::makeChip(c.kind, before));
        } else {
            emulator.insertChip(emu::makeChip(c.kind, data));
            // c is captured by copy and the fixture by reference, so the hook still works when the
            // caller's row goes out of scope before the question arrives.
            ui.onQuestion = [&, c](std::size_t question) {
                if (question == 1) emulator.insertChip(emu::makeChip(c.kind, before));
            };
        }
        return run(c.op, c.kind, data);
    }

    // The packets of the whole transfer, once `expected` have come.
    std::vector<PacketRun> packetsOf(std::size_t expected) {
        // Waits until the expected number of packets has settled, then collapses them into runs so
        // they compare against the table's lists.
        return packetRuns(settledPackets(expected));
    }
};

// Uses the row's name as the test suffix, giving names such as
// Transfers/WriteChecksTest.AStuckByteFailsTheWriteAndNamesItsAddress/Write24C16.
std::string nameOf(const ::testing::TestParamInfo<CheckedTransfer>& info) {
    return info.param.name;
}

TEST_P(WriteChecksTest, WithoutChecksTheAdapterGetsTheTransfersOwnPackets) {
    const CheckedTransfer& c = GetParam();
    // A byte stuck at 0x100 for every block and for good: with checks left off nothing reads the
    // chip back, so the transfer still succeeds and the adapter sees only the transfer's own
    // packets.
    emulator.injectFault({emu::FaultKind::StuckByte, emu::kAnyBlock, emu::kForever, 0, 1,
                          std::chrono::milliseconds(0), 0x100});
    ASSERT_EQ(runChecked(c), TransferStatus::Succeeded);
    EXPECT_EQ(packetsOf(packetCount(c.withoutChecks)), c.withoutChecks);
    EXPECT_EQ(ui.messages, std::vector<std::string>{c.succeeded});
}

TEST_P(WriteChecksTest, AVerifiedWriteReadsTheChipBackAndSucceedsOnlyThen) {
    const CheckedTransfer& c = GetParam();
    // Read-back on and no backup store, so the packets are the transfer's own plus its read-back,
    // with no backup phase.
    chips->setWriteChecks(WriteChecks{true, nullptr});
    ASSERT_EQ(runChecked(c), TransferStatus::Succeeded);
    const auto expected = withReadBack(c);
    EXPECT_EQ(packetsOf(packetCount(expected)), expected);
    EXPECT_EQ(ui.messages, std::vector<std::string>{c.succeeded});
    // Success must mean the chip really holds the new data, not just that the packets went out.
    EXPECT_EQ(emulator.chip()->bytes, data);
    EXPECT_FALSE(ui.progressVisible);
}

TEST_P(WriteChecksTest, AStuckByteFailsTheWriteAndNamesItsAddress) {
    const CheckedTransfer& c = GetParam();
    chips->setWriteChecks(WriteChecks{true, nullptr});
    const std::size_t last = chipKindInfo(c.kind).size - 1;
    // The first byte, a byte in the middle and the chip's last byte, so the reported address is
    // checked at both ends of the range.
    for (const std::size_t address : {std::size_t{0}, std::size_t{0x1A3}, last}) {
        SCOPED_TRACE(address);
        // Without this the previous address's stuck byte would stay injected, and the first
        // difference found would be the wrong one.
        emulator.clearFaults();
        emulator.injectFault({emu::FaultKind::StuckByte, emu::kAnyBlock, emu::kForever, 0, 1,
                              std::chrono::milliseconds(0), address});
        EXPECT_EQ(runChecked(c), TransferStatus::Failed);
        ASSERT_EQ(ui.messages, std::vector<std::string>{"chip.verify-failed"});
        char where[16];
        // Formats the address as the failure text does: 0x1A3 becomes "0x01A3", and the last byte
        // of a 2048-byte chip "0x07FF".
        std::snprintf(where, sizeof where, "0x%04zX", address);
        EXPECT_NE(ui.englishTexts[0].find(std::string("first at address ") + where),
                  std::string::npos)
            << ui.englishTexts[0];
        EXPECT_FALSE(ui.progressVisible);
        // After a failed check the port must be closed.
        EXPECT_EQ(link->PortHandle, kNoPort);
    }
}

TEST_P(WriteChecksTest, AReadBackThatCannotBeReadIsAFailure) {
    const CheckedTransfer& c = GetParam();
    chips->setWriteChecks(WriteChecks{true, nullptr});
    // Written blocks carry no checksum: a spoiled one strikes only the read-back (in a copy,
    // once the target chip is in).
    const emu::Fault spoiled{emu::FaultKind::WrongBlockChecksum, emu::kAnyBlock, emu::kForever};
    // Sets up the chips as runChecked does, but here the fault has to be injected at a different
    // moment for a write than for a copy.
    const std::size_t size = chipKindInfo(c.kind).size;
    before = patternImage(size, 3);
    data = patternImage(size, 9);
    if (c.op == Operation::Write) {
        emulator.insertChip(emu::makeChip(c.kind, before));
        emulator.injectFault(spoiled);
    } else {
        emulator.insertChip(emu::makeChip(c.kind, data));
        // In a copy the fault comes only with the target chip, because a spoiled checksum earlier
        // would already fail the reading of the source.
        ui.onQuestion = [&, c](std::size_t question) {
            if (question != 1) return;
            emulator.insertChip(emu::makeChip(c.kind, before));
            emulator.injectFault(spoiled);
        };
    }
    EXPECT_EQ(run(c.op, c.kind, data), TransferStatus::Failed);
    // ASSERT, not EXPECT, because back() on an empty list would be undefined.
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "chip.verify-read-failed");
    // No success message may appear anywhere in the list, not just last.
    EXPECT_EQ(std::count(ui.messages.begin(), ui.messages.end(), c.succeeded), 0);
    EXPECT_FALSE(ui.progressVisible);
    EXPECT_EQ(link->PortHandle, kNoPort);
}

TEST_P(WriteChecksTest, TheBackupHoldsTheChipAsItWasBeforeTheWrite) {
    const CheckedTransfer& c = GetParam();
    MemoryBackups backups;
    chips->setWriteChecks(WriteChecks{true, &backups});
    ASSERT_EQ(runChecked(c), TransferStatus::Succeeded);
    // Exactly one backup, of the right kind and holding the chip as it was before the write.
    ASSERT_EQ(backups.kept.size(), 1u);
    EXPECT_EQ(backups.kept[0].first, c.kind);
    EXPECT_EQ(backups.kept[0].second, before);
    EXPECT_EQ(emulator.chip()->bytes, data);
    if (c.op == Operation::Write) {
        // The adapter check, the backup, then the write and its read-back.
        const std::vector<PacketRun> check{{kCheck, 0, 1}};
        const auto write = withReadBack(c);
        // write's first run is its kCheck, which is already at the head here; joining check with
        // the backup merges the two leading kCheck runs into one run of two packets.
        const auto expected =
            joined(joined(check, c.backup), std::vector<PacketRun>(write.begin() + 1, write.end()));
        EXPECT_EQ(packetsOf(packetCount(expected)), expected);
    }
}

TEST_P(WriteChecksTest, NothingIsWrittenWithoutItsBackup) {
    const CheckedTransfer& c = GetParam();
    struct Case {
        const char* name;
        bool unreadable;
        const char* refusal;
        const char* message;
    };
    // One case fails reading the chip for its backup, the other fails keeping the backup; both
    // must stop the transfer before anything is written.
    for (const Case& k :
         {Case{"unreadable chip", true, "", "chip.backup-read-failed"},
          Case{"full disk", false, "No space left on device", "chip.backup-not-kept"}}) {
        SCOPED_TRACE(k.name);
        MemoryBackups backups;
        backups.refusal = k.refusal;
        chips->setWriteChecks(WriteChecks{true, &backups});
        emulator.clearFaults();
        ui.messages.clear();
        ui.questions.clear();
        // A wrong checksum on block 3 makes the backup read of the write's target fail.
        if (k.unreadable && c.op == Operation::Write)
            emulator.injectFault({emu::FaultKind::WrongBlockChecksum, 3, emu::kForever});
        if (k.unreadable && c.op == Operation::Copy) {
            // The source reads well; the target's checksum fails once it is in.
            ui.onQuestion = [&, c](std::size_t question) {
                if (question != 1) return;
                emulator.insertChip(emu::makeChip(c.kind, before));
                emulator.injectFault({emu::FaultKind::WrongBlockChecksum, 3, emu::kForever});
            };
            const std::size_t size = chipKindInfo(c.kind).size;
            before = patternImage(size, 3);
            data = patternImage(size, 9);
            emulator.insertChip(emu::makeChip(c.kind, data));
            // Run directly rather than through runChecked, which would overwrite this hook with
            // one that injects no fault.
            EXPECT_EQ(run(c.op, c.kind, data), TransferStatus::Failed);
        } else {
            EXPECT_EQ(runChecked(c), TransferStatus::Failed);
        }
        // The chip still holds its old content, so nothing was written.
        EXPECT_EQ(emulator.chip()->bytes, before);
        EXPECT_EQ(ui.messages.back(), k.message);
        EXPECT_EQ(link->PortHandle, kNoPort);
    }
}

INSTANTIATE_TEST_SUITE_P(Transfers, WriteChecksTest, ::testing::ValuesIn(kTransfers), nameOf);

// ---- The backup folder ----------------------------------------------------------------------

class BackupFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so name holds the folder it made; each test gets a
        // folder of its own, removed in TearDown.
        char name[] = "/tmp/okran-backups-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        root = name;
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

TEST_F(BackupFolderTest, KeepsTheNewestHundredAndLeavesOtherFilesAlone) {
    BackupFolder folder(root / "okran" / "backups");
    // list() on a folder not yet made is empty rather than an error.
    EXPECT_TRUE(folder.list().empty()); // no folder yet
    ASSERT_EQ(folder.keep(ChipKind::C24C16, ChipImage(2048, 0)), "");
    // The first backup kept; it is the oldest once the other 99 are added.
    const std::filesystem::path oldest = folder.list().at(0).path;
    // A file of another name in the backup folder; pruning must never remove it.
    const std::filesystem::path mine = folder.folder() / "notes.txt";
    ASSERT_EQ(writeFileReplacing(mine.string(), ChipImage(3, 'x')), "");
    for (int i = 1; i < 100; ++i)
        ASSERT_EQ(folder.keep(ChipKind::DS1996, ChipImage(8192, static_cast<std::uint8_t>(i))), "");
    // 1 + 99 = 100 backups, the limit, and the oldest is still there.
    EXPECT_EQ(folder.list().size(), 100u);
    EXPECT_TRUE(std::filesystem::exists(oldest));

    // The 101st backup pushes the oldest out, leaving 100.
    ASSERT_EQ(folder.keep(ChipKind::C24C64, ChipImage(8192, 0xAB)), "");
    const auto entries = folder.list();
    ASSERT_EQ(entries.size(), 100u);
    EXPECT_FALSE(std::filesystem::exists(oldest));
    EXPECT_TRUE(std::filesystem::exists(mine));
    // list() is newest first: entry 0 is the one just kept, entry 1 the last of the loop (i = 99).
    EXPECT_EQ(entries[0].kind, ChipKind::C24C64);
    EXPECT_EQ(entries[0].size, 8192u);
    // 9000 is more than the 8192 bytes kept, so the whole file is read.
    EXPECT_EQ(readFileStart(entries[0].path.string(), 9000).bytes, ChipImage(8192, 0xAB));
    EXPECT_EQ(entries[1].kind, ChipKind::DS1996);
    EXPECT_EQ(readFileStart(entries[1].path.string(), 9000).bytes, ChipImage(8192, 99));
}

TEST_F(BackupFolderTest, AFolderItMakesIsTheUsersAloneAndAnOlderOneKeepsItsMode) {
    namespace fs = std::filesystem;
    BackupFolder made(root / "okran" / "backups");
    ASSERT_EQ(made.keep(ChipKind::C24C16, ChipImage(2048, 0)), "");
    // A folder keep() creates is readable and writable by its owner only.
    EXPECT_EQ(fs::status(made.folder()).permissions(), fs::perms::owner_all);

    const fs::path shared = root / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_EQ(BackupFolder(shared).keep(ChipKind::C24C16, ChipImage(2048, 0)), "");
    // An existing folder keeps the mode it had.
    EXPECT_EQ(fs::status(shared).permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST_F(BackupFolderTest, AFolderThatCannotBeMadeIsTheReason) {
    // A plain file where a parent folder must go, so the backup folder cannot be made and keep()
    // returns a non-empty reason.
    ASSERT_EQ(writeFileReplacing((root / "file").string(), ChipImage(1, 0)), "");
    BackupFolder folder(root / "file" / "backups");
    EXPECT_NE(folder.keep(ChipKind::C24C16, ChipImage(2048, 0)), "");
}

TEST(BackupLocation, FollowsTheDataFolderRules) {
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<std::string> folder;
    };
    // An absolute XDG_DATA_HOME is used as it is; unset, relative or empty falls back to
    // HOME/.local/share; with neither set there is no folder.
    const Case cases[] = {
        {"/data", "/home/u", "/data/okran/backups"},
        {nullptr, "/home/u", "/home/u/.local/share/okran/backups"},
        {"relative", "/home/u", "/home/u/.local/share/okran/backups"},
        {"", "/home/u", "/home/u/.local/share/okran/backups"},
        {nullptr, nullptr, std::nullopt},
    };
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied into strings, since the pointers getenv returned can be invalidated by the setenv and
    // unsetenv calls below.
    const std::optional<std::string> xdg =
        savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
    const std::optional<std::string> home =
        savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    for (const Case& c : cases) {
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        const auto folder = defaultBackupFolder();
        EXPECT_EQ(folder ? std::optional<std::string>(folder->string()) : std::nullopt, c.folder);
    }
    // Restores the process environment, so later tests in the same binary see the values they
    // started with.
    xdg ? ::setenv("XDG_DATA_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

} // namespace
} // namespace okran::testing
