#include "FileIo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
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

} // namespace

FileRead readFileStart(const std::string& path, std::size_t maxBytes) {
    FileRead result;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        result.error = systemError(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
        result.error = systemError(EISDIR);
        return result;
    }
    // One byte more than wanted tells whether the file goes on.
    result.bytes.resize(maxBytes + 1);
    std::size_t total = 0;
    while (total < result.bytes.size()) {
        const ssize_t n =
            ::read(fd.get(), result.bytes.data() + total, result.bytes.size() - total);
        if (n < 0) {
            if (errno == EINTR) continue;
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
    // Through a link the linked file is replaced, not the link.
    const std::string path = resolvedLink(linkOrPath);
    // A short name of its own: the final name may already be as long as the folder allows.
    const std::string stem = folderOf(path) + ".okran-" + std::to_string(::getpid()) + "-";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = stem + std::to_string(attempt);
        // 0666 less the umask: the same rights as a file created in place.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return systemError(errno);
    }
    if (fd < 0) return systemError(EEXIST);

    FileDescriptor file(fd);
    int failure = 0;
    // A replaced file keeps its rights: a private data file holds the controller's passwords.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(file.get(), old.st_mode & 07777) != 0)
        failure = errno;
    if (failure == 0 && (!writeAll(file.get(), data, size) || ::fsync(file.get()) != 0))
        failure = errno;
    if (!file.close() && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temp.c_str());
        return systemError(failure);
    }
    return "";
}

} // namespace okran
