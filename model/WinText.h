#pragma once
// Windows only: the programs keep text as UTF-8; the Win32 API takes UTF-16. These convert at
// the edge, and turn the system's error codes into words.

#ifdef _WIN32

#include <optional>
#include <string>

namespace okran {

// UTF-8 to UTF-16 and back. Bytes that are not UTF-8 become U+FFFD rather than vanish.
std::wstring wideOfUtf8(const std::string& text);
std::string utf8OfWide(const std::wstring& text);

// The system's text for a GetLastError() code, in UTF-8, without the line end.
std::string win32ErrorText(unsigned long code);
// The errno that stands for a GetLastError() code (ENOENT for ERROR_FILE_NOT_FOUND and the
// like), 0 when none does.
int errnoOfWin32Error(unsigned long code);

// An environment variable in UTF-8 (a user folder may have a Cyrillic name); nullopt when unset.
std::optional<std::string> environmentText(const char* name);

// True when Windows takes the last part of `path` for a device rather than a file: CON, PRN,
// AUX, NUL, COM1 to COM9, LPT1 to LPT9 (with any extension, in any case), or a "\\.\" name.
bool isReservedDeviceName(const std::string& path);

} // namespace okran

#endif
