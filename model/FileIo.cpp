#include "FileIo.h"

#include "Interruption.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace okran {

namespace {

std::string systemError(int code) {
    return std::strerror(code);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now so that a failing close (a full disk on some file systems) is seen.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// A file size limit (ulimit -f) kills a program with SIGXFSZ by default, in the middle of a
// write, leaving its temporary file behind. Ignored, the write fails with EFBIG instead and
// is cleaned up like any other failed write. A handler someone else installed is kept.
void surviveFileSizeLimit() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGXFSZ, SIG_IGN);
    });
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

std::string resolvedLink(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string resolved = real;
    std::free(real);
    return resolved;
}

// The rename that replaces a file needs only the folder's permission, and root may write
// anything: so a file that the user may not write, or whose owner took away its write
// permission, is read-only here and never replaced.
bool readOnly(const std::string& path, const struct stat& info) {
    return (info.st_mode & S_IWUSR) == 0 ||
           ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

const char* kindRefused(FileKinds kinds) {
    return kinds == FileKinds::Regular ? "not a regular file" : "not a regular file or a device";
}

bool kindAccepted(mode_t mode, FileKinds kinds) {
    switch (kinds) {
    case FileKinds::Any:
        return !S_ISDIR(mode);
    case FileKinds::RegularOrDevice:
        return S_ISREG(mode) || S_ISCHR(mode) || S_ISBLK(mode);
    case FileKinds::Regular:
        return S_ISREG(mode);
    }
    return false;
}

// A device or a FIFO takes the bytes where it stands. Opened without waiting, so a FIFO
// nobody reads fails at once (ENXIO) instead of hanging the program.
std::string writeInPlace(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return systemError(errno);
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0) ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    if (!writeAllTo(file.get(), data, size)) return systemError(errno);
    if (!file.close()) return systemError(errno);
    return "";
}

// Writes `data` to a fresh temporary file in the folder of `path` and names it in `temp`;
// `keepModeOf`: the file whose rights it takes. Returns 0, or the errno of the failure (an
// interrupt too), after which the caller removes `temp` when it is not empty.
int writeTempBeside(const std::string& path, const std::uint8_t* data, std::size_t size,
                    const struct stat* keepModeOf, std::string& temp) {
    // A short name of its own: the final name may already be as long as the folder allows.
    const std::string stem = folderOf(path) + ".okran-" + std::to_string(::getpid()) + "-";
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = stem + std::to_string(attempt);
        // 0666 less the umask: the same rights as a file created in place.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            temp.clear();
            return errno;
        }
    }
    if (fd < 0) {
        temp.clear();
        return EEXIST;
    }
    FileDescriptor file(fd);
    int failure = 0;
    // A replaced file keeps its rights: a private data file holds the controller's passwords.
    if (keepModeOf && ::fchmod(file.get(), keepModeOf->st_mode & 07777) != 0) failure = errno;
    if (failure == 0 && (!writeAllTo(file.get(), data, size) || ::fsync(file.get()) != 0))
        failure = errno;
    if (!file.close() && failure == 0) failure = errno;
    // Asked to stop: nothing takes the name.
    if (failure == 0 && interruptRequested()) failure = EINTR;
    return failure;
}

// Gives `from` the name `to` unless something has that name: 0, or the errno (EEXIST when the
// name is taken). The kernel does it in one step where the file system can; a FAT stick can
// neither do that nor link, and gets a look before the rename.
int renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

bool writeAllTo(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR && !interruptRequested()) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

FileRead readFileStart(const std::string& path, std::size_t maxBytes, FileKinds kinds) {
    FileRead result;
    const int waitFlag = kinds == FileKinds::Any ? 0 : O_NONBLOCK;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | waitFlag));
    if (fd.get() < 0) {
        result.error = systemError(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        result.error = systemError(errno);
        return result;
    }
    if (!kindAccepted(info.st_mode, kinds)) {
        result.error = S_ISDIR(info.st_mode) ? systemError(EISDIR) : kindRefused(kinds);
        return result;
    }
    // One byte more than wanted tells whether the file goes on.
    result.bytes.resize(maxBytes + 1);
    std::size_t total = 0;
    while (total < result.bytes.size()) {
        const ssize_t n =
            ::read(fd.get(), result.bytes.data() + total, result.bytes.size() - total);
        if (n < 0) {
            if (errno == EINTR && !interruptRequested()) continue;
            result.error = systemError(errno);
            result.bytes.clear();
            return result;
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
    }
    result.longer = total > maxBytes;
    result.bytes.resize(result.longer ? maxBytes : total);
    result.ok = true;
    return result;
}

std::string writeFileReplacing(const std::string& linkOrPath, const std::uint8_t* data,
                               std::size_t size) {
    if (linkOrPath.empty() || linkOrPath.back() == '/') return systemError(EISDIR);
    surviveFileSizeLimit();
    // Through a link the linked file is replaced, not the link.
    const std::string path = resolvedLink(linkOrPath);
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return systemError(EISDIR);
    if (exists && (S_ISCHR(old.st_mode) || S_ISFIFO(old.st_mode)))
        return writeInPlace(path, data, size);
    if (exists && !S_ISREG(old.st_mode))
        return "not a regular file, a character device or a FIFO; it is left as it is";
    if (exists && readOnly(path, old)) return "the file is read-only; it is left as it is";

    std::string temp;
    int failure = writeTempBeside(path, data, size, exists ? &old : nullptr, temp);
    if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        if (!temp.empty()) ::unlink(temp.c_str());
        return systemError(failure);
    }
    return "";
}

std::string writeNewFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (path.empty() || path.back() == '/') return systemError(EISDIR);
    surviveFileSizeLimit();
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0) return systemError(EEXIST);
    std::string temp;
    int failure = writeTempBeside(path, data, size, nullptr, temp);
    if (failure == 0) failure = renameNoReplace(temp, path);
    if (failure != 0) {
        if (!temp.empty()) ::unlink(temp.c_str());
        return systemError(failure);
    }
    return "";
}

int createFileExclusive(const std::string& path) {
    surviveFileSizeLimit();
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
            return -1;
        }
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    }
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                  0666);
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace okran
