/*
 * Bridges UTF-8 strings and the wide-character Win32 API. Both converters call the system twice:
 * once to measure and once to fill. The error and environment helpers go through these converters,
 * so callers only ever see UTF-8.
 */
#include "WinText.h"

#include <windows.h>

#include <cerrno>
#include <cstdlib>

namespace okran {

std::wstring wideOfUtf8(const std::string& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // A null output with size 0 asks only for the length in UTF-16 units. The explicit input size
    // means the result has no terminating null and keeps embedded nulls.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string utf8OfWide(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string win32ErrorText(unsigned long code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its pointer through &buffer,
    // hence the cast; language 0 lets the system choose.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
    // The buffer comes from the system's local heap, so LocalFree releases it.
    if (buffer) ::LocalFree(buffer);
    // Trims trailing CR, LF and spaces, so a message ending in "\r\n" comes back as a single line.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    // A code with no system text comes back as the code in decimal, e.g. "system error 12345".
    if (text.empty()) return "system error " + std::to_string(code);
    return utf8OfWide(text);
}

int errnoOfWin32Error(unsigned long code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_OPERATION_ABORTED:
        return EINTR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    // Codes outside this list map to 0, which tells callers that no errno fits.
    default:
        return 0;
    }
}

std::optional<std::string> environmentText(const char* name) {
    // The wide _wgetenv reads the value in UTF-16, so characters outside the ANSI code page
    // survive the trip to UTF-8.
    const wchar_t* value = ::_wgetenv(wideOfUtf8(name).c_str());
    if (!value) return std::nullopt;
    return utf8OfWide(value);
}

} // namespace okran
