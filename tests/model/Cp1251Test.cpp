// Windows-1251 type names shown as UTF-8.
#include "Cp1251.h"

#include <gtest/gtest.h>

namespace okran {
namespace {

TEST(Cp1251, ConvertsCyrillicAndMarksUndefinedBytes) {
    EXPECT_EQ(cp1251ToUtf8("ZEB-51"), "ZEB-51");
    EXPECT_EQ(cp1251ToUtf8("\xC4\xEE\xEC"), "Дом");
    EXPECT_EQ(cp1251ToUtf8("\xA8\xB8"), "Ёё");
    EXPECT_EQ(cp1251ToUtf8("a\x98z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(cp1251ToUtf8(std::string("\x00\x01", 2)), std::string("\x00\x01", 2));
}

} // namespace
} // namespace okran
