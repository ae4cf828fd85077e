#pragma once
// Strictly sequential access to a chip image, the way the layouts walk it. A byte read past
// the end counts as 0xFF (an erased cell), so a short image never fails a load.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace okran {

using ChipImage = std::vector<std::uint8_t>;

class ImageReader {
public:
    explicit ImageReader(const ChipImage& image) : data_(image.data()), size_(image.size()) {}
    ImageReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t next() { return pos_ < size_ ? data_[pos_++] : (++pos_, 0xFF); }
    void skip(std::size_t count) { pos_ += count; }
    std::size_t position() const { return pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

class ImageWriter {
public:
    void put(std::uint8_t byte) { bytes_.push_back(byte); }
    void fill(std::size_t count, std::uint8_t byte) { bytes_.insert(bytes_.end(), count, byte); }
    std::size_t position() const { return bytes_.size(); }
    const ChipImage& image() const { return bytes_; }
    ChipImage take() { return std::move(bytes_); }

private:
    ChipImage bytes_;
};

} // namespace okran
