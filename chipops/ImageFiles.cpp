#include "ImageFiles.h"

#include "FileIo.h"

#include <system_error>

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

std::optional<ChipImage> ImageFolder::load(ImageFileId id, std::size_t maxBytes) const {
    FileRead file = readFileStart(pathOf(id).string(), maxBytes);
    if (!file.ok) return std::nullopt;
    return std::move(file.bytes);
}

bool ImageFolder::store(ImageFileId id, const ChipImage& image) const {
    if (writeFileReplacing(pathOf(id).string(), image).empty()) return true;
    remove(id);
    return false;
}

bool ImageFileSink::create(const std::filesystem::path& path) {
    close();
    failed_ = false;
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    return file_ != nullptr;
}

bool ImageFileSink::restart() {
    if (file_ == nullptr) return false;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr) failed_ = true;
    return !failed_;
}

bool ImageFileSink::append(const std::uint8_t* bytes, std::size_t count) {
    if (file_ == nullptr) return false;
    if (count != 0 && std::fwrite(bytes, 1, count, file_) != count) failed_ = true;
    return !failed_;
}

bool ImageFileSink::close() {
    if (file_ == nullptr) return !failed_;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

} // namespace okran
