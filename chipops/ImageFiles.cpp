/*
 * Names the working image files, resolves them in the image folder, and loads, stores and removes
 * them there. The folder claim pairs a per-process map of live claims with an flock on the folder
 * itself. Claims in one process therefore share one lock, while another process is refused.
 * ImageFileSink keeps a sticky failure flag, so one failed write makes close report false.
 */
#include "ImageFiles.h"

#include "FileIo.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace okran {

const char* imageFileName(ImageFileId id) {
    switch (id) {
    case ImageFileId::Dev24C16:
        return "~dev24c16.tmp";
    case ImageFileId::Dev24C64:
        return "~dev24c64.tmp";
    case ImageFileId::Dev1995:
        return "~dev1995.tmp";
    case ImageFileId::Dev1996:
        return "~dev1996.tmp";
    case ImageFileId::Dev24Cxx:
        return "~dev24cxx.tmp";
    case ImageFileId::DevDS19xx:
        return "~devDS19xx.tmp";
    }
    return "~dev.tmp";
}

std::filesystem::path ImageFolder::pathOf(ImageFileId id) const {
    // An empty folder gives the bare name, which the system resolves against the current
    // directory.
    return folder_.empty() ? std::filesystem::path(imageFileName(id)) : folder_ / imageFileName(id);
}

bool ImageFolder::exists(ImageFileId id) const {
    std::error_code error;
    return std::filesystem::exists(pathOf(id), error);
}

void ImageFolder::remove(ImageFileId id) const {
    std::error_code error;
    std::filesystem::remove(pathOf(id), error);
}

FolderClaim ImageFolder::claim(bool* busy) const {
    if (busy) *busy = false;
    const std::filesystem::path folder = folder_.empty() ? std::filesystem::path(".") : folder_;
    struct stat st {};
    // A folder that cannot be stat'ed gives an unheld claim with busy left false.
    if (::stat(folder.c_str(), &st) != 0) return {};
    // Device and inode identify the folder, so two spellings of the same folder share one claim.
    const std::pair<dev_t, ino_t> key{st.st_dev, st.st_ino};

    // One lock a folder for the whole process; the claims hold it through shared pointers.
    static std::mutex mutex;
    static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<const void>> held;
    std::lock_guard guard(mutex);
    FolderClaim claim;
    // An entry whose claims have all ended locks to null and is overwritten below.
    if ((claim.lock_ = held[key].lock())) return claim;

    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // busy is set only when another holder has the lock; other flock errors leave it false.
        if (busy) *busy = errno == EWOULDBLOCK;
        ::close(fd);
        return {};
    }
    // The deleter owns the descriptor and closes it, which releases the flock, when the last copy
    // of the claim goes.
    claim.lock_ = std::shared_ptr<const void>(new int(fd), [](const void* p) {
        const int* owned = static_cast<const int*>(p);
        ::close(*owned); // drops the lock
        delete owned;
    });
    held[key] = claim.lock_;
    return claim;
}

std::optional<ChipImage> ImageFolder::load(ImageFileId id, std::size_t maxBytes) const {
    FileRead file = readFileStart(pathOf(id).string(), maxBytes, FileKinds::Regular);
    if (!file.ok) return std::nullopt;
    return std::move(file.bytes);
}

bool ImageFolder::store(ImageFileId id, const ChipImage& image) const {
    const int fd = createFileExclusive(pathOf(id).string());
    bool stored = fd >= 0 && writeAllTo(fd, image.data(), image.size());
    if (fd >= 0 && ::close(fd) != 0) stored = false;
    // Runs only when the create succeeded, so the removal hits the file this call made.
    if (!stored && fd >= 0) remove(id);
    return stored;
}

bool ImageFileSink::create(const std::filesystem::path& path) {
    close();
    failed_ = false;
    fd_ = createFileExclusive(path.string());
    return fd_ >= 0;
}

bool ImageFileSink::restart() {
    if (fd_ < 0) return false;
    // failed_ is sticky, so a restart after an earlier failed write still returns false.
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) failed_ = true;
    return !failed_;
}

bool ImageFileSink::append(const std::uint8_t* bytes, std::size_t count) {
    if (fd_ < 0) return false;
    if (!writeAllTo(fd_, bytes, count)) failed_ = true;
    return !failed_;
}

bool ImageFileSink::close() {
    if (fd_ < 0) return !failed_;
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
    return !failed_;
}

} // namespace okran
