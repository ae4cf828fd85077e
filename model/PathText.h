#pragma once
// File names travel through the programs as UTF-8 text. A std::filesystem::path made from a
// std::string takes the system's narrow code page on Windows (a Cyrillic name would be
// garbled), so names become paths and back through these two, which are UTF-8 everywhere.

#include <filesystem>
#include <string>

namespace okran {

inline std::filesystem::path pathFromText(const std::string& utf8) {
    return std::filesystem::u8path(utf8);
}

inline std::string textOfPath(const std::filesystem::path& path) {
    return path.u8string();
}

} // namespace okran
