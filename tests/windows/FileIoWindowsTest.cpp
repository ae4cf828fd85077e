// The file guarantees on Windows: binary bytes, the read-only attribute, the names Windows
// keeps for devices, file identity, and UTF-8 names.
#include "FileIo.h"
#include "PathText.h"
#include "TempDir.h"
#include "WinText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <io.h>
#include <iterator>

namespace okran {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the raw bytes with a binary ifstream, apart from FileIo, so each check sees what is on
// disk, not what FileIo's own read returns.
std::string bytesOnDisk(const std::string& path) {
    std::ifstream in(pathFromText(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A text-mode write would put a CR before each 0x0A and a read would stop at 0x1A: an image
// holds both.
TEST(FileIoWindows, BytesPassUnchangedBothWays) {
    test::TempDir dir;
    // Besides 0x0A and 0x1A, the pair 0x0D 0x0A would collapse to one byte on a text-mode read,
    // and 0x00 and 0xFF test the byte range.
    const Bytes image{0x0A, 0x0D, 0x0A, 0x1A, 0x00, 0xFF, 0x0A};
    const std::string replaced = dir.file("image.bin");
    ASSERT_EQ(writeFileReplacing(replaced, image), "");
    EXPECT_EQ(bytesOnDisk(replaced), std::string(image.begin(), image.end()));
    EXPECT_EQ(readFileStart(replaced, 64).bytes, image);

    const std::string fresh = dir.file("new.bin");
    ASSERT_EQ(writeNewFile(fresh, image.data(), image.size()), "");
    EXPECT_EQ(readFileStart(fresh, 64).bytes, image);

    // The exclusive create hands back a raw descriptor; the bytes written through it must arrive
    // unchanged as well.
    const int fd = createFileExclusive(dir.file("~dev24c16.tmp"));
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(writeAllTo(fd, image.data(), image.size()));
    ::_close(fd);
    EXPECT_EQ(bytesOnDisk(dir.file("~dev24c16.tmp")), std::string(image.begin(), image.end()));
    // Three files were made, so a count of 3 shows the replacing write left nothing beside
    // image.bin.
    EXPECT_EQ(dir.entryCount(), 3u) << "no temporary file stays behind";
}

TEST(FileIoWindows, CyrillicNamesWorkEndToEnd) {
    test::TempDir dir;
    // textOfPath gives the temp folder as UTF-8 text; the Cyrillic folder and file names, with a
    // space and "№", go through every call below.
    const std::string folder = textOfPath(dir.path()) + "/дом 12";
    ASSERT_TRUE(std::filesystem::create_directory(pathFromText(folder)));
    const std::string path = folder + "/квартира №5.okr";
    ASSERT_EQ(writeFileReplacing(path, Bytes{1, 2, 3}), "");
    // The second write replaces an existing file, which takes a different path from the first
    // creation.
    ASSERT_EQ(writeFileReplacing(path, Bytes{4, 5}), "");
    EXPECT_EQ(readFileStart(path, 8).bytes, (Bytes{4, 5}));
    // The name on disk is the one given, not its bytes in another code page.
    const auto entry = *std::filesystem::directory_iterator(pathFromText(folder));
    EXPECT_EQ(entry.path().filename().wstring(), L"квартира №5.okr");
    // A route through ".." must still reach the same file.
    EXPECT_TRUE(sameFile(path, folder + "/../дом 12/квартира №5.okr"));
}

TEST(FileIoWindows, ReadOnlyAttributeKeepsTheFileAsItIs) {
    test::TempDir dir;
    const std::string path = dir.file("kept.okr");
    ASSERT_EQ(writeFileReplacing(path, Bytes{1}), "");
    ASSERT_TRUE(::SetFileAttributesW(wideOfUtf8(path).c_str(), FILE_ATTRIBUTE_READONLY));
    // The refusal comes back as this exact text, and the old byte stays, as the next check reads.
    EXPECT_EQ(writeFileReplacing(path, Bytes{2}), "the file is read-only; it is left as it is");
    EXPECT_EQ(readFileStart(path, 8).bytes, (Bytes{1}));
    ::SetFileAttributesW(wideOfUtf8(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    // One entry: the refused write left no temporary file behind.
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(FileIoWindows, ReplacedFileKeepsItsHiddenAttribute) {
    test::TempDir dir;
    const std::string path = dir.file("hidden.okr");
    ASSERT_EQ(writeFileReplacing(path, Bytes{1}), "");
    ASSERT_TRUE(::SetFileAttributesW(wideOfUtf8(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_EQ(writeFileReplacing(path, Bytes{2}), "");
    // The replaced file still carries the hidden attribute, so attributes move onto the new
    // content.
    EXPECT_TRUE(::GetFileAttributesW(wideOfUtf8(path).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(readFileStart(path, 8).bytes, (Bytes{2}));
}

TEST(FileIoWindows, DeviceNamesAreNeverTargets) {
    struct Case {
        const char* name;
        bool device;
    };
    const Case cases[] = {
        {"NUL", true},         {"nul.bin", true},  {"CON", true},          {"con.tar.gz", true},
        {"COM1", true},        {"com9.okr", true}, {"LPT3", true},         {"AUX", true},
        {"PRN.txt", true},     {"COM1 ", true},    {"\\\\.\\COM12", true}, {"C:/work/nul", true},
        {"COM10", false},      {"COM0", false},    {"console.bin", false}, {"nullable.okr", false},
        {"дом 12.okr", false}, {"LPT", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isReservedDeviceName(c.name), c.device) << c.name;

    test::TempDir dir;
    for (const char* name : {"NUL", "con.bin", "COM1.okr"}) {
        const std::string path = dir.file(name);
        // All three ways of creating a file refuse a device name.
        EXPECT_NE(writeFileReplacing(path, Bytes{1}), "") << name;
        EXPECT_NE(writeNewFile(path, Bytes{1}.data(), 1), "") << name;
        EXPECT_EQ(createFileExclusive(path), -1) << name;
    }
    EXPECT_EQ(dir.entryCount(), 0u);
}

TEST(FileIoWindows, NewFileNeverReplacesWhatIsThere) {
    test::TempDir dir;
    const std::string file = dir.file("file.bin");
    ASSERT_EQ(writeFileReplacing(file, Bytes{7}), "");
    // A folder with a file-like name must block a new file just as a file does.
    ASSERT_TRUE(std::filesystem::create_directory(dir.path() / "folder.bin"));
    for (const char* name : {"file.bin", "folder.bin"})
        EXPECT_EQ(writeNewFile(dir.file(name), Bytes{9}.data(), 1), std::strerror(EEXIST)) << name;
    EXPECT_EQ(readFileStart(file, 8).bytes, (Bytes{7}));
    EXPECT_EQ(dir.entryCount(), 2u) << "no temporary file stays behind";
}

// st_ino is 0 for every file under mingw: identity must come from the file index, or two
// different files look the same.
TEST(FileIoWindows, IdentityTellsFilesApart) {
    test::TempDir dir;
    ASSERT_EQ(writeFileReplacing(dir.file("a.bin"), Bytes{1}), "");
    ASSERT_EQ(writeFileReplacing(dir.file("b.bin"), Bytes{1}), "");
    EXPECT_FALSE(sameFile(dir.file("a.bin"), dir.file("b.bin")));
    // Windows names ignore case, so these are one file.
    EXPECT_TRUE(sameFile(dir.file("a.bin"), dir.file("A.BIN")));
    // Backslashes and a "." component still lead to the same file.
    EXPECT_TRUE(sameFile(dir.file("a.bin"), textOfPath(dir.path()) + "\\.\\a.bin"));
    EXPECT_FALSE(sameFile(dir.file("a.bin"), dir.file("missing.bin")));
    // The folder and a file inside it must not share an identity.
    EXPECT_FALSE(fileIdentity(dir.file("a.bin")) == fileIdentity(textOfPath(dir.path())));
}

TEST(FileIoWindows, FolderLockHoldsAgainstASecondHolderAndLeavesNothing) {
    test::TempDir dir;
    // busy starts true so that the check below proves the call cleared it.
    bool busy = true;
    auto first = lockFolder(textOfPath(dir.path()), &busy);
    ASSERT_TRUE(first);
    EXPECT_FALSE(busy);
    // Another program's open is refused the same way as this second one.
    auto second = lockFolder(textOfPath(dir.path()), &busy);
    EXPECT_FALSE(second);
    EXPECT_TRUE(busy);
    first.reset();
    // Releasing the lock deletes its lock file, so the folder is empty again.
    EXPECT_EQ(dir.entryCount(), 0u) << "the lock file goes with its holder";
    EXPECT_TRUE(lockFolder(textOfPath(dir.path()), &busy));
    // A missing folder fails with busy false, telling this apart from another holder.
    EXPECT_FALSE(lockFolder(textOfPath(dir.path() / "missing"), &busy));
    EXPECT_FALSE(busy);
}

TEST(FileIoWindows, SystemErrorsReadAsOnLinux) {
    test::TempDir dir;
    // Windows failures come back as the strerror texts of the matching POSIX codes, so messages
    // read the same on both systems.
    EXPECT_EQ(readFileStart(dir.file("missing.okr"), 8).error, std::strerror(ENOENT));
    EXPECT_EQ(readFileStart(textOfPath(dir.path()), 8).error, std::strerror(EISDIR));
    EXPECT_EQ(writeFileReplacing(dir.file("no/such/folder.okr"), Bytes{1}), std::strerror(ENOENT));
    EXPECT_EQ(writeFileReplacing(textOfPath(dir.path()), Bytes{1}), std::strerror(EISDIR));
}

} // namespace
} // namespace okran
