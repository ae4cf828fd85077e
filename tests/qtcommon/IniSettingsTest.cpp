// The settings files live in the user's configuration folder and fall back on a default.
#include "IniSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace okran {
namespace {

// Each test points XDG_CONFIG_HOME at a fresh temporary folder, so settings files land there and
// vanish with config_ after the test.
class IniSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        setenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit().constData(), 1);
    }
    QTemporaryDir config_;
};

TEST_F(IniSettingsTest, MissingFileOrKeyGivesTheFallback) {
    EXPECT_EQ(readIniInt("lang.ini", "language", "selected", 1), 1);
    // A value in another group does not answer for the key in "language", so the fallback still
    // comes back.
    ASSERT_TRUE(writeIniInt("lang.ini", "other", "selected", 0));
    EXPECT_EQ(readIniInt("lang.ini", "language", "selected", 1), 1);
}

TEST_F(IniSettingsTest, WrittenValueIsReadBackFromTheConfigFolder) {
    ASSERT_TRUE(writeIniInt("lang.ini", "language", "selected", 0));
    // The file lies in the okran folder under the configuration folder.
    EXPECT_EQ(settingsFilePath("lang.ini"), config_.path() + "/okran/lang.ini");
    EXPECT_EQ(readIniInt("lang.ini", "language", "selected", 1), 0);
}

TEST_F(IniSettingsTest, ValueThatIsNoNumberGivesTheFallback) {
    QFile file(config_.path() + "/okran/lang.ini");
    ASSERT_TRUE(QDir().mkpath(config_.path() + "/okran"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // "abc" is no number, so reading gives the fallback 1.
    file.write("[language]\nselected=abc\n");
    file.close();
    EXPECT_EQ(readIniInt("lang.ini", "language", "selected", 1), 1);
}

} // namespace
} // namespace okran
