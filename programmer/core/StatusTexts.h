#pragma once
// The texts of the status bar, without Qt: what the last command did (the message area) and
// the permanent fields (where the data came from, how many keys and codes the page holds, the
// file). The window and the browser page say the same.

#include "ControllerTypes.h"

#include <cstddef>
#include <optional>
#include <string>

namespace okran {

// Where the model in the window came from.
enum class DataOrigin { None, New, DataFile, Image };

// The texts in the language of `languageFlag` (0 Russian, 1 English).
namespace statusWords {
std::string read(int languageFlag, ChipKind chip, std::size_t bytes, int keys);
std::string readFailed(int languageFlag);
std::string written(int languageFlag, bool verified, const std::string& backupFile);
std::string writeFailed(int languageFlag);
std::string copied(int languageFlag);
std::string copyFailed(int languageFlag);
std::string saved(int languageFlag, const std::string& fileName);
std::string opened(int languageFlag, const std::string& fileName);
std::string newData(int languageFlag, const std::string& typeName);

// The fields: "" where a field shows nothing.
std::string origin(int languageFlag, DataOrigin origin, std::optional<ChipKind> chip);
std::string counts(int languageFlag, std::optional<int> keys, std::optional<int> codes);
std::string file(int languageFlag, const std::string& fileName);
} // namespace statusWords

} // namespace okran
