// Where okran's output goes when the named output is no regular file or one the user made
// read-only, and what a file size limit does to a write.
#include "RunOkran.h"
#include "TempDir.h"

#include "FileIo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace okran {
namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Target { FifoWithoutReader, FifoWithReader, NullDevice, FullDevice, LinkToNull, Socket };

struct TargetCase {
    const char* name;
    Target target;
    int exitCode;
    const char* error; // part of the message on failure
};

// Makes the target at `path`; false when this machine does not let the test make it.
bool makeTarget(Target target, const std::string& path, int* keep) {
    switch (target) {
    case Target::FifoWithoutReader:
        return ::mkfifo(path.c_str(), 0600) == 0;
    case Target::FifoWithReader:
        if (::mkfifo(path.c_str(), 0600) != 0) return false;
        *keep = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        return *keep >= 0;
    case Target::NullDevice:
        return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    case Target::FullDevice:
        return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0;
    case Target::LinkToNull:
        return ::mknod((path + "-node").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0 &&
               ::symlink((path + "-node").c_str(), path.c_str()) == 0;
    case Target::Socket: {
        *keep = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        return *keep >= 0 &&
               ::bind(*keep, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    }
    return false;
}

mode_t kindAt(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// A device node, FIFO or socket named as the output is written in place or refused, and
// always left what it was: never replaced by a regular file.
TEST(OkranOutputs, NonRegularTargetsAreWrittenInPlaceOrRefusedButNeverReplaced) {
    const TargetCase cases[] = {
        {"fifo without a reader", Target::FifoWithoutReader, 1, "No such device or address"},
        {"fifo with a reader", Target::FifoWithReader, 0, ""},
        {"null device", Target::NullDevice, 0, ""},
        {"full device", Target::FullDevice, 1, "No space left on device"},
        {"link to a null device", Target::LinkToNull, 0, ""},
        {"socket", Target::Socket, 1, "not a regular file"},
    };
    test::TempDir dir;
    ASSERT_EQ(test::runOkran({"new", "--type", "1", "plain.okr"}, dir.path().string()).exitCode, 0);
    const Bytes plain = readFileStart(dir.file("plain.okr"), 1 << 20).bytes;
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = dir.file(std::string("target-") + std::to_string(int(c.target)));
        int keep = -1;
        if (!makeTarget(c.target, target, &keep)) {
            std::cout << "skipped (not allowed here): " << c.name << "\n";
            continue;
        }
        const mode_t kind = kindAt(target);
        const auto r = test::runOkran({"new", "--type", "1", target}, dir.path().string());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(kindAt(target), kind);
        if (c.target == Target::FifoWithReader) {
            Bytes got(plain.size() + 1);
            const ssize_t n = ::read(keep, got.data(), got.size());
            got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            EXPECT_EQ(got, plain);
        }
        if (keep >= 0) ::close(keep);
    }
}

// A file size limit makes the write fail with its message; the old output stays whole and no
// temporary file is left beside it.
TEST(OkranOutputs, AFileSizeLimitFailsTheWriteAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const Bytes old(10, 0x42);
    ASSERT_EQ(writeFileReplacing(dir.file("o.okr"), old), "");
    test::RunOptions limited;
    limited.fileSizeLimit = 64;
    const auto r =
        test::runOkranWith({"new", "--type", "1", "o.okr"}, dir.path().string(), limited);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(readFileStart(dir.file("o.okr"), 1 << 20).bytes, old);
    EXPECT_EQ(dir.entryCount(), 1u) << "no .okran-* temporary";
}

// An output file the user may not write, or made read-only, is never replaced, though the
// folder would let the rename through and root may write anything: every command that
// writes a file fails naming it and leaves it as it was.
TEST(OkranOutputs, AReadOnlyOutputIsRefusedByEveryCommandThatWritesOne) {
    test::TempDir dir;
    const std::string work = dir.path().string();
    ASSERT_EQ(test::runOkran({"new", "--type", "1", "m.okr"}, work).exitCode, 0);
    ASSERT_EQ(test::runOkran({"encode", "--type", "1", "--chip", "24c16", "m.okr", "m.bin"}, work)
                  .exitCode,
              0);
    ASSERT_EQ(test::runOkran({"export", "--csv", "m.okr", "t.csv"}, work).exitCode, 0);
    const std::vector<std::vector<std::string>> commands = {
        {"new", "--type", "1"},
        {"decode", "--type", "1", "--chip", "24c16", "m.bin"},
        {"encode", "--type", "1", "--chip", "24c16", "m.okr"},
        {"convert", "--to", "2", "m.okr"},
        {"merge", "--out-type", "ZEB-51", "m.okr", "m.okr"},
        {"fill-codes", "m.okr"},
        {"report", "m.okr"},
        {"export", "--csv", "m.okr"},
        {"import", "--csv", "t.csv", "m.okr"},
    };
    struct Target {
        const char* name;
        mode_t mode;
        bool throughLink;
        int userId; // -1: the test's own user
    };
    const Target targets[] = {
        {"no write permission", 0444, false, -1},
        {"the owner's write permission taken away", 0466, false, -1},
        {"a link to a read-only file", 0444, true, -1},
        {"another user's file", 0644, false, 65534},
    };
    const Bytes old{'o', 'l', 'd'};
    // The folder itself lets anyone put a file in the output's place.
    ::chmod(work.c_str(), 0777);
    for (const Target& t : targets) {
        if (t.userId >= 0 && ::getuid() != 0) {
            std::cout << "skipped (needs root): " << t.name << "\n";
            continue;
        }
        for (const auto& command : commands) {
            SCOPED_TRACE(command[0] + ", " + t.name);
            const std::string target = dir.file("out");
            ASSERT_EQ(writeFileReplacing(target, old), "");
            ::chmod(target.c_str(), t.mode);
            std::string named = target;
            if (t.throughLink) {
                named = dir.file("link");
                ASSERT_EQ(::symlink(target.c_str(), named.c_str()), 0);
            }
            std::vector<std::string> args = command;
            args.push_back(named);
            test::RunOptions options;
            options.userId = t.userId;
            const auto r = test::runOkranWith(args, work, options);
            EXPECT_EQ(r.exitCode, 1) << r.err;
            EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
            EXPECT_EQ(readFileStart(target, 1 << 20).bytes, old);
            struct stat st {};
            ASSERT_EQ(::stat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, t.mode);
            EXPECT_EQ(dir.entryCount(), 4u + (t.throughLink ? 1 : 0)) << "no .okran-* temporary";
            ::unlink(named.c_str());
            ::unlink(target.c_str());
        }
    }
}

} // namespace
} // namespace okran
