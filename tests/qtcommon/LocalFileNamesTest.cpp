// File names are bytes: every name, UTF-8 or not, comes back from its QString as it was, and a
// UTF-8 name reads as its text.
#include "LocalFileNames.h"

#include <gtest/gtest.h>

namespace okran {
namespace {

TEST(LocalFileNames, EveryNameComesBackAsItsBytes) {
    const QByteArray names[] = {
        "plain.okr",
        "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80.okr", // UTF-8 "Пример.okr"
        "\xcf\xf0\xe8\xec\xe5\xf0.okr",                         // cp1251 "Пример.okr"
        "mixed-\xd0\x9f-\xcf\xf0",                              // UTF-8 and cp1251
        "\xf0\x9f\x94\x91 key",                                 // four bytes, beyond U+FFFF
        "cut \xd0",                                             // a sequence cut short
        "\xed\xb2\x80 \xc0\xaf \xf4\x90\x80\x80",               // a surrogate, overlong, > U+10FFFF
    };
    for (const QByteArray& name : names)
        EXPECT_EQ(localFileName(fileNameFromLocal(name)), name) << name.toHex().constData();
}

TEST(LocalFileNames, Utf8NamesReadAsTheirText) {
    EXPECT_EQ(fileNameFromLocal("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80.okr"),
              QStringLiteral("Пример.okr"));
    EXPECT_EQ(localFileName(QStringLiteral("Пример.okr")), QStringLiteral("Пример.okr").toUtf8());
}

} // namespace
} // namespace okran
