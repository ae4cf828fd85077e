// The chip transfers' files on Windows: the working image files, their folder's claim, and the
// backups under %LOCALAPPDATA%.
#include "ChipBackups.h"
#include "ImageFiles.h"
#include "PathText.h"
#include "TempDir.h"
#include "WinText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>

namespace okran {
namespace {

namespace fs = std::filesystem;

TEST(ChipFilesWindows, WorkingImageKeepsEveryByteAndReplacesAnOldFile) {
    test::TempDir dir;
    const ImageFolder folder(dir.path());
    ChipImage image(2048, 0x0A);
    image[7] = 0x1A;
    // An old image of that name must never stand for the new one.
    ASSERT_TRUE(folder.store(ImageFileId::Dev24C16, ChipImage(2048, 0xFF)));
    ASSERT_TRUE(folder.store(ImageFileId::Dev24C16, image));
    EXPECT_EQ(folder.load(ImageFileId::Dev24C16), image);
    EXPECT_EQ(fs::file_size(folder.pathOf(ImageFileId::Dev24C16)), 2048u);

    ImageFileSink sink;
    ASSERT_TRUE(sink.create(folder.pathOf(ImageFileId::Dev24C64)));
    const std::uint8_t block[] = {0x0A, 0x0D, 0x0A};
    ASSERT_TRUE(sink.append(block, 3));
    ASSERT_TRUE(sink.restart());
    ASSERT_TRUE(sink.append(block, 2));
    ASSERT_TRUE(sink.close());
    EXPECT_EQ(folder.load(ImageFileId::Dev24C64), (ChipImage{0x0A, 0x0D}));

    folder.remove(ImageFileId::Dev24C64);
    EXPECT_FALSE(folder.exists(ImageFileId::Dev24C64));
}

TEST(ChipFilesWindows, ClaimIsSharedInTheProcessAndEndsWithItsLastCopy) {
    test::TempDir dir;
    const ImageFolder folder(dir.path() / pathFromText("работа"));
    fs::create_directory(dir.path() / pathFromText("работа"));
    bool busy = true;
    FolderClaim first = folder.claim(&busy);
    ASSERT_TRUE(first.held());
    EXPECT_FALSE(busy);
    // A second transfer of this program shares it; another program would find the lock file
    // open without sharing (the model's FileIoWindows tests show that refusal).
    FolderClaim second = ImageFolder(dir.path() / pathFromText("работа")).claim(&busy);
    EXPECT_TRUE(second.held());
    first = FolderClaim();
    second = FolderClaim();
    EXPECT_TRUE(fs::is_empty(dir.path() / pathFromText("работа")))
        << "the lock file goes with the claim";
    EXPECT_FALSE(ImageFolder(dir.path() / "missing").claim(&busy).held());
    EXPECT_FALSE(busy);
}

class LocalAppData : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto value = environmentText("LOCALAPPDATA")) saved_ = *value;
    }
    void TearDown() override { set(saved_); }
    static void set(const std::optional<std::string>& value) {
        ::_wputenv_s(L"LOCALAPPDATA", value ? wideOfUtf8(*value).c_str() : L"");
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(LocalAppData, BackupsGoUnderTheUsersLocalFolder) {
    test::TempDir dir;
    const std::string local = textOfPath(dir.path()) + "\\Пользователь";
    set(local);
    ASSERT_EQ(textOfPath(*userDataFolder()), local);
    BackupFolder backups(*defaultBackupFolder());
    EXPECT_EQ(textOfPath(backups.folder()), local + "\\okran\\backups");
    ChipImage image(2048, 0x0A);
    ASSERT_EQ(backups.keep(ChipKind::C24C16, image), "");
    const auto list = backups.list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, ChipKind::C24C16);
    EXPECT_EQ(list[0].size, 2048u);

    // Unset or relative: no folder rather than one below the current folder.
    for (const char* value : {"", "relative\\folder"}) {
        set(std::string(value));
        EXPECT_FALSE(userDataFolder()) << value;
    }
}

} // namespace
} // namespace okran
