#include "ImageFiles.h"

#include "FileIo.h"
#include "PathText.h"

#include <map>
#include <mutex>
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
    const std::string folder = folder_.empty() ? std::string(".") : textOfPath(folder_);
    const std::optional<FileIdentity> key = fileIdentity(folder);
    if (!key) return {};

    // One lock a folder for the whole process; the claims hold it through shared pointers.
    static std::mutex mutex;
    static std::map<FileIdentity, std::weak_ptr<const void>> held;
    std::lock_guard guard(mutex);
    FolderClaim claim;
    if ((claim.lock_ = held[*key].lock())) return claim;
    if (!(claim.lock_ = lockFolder(folder, busy))) return {};
    held[*key] = claim.lock_;
    return claim;
}

std::optional<ChipImage> ImageFolder::load(ImageFileId id, std::size_t maxBytes) const {
    FileRead file = readFileStart(textOfPath(pathOf(id)), maxBytes, FileKinds::Regular);
    if (!file.ok) return std::nullopt;
    return std::move(file.bytes);
}

bool ImageFolder::store(ImageFileId id, const ChipImage& image) const {
    const int fd = createFileExclusive(textOfPath(pathOf(id)));
    bool stored = fd >= 0 && writeAllTo(fd, image.data(), image.size());
    if (fd >= 0 && ::close(fd) != 0) stored = false;
    if (!stored && fd >= 0) remove(id);
    return stored;
}

bool ImageFileSink::create(const std::filesystem::path& path) {
    close();
    failed_ = false;
    fd_ = createFileExclusive(textOfPath(path));
    return fd_ >= 0;
}

bool ImageFileSink::restart() {
    if (fd_ < 0) return false;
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
