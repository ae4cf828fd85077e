// The file guarantees of FileIo.h on Windows, through the wide-character Win32 file API. Names
// arrive as UTF-8 and are converted here; every file is binary (no CR is ever added before a
// 0x0A of an image); a replace is a rename with MoveFileExW, written through to the disk.
#include "FileIo.h"

#include "Interruption.h"
#include "WinText.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string_view>

namespace okran {

namespace {

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    HANDLE release() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }
    // Closes now so that a failing close is seen.
    bool close() { return ::CloseHandle(release()) != 0; }

private:
    HANDLE handle_;
};

// The texts match those of the C library on Linux for the errors a user meets, so the tool
// says the same on both systems; any other error is the system's own text.
std::string errorText(DWORD code) {
    const int error = errnoOfWin32Error(code);
    return error != 0 ? std::string(std::strerror(error)) : win32ErrorText(code);
}

std::string lastErrorText() {
    return errorText(::GetLastError());
}

std::string errnoText(int error) {
    return std::strerror(error);
}

bool endsInSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    if (slash != std::string::npos) return path.substr(0, slash + 1);
    // "C:name" lies in drive C's current folder.
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    return "";
}

DWORD attributesOf(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str());
}

bool exists(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES;
}

// The file a link (a symbolic link or a junction) leads to, as a full path; the path itself
// when it is no link or leads nowhere.
std::wstring resolvedLink(const std::wstring& path) {
    const DWORD attributes = attributesOf(path);
    if (!exists(attributes) || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
    Handle file(::CreateFileW(path.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) return path;
    std::wstring target(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file.get(), target.data(),
                                               static_cast<DWORD>(target.size()), 0);
    if (length >= target.size()) {
        target.resize(length + 1);
        length = ::GetFinalPathNameByHandleW(file.get(), target.data(),
                                             static_cast<DWORD>(target.size()), 0);
    }
    if (length == 0 || length >= target.size()) return path;
    target.resize(length);
    return target;
}

// A replaced file keeps its access list: a private data file holds the controller's
// passwords. A file system without access lists (FAT) has none to keep.
bool keepAccessOf(const std::wstring& old, HANDLE replacement) {
    DWORD needed = 0;
    ::GetFileSecurityW(old.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed == 0) return true;
    std::string buffer(needed, '\0');
    const auto descriptor = reinterpret_cast<PSECURITY_DESCRIPTOR>(buffer.data());
    if (!::GetFileSecurityW(old.c_str(), DACL_SECURITY_INFORMATION, descriptor, needed, &needed))
        return true;
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = nullptr;
    if (!::GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted) || !present)
        return true;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    // A list of its own (not inherited from the folder) goes with the file.
    if (!(control & SE_DACL_PROTECTED)) return true;
    SECURITY_DESCRIPTOR copy;
    return ::InitializeSecurityDescriptor(&copy, SECURITY_DESCRIPTOR_REVISION) &&
           ::SetSecurityDescriptorDacl(&copy, TRUE, list, FALSE) &&
           ::SetSecurityDescriptorControl(&copy, SE_DACL_PROTECTED, SE_DACL_PROTECTED) &&
           ::SetKernelObjectSecurity(replacement, DACL_SECURITY_INFORMATION, &copy);
}

bool writeAllToHandle(HANDLE file, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        if (interruptRequested()) {
            ::SetLastError(ERROR_OPERATION_ABORTED);
            return false;
        }
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr)) return false;
        data += written;
        size -= written;
    }
    return true;
}

// Writes `data` to a fresh temporary file in the folder of `path`, named in `temp`; `keepOf`:
// the file whose access list and attributes it takes, or empty. Returns "" or the reason, after
// which the caller deletes `temp` when it is not empty.
std::string writeTempBeside(const std::wstring& path, const std::uint8_t* data, std::size_t size,
                            const std::wstring& keepOf, std::wstring& temp) {
    const std::wstring stem = wideOfUtf8(folderOf(utf8OfWide(path))) + L".okran-" +
                              std::to_wstring(::GetCurrentProcessId()) + L"-";
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        temp = stem + std::to_wstring(attempt);
        // CREATE_NEW never opens what is there, a link included.
        created = ::CreateFileW(temp.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (created == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
                temp.clear();
                return errorText(error);
            }
        }
    }
    if (created == INVALID_HANDLE_VALUE) {
        temp.clear();
        return errnoText(EEXIST);
    }
    Handle file(created);
    if (!keepOf.empty() && !keepAccessOf(keepOf, file.get())) return lastErrorText();
    if (!writeAllToHandle(file.get(), data, size) || !::FlushFileBuffers(file.get()))
        return interruptRequested() ? errnoText(EINTR) : lastErrorText();
    if (!file.close()) return lastErrorText();
    // Asked to stop: nothing takes the name.
    if (interruptRequested()) return errnoText(EINTR);
    if (!keepOf.empty()) {
        const DWORD kept =
            attributesOf(keepOf) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_ARCHIVE);
        if (kept != 0) ::SetFileAttributesW(temp.c_str(), kept);
    }
    return "";
}

const char* kindRefused(FileKinds kinds) {
    return kinds == FileKinds::Regular ? "not a regular file" : "not a regular file or a device";
}

bool kindAccepted(DWORD type, FileKinds kinds) {
    switch (kinds) {
    case FileKinds::Any:
        return true;
    case FileKinds::RegularOrDevice:
        return type == FILE_TYPE_DISK || type == FILE_TYPE_CHAR;
    case FileKinds::Regular:
        return type == FILE_TYPE_DISK;
    }
    return false;
}

constexpr const char* kReservedRefusal =
    "a device name reserved by Windows (CON, NUL, COM1 and the like); nothing is written";

} // namespace

bool isReservedDeviceName(const std::string& path) {
    std::string name = path.substr(
        path.find_last_of("/\\:") == std::string::npos ? 0 : path.find_last_of("/\\:") + 1);
    // "nul.txt", "COM1 " and "con.tar.gz" name the device too.
    name = name.substr(0, name.find('.'));
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.pop_back();
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    static constexpr std::string_view kFixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view fixed : kFixed)
        if (name == fixed) return true;
    // COM1..COM9, LPT1..LPT9, and their superscript digits ¹ ² ³ in UTF-8.
    for (std::string_view port : {"COM", "LPT"}) {
        if (name.compare(0, 3, port) != 0) continue;
        const std::string digit = name.substr(3);
        if ((digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" ||
            digit == "\xC2\xB2" || digit == "\xC2\xB3")
            return true;
    }
    // A device namespace path names a device outright.
    return path.rfind("\\\\.\\", 0) == 0 || path.rfind("//./", 0) == 0;
}

bool writeAllTo(int fd, const std::uint8_t* data, std::size_t size) {
    const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    if (writeAllToHandle(file, data, size)) return true;
    errno = interruptRequested() ? EINTR : errnoOfWin32Error(::GetLastError());
    if (errno == 0) errno = EIO;
    return false;
}

FileRead readFileStart(const std::string& utf8Path, std::size_t maxBytes, FileKinds kinds) {
    FileRead result;
    const std::wstring path = wideOfUtf8(utf8Path);
    const DWORD attributes = attributesOf(path);
    if (exists(attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        result.error = errnoText(EISDIR);
        return result;
    }
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        result.error = lastErrorText();
        return result;
    }
    if (!kindAccepted(::GetFileType(file.get()), kinds)) {
        result.error = kindRefused(kinds);
        return result;
    }
    // One byte more than wanted tells whether the file goes on.
    result.bytes.resize(maxBytes + 1);
    std::size_t total = 0;
    while (total < result.bytes.size()) {
        if (interruptRequested()) {
            result.error = errnoText(EINTR);
            result.bytes.clear();
            return result;
        }
        const std::size_t left = result.bytes.size() - total;
        DWORD got = 0;
        if (!::ReadFile(file.get(), result.bytes.data() + total,
                        left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left), &got, nullptr)) {
            // A pipe whose writer has gone has simply ended.
            if (::GetLastError() == ERROR_BROKEN_PIPE) break;
            result.error = lastErrorText();
            result.bytes.clear();
            return result;
        }
        if (got == 0) break;
        total += got;
    }
    result.longer = total > maxBytes;
    result.bytes.resize(result.longer ? maxBytes : total);
    result.ok = true;
    return result;
}

std::string writeFileReplacing(const std::string& utf8Path, const std::uint8_t* data,
                               std::size_t size) {
    if (utf8Path.empty() || endsInSeparator(utf8Path)) return errnoText(EISDIR);
    if (isReservedDeviceName(utf8Path)) return kReservedRefusal;
    // Through a link the linked file is replaced, not the link.
    const std::wstring path = resolvedLink(wideOfUtf8(utf8Path));
    const DWORD attributes = attributesOf(path);
    const bool present = exists(attributes);
    if (present && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return errnoText(EISDIR);
    if (present && (attributes & FILE_ATTRIBUTE_READONLY))
        return "the file is read-only; it is left as it is";

    std::wstring temp;
    std::string failure = writeTempBeside(path, data, size, present ? path : L"", temp);
    if (failure.empty() && !::MoveFileExW(temp.c_str(), path.c_str(),
                                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failure = lastErrorText();
    if (!failure.empty()) {
        if (!temp.empty()) ::DeleteFileW(temp.c_str());
        return failure;
    }
    return "";
}

std::string writeNewFile(const std::string& utf8Path, const std::uint8_t* data, std::size_t size) {
    if (utf8Path.empty() || endsInSeparator(utf8Path)) return errnoText(EISDIR);
    if (isReservedDeviceName(utf8Path)) return kReservedRefusal;
    const std::wstring path = wideOfUtf8(utf8Path);
    if (exists(attributesOf(path))) return errnoText(EEXIST);
    std::wstring temp;
    std::string failure = writeTempBeside(path, data, size, L"", temp);
    // Without MOVEFILE_REPLACE_EXISTING the rename fails when anything took the name meanwhile.
    if (failure.empty() && !::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
        failure = lastErrorText();
    if (!failure.empty()) {
        if (!temp.empty()) ::DeleteFileW(temp.c_str());
        return failure;
    }
    return "";
}

int createFileExclusive(const std::string& utf8Path) {
    if (isReservedDeviceName(utf8Path)) {
        errno = EINVAL;
        return -1;
    }
    const std::wstring path = wideOfUtf8(utf8Path);
    const DWORD attributes = attributesOf(path);
    if (exists(attributes)) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            errno = EISDIR;
            return -1;
        }
        // A file, or a link to anything that is no folder: DeleteFileW removes the link itself.
        // A read-only file goes too, as on Linux, where the folder's permission decides.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        if (!::DeleteFileW(path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
            errno = errnoOfWin32Error(::GetLastError());
            if (errno == 0) errno = EACCES;
            return -1;
        }
    }
    const HANDLE created =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        errno = errnoOfWin32Error(::GetLastError());
        if (errno == 0) errno = EIO;
        return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(created), _O_WRONLY | _O_BINARY);
    if (fd < 0) ::CloseHandle(created);
    return fd;
}

bool isReadOnlyFile(const std::string& utf8Path) {
    const DWORD attributes = attributesOf(wideOfUtf8(utf8Path));
    return exists(attributes) && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::optional<FileIdentity> fileIdentity(const std::string& utf8Path) {
    // No access asked, and backup semantics so that folders open too.
    Handle file(::CreateFileW(wideOfUtf8(utf8Path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !::GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                            info.nFileIndexLow};
}

bool sameFile(const std::string& a, const std::string& b) {
    const auto first = fileIdentity(a);
    return first && first == fileIdentity(b);
}

std::shared_ptr<const void> lockFolder(const std::string& folder, bool* busy) {
    if (busy) *busy = false;
    std::string name = folder;
    if (!name.empty() && !endsInSeparator(name)) name += '\\';
    // No sharing: a second program's open fails while this handle lives. Deleted on close, so
    // nothing stays behind, even after a crash (Windows closes the handle then).
    const HANDLE lock = ::CreateFileW(
        wideOfUtf8(name + "~okran.lock").c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
        OPEN_ALWAYS,
        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (busy) *busy = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
        return {};
    }
    return std::shared_ptr<const void>(
        lock, [](const void* handle) { ::CloseHandle(const_cast<void*>(handle)); });
}

} // namespace okran
