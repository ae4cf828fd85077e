// Where okran's output goes when the named output is no regular file, and what a file size
// limit does to a write.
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

} // namespace
} // namespace okran
