// okran's adapter commands when the files fail them: a folder that takes no file, a file size
// limit, folders, devices and FIFOs where files should be. Nothing crashes, the user's files
// stay whole, nothing goes to the adapter when the working file cannot be made, and the
// message says what went wrong.

#include "AdapterCommandsFixture.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace okran::testing {
namespace {

// Expected on stderr when the working file cannot be created: all three commands in the read-only
// folder, the 24c16 write under the 1000-byte file size limit, and a read whose working file name
// is already taken by a folder.
constexpr const char* kNotCreated = "Cannot create the chip's working file in the current folder";
// Expected when the working file exists but filling it fails: the 24c64 read and copy, whose 8192
// bytes go past the 1000-byte file size limit.
constexpr const char* kNotWritten = "Cannot write the chip's working file";
// The user id for the ReadOnlyFolder cases, so that the 0555 mode of the folder really stops the
// command from writing.
constexpr int kNobody = 65534;

// Each value names one change prepare() makes in the fresh folder before okran runs.
enum class Setup {
    None,
    ReadOnlyFolder,
    WorkingFileIsFolder,
    OutputIsFolder,
    InputIsFolder,
    OutputIsNullDevice,
    OutputIsFifo
};

// One row of the table: `fileSizeLimit` is -1 in every case that sets no limit, every text in
// `messages` must appear on stderr, `sendsNothing` asks for zero packets at the emulator, and
// `filesAfter` is the sorted listing that files() must return.
struct FileFaultCase {
    const char* name;
    Setup setup;
    std::vector<std::string> args;
    long fileSizeLimit;
    int exitCode;
    std::vector<const char*> messages;
    bool sendsNothing;
    std::vector<std::string> filesAfter;
};

// Returns false when the setup cannot be made on this machine (not root, no mknod or mkfifo), and
// the caller then skips that case.
bool prepare(Setup setup, const std::filesystem::path& dir) {
    switch (setup) {
    case Setup::None:
        return true;
    case Setup::ReadOnlyFolder:
        // Root writes anywhere; the command runs as nobody in a folder nobody may not write.
        return ::getuid() == 0 && ::chmod(dir.c_str(), 0555) == 0;
    case Setup::WorkingFileIsFolder:
        // Takes the name of the working file of a 24c16 read, so creating it must fail.
        return std::filesystem::create_directory(dir / "~dev24c16.tmp");
    case Setup::OutputIsFolder:
        return std::filesystem::create_directory(dir / "out.bin");
    case Setup::InputIsFolder:
        return std::filesystem::create_directory(dir / "in");
    case Setup::OutputIsNullDevice:
        return ::mknod((dir / "out.bin").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    case Setup::OutputIsFifo:
        return ::mkfifo((dir / "out.bin").c_str(), 0600) == 0;
    }
    // Reached only for a value outside the enum; it counts as a setup that could not be made.
    return false;
}

TEST_F(AdapterCommandsTest, FileFaultsEndWithAMessageAndKeepTheUsersFiles) {
    const FileFaultCase cases[] = {
        {"read into a folder that takes no file",
         Setup::ReadOnlyFolder,
         {"read", "--chip", "24c16", "out.bin"},
         -1,
         1,
         {kNotCreated},
         true,
         {"in.bin"}},
        {"write from a folder that takes no file",
         Setup::ReadOnlyFolder,
         {"write", "--chip", "24c16", "in.bin"},
         -1,
         1,
         {kNotCreated},
         true,
         {"in.bin"}},
        {"copy in a folder that takes no file",
         Setup::ReadOnlyFolder,
         {"copy", "--chip", "24c16", "--yes"},
         -1,
         1,
         {kNotCreated},
         true,
         {"in.bin"}},
        {"read past the file size limit",
         Setup::None,
         {"read", "--chip", "24c64", "out.bin"},
         1000,
         1,
         {kNotWritten},
         false,
         {"in.bin"}},
        {"write past the file size limit",
         Setup::None,
         {"write", "--chip", "24c16", "in.bin"},
         1000,
         1,
         {kNotCreated},
         true,
         {"in.bin"}},
        {"copy past the file size limit",
         Setup::None,
         {"copy", "--chip", "24c64", "--yes"},
         1000,
         1,
         {kNotWritten},
         false,
         {"in.bin"}},
        {"working file replaced by a folder",
         Setup::WorkingFileIsFolder,
         {"read", "--chip", "24c16", "out.bin"},
         -1,
         1,
         {kNotCreated},
         true,
         {"in.bin", "~dev24c16.tmp"}},
        {"output is a folder",
         Setup::OutputIsFolder,
         {"read", "--chip", "24c16", "out.bin"},
         -1,
         1,
         {"Is a directory", "the chip's image is kept in ~dev24c16.tmp"},
         false,
         {"in.bin", "out.bin", "~dev24c16.tmp"}},
        {"input is a folder",
         Setup::InputIsFolder,
         {"write", "--chip", "24c16", "in"},
         -1,
         1,
         {"Is a directory"},
         true,
         {"in", "in.bin"}},
        {"output is a null device",
         Setup::OutputIsNullDevice,
         {"read", "--chip", "24c16", "out.bin"},
         -1,
         0,
         {},
         false,
         {"in.bin", "out.bin"}},
        {"output is a FIFO nobody reads",
         Setup::OutputIsFifo,
         {"read", "--chip", "24c16", "out.bin"},
         -1,
         1,
         {"No such device or address", "the chip's image is kept in ~dev24c16.tmp"},
         false,
         {"in.bin", "out.bin", "~dev24c16.tmp"}},
    };
    // Each case starts from an empty folder holding only a 2048-byte in.bin and a freshly inserted
    // chip, so no case sees what the one before left.
    for (const FileFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        ::chmod(dir.c_str(), 0755);
        put("in.bin", pattern(2048));
        // c.args[2] is the --chip value in every row; 24c64 gets an 8192-byte chip, anything else
        // a 2048-byte 24C16.
        emulator.insertChip(
            emu::makeChip(c.args[2] == "24c64" ? ChipKind::C24C64 : ChipKind::C24C16,
                          pattern(c.args[2] == "24c64" ? 8192 : 2048)));
        // Clears the packet count so that the sendsNothing check counts only this case's packets.
        emulator.clearPackets();
        if (!prepare(c.setup, dir)) {
            std::cout << "skipped (not possible here): " << c.name << "\n";
            continue;
        }
        // Records whether out.bin already existed as a folder, device or FIFO, so that the check
        // at the end can confirm it was not swapped for a regular file.
        const mode_t kindBefore =
            std::filesystem::status(dir / "out.bin").type() == std::filesystem::file_type::not_found
                ? 0
                : 1;
        test::RunOptions options;
        options.fileSizeLimit = c.fileSizeLimit;
        // Only the read-only folder cases drop to nobody; the others run as the current user.
        if (c.setup == Setup::ReadOnlyFolder) options.userId = kNobody;
        const auto r = test::runOkranWith(c.args, dir.string(), options);
        ::chmod(dir.c_str(), 0755);

        // A signal here would mean okran crashed instead of failing with a message.
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        for (const char* message : c.messages)
            EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        if (c.sendsNothing) {
            EXPECT_EQ(emulator.packetCount(), 0u);
        }
        // For example, when out.bin is a folder the listing is {"in.bin", "out.bin",
        // "~dev24c16.tmp"}: the read keeps the chip's image in its working file.
        EXPECT_EQ(files(), c.filesAfter);
        // The input image is never changed, not even by a write that fails.
        EXPECT_EQ(fileAt("in.bin"), pattern(2048));
        if (kindBefore != 0) {
            EXPECT_FALSE(std::filesystem::is_regular_file(dir / "out.bin"))
                << "never replaced by a regular file";
        }
    }
}

} // namespace
} // namespace okran::testing
