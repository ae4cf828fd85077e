#pragma once
// Texts stored in files (typeName) are in the Windows-1251 code page.

#include <string>
#include <string_view>

namespace okran {

// Windows-1251 bytes to UTF-8; a byte the code page leaves undefined becomes U+FFFD.
std::string cp1251ToUtf8(std::string_view text);

} // namespace okran
