/*
 * Wraps the data-file and image readers and writers so each failure surfaces as a Failure whose
 * message starts with the file's path. Images are read only up to their chip's size. The last two
 * functions pick how a raw image is read, from its size and from its name.
 */
#include "ModelFiles.h"

#include "Command.h"
#include "FileIo.h"
#include "ImageDecoding.h"

#include <cctype>
#include <filesystem>

namespace okran::cli {

namespace {

// Language flag for dataFileMessage, so these failures are worded in English.
constexpr int kEnglish = 1;

[[noreturn]] void fail(const std::string& path, DataFileStatus status, const std::string& detail) {
    throw Failure(path + ": " + dataFileMessage(status, kEnglish) + " (" + detail + ")");
}

} // namespace

LoadedModel readModelFile(const std::string& path) {
    LoadedModel loaded{programStartModel(), DataFileForm::Full};
    const DataFileResult result = loadDataFile(path, loaded.model);
    if (!result) fail(path, result.status, result.detail);
    loaded.form = result.form;
    return loaded;
}

void writeModelFile(const std::string& path, const ControllerModel& model) {
    const DataFileResult result = saveDataFile(path, model);
    if (!result) fail(path, result.status, result.detail);
}

ChipImage readImageFile(const std::string& path, ChipKind chip) {
    const ChipKindInfo& info = chipKindInfo(chip);
    // Reads at most info.size bytes; longer means the file goes on past them, and such a file is
    // refused below rather than cut.
    FileRead file = readFileStart(path, info.size);
    if (!file.ok) fail(path, DataFileStatus::CannotOpen, file.error);
    if (file.bytes.empty()) throw Failure(path + ": the image is empty");
    if (file.longer)
        throw Failure(path + ": the image is larger than a " + info.caption + " (" +
                      std::to_string(info.size) + " bytes)");
    return std::move(file.bytes);
}

void writeImageFile(const std::string& path, const ChipImage& image) {
    const std::string error = writeFileReplacing(path, image);
    if (!error.empty()) fail(path, DataFileStatus::CannotCreate, error);
}

ChipKind rawImageChipOfFile(const std::string& path, ControllerType type) {
    const ChipKind chip = rawImageChip(type);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // An unreadable size, or one that fits the default chip, keeps that chip; otherwise the chip
    // of the type's largest raw image is used, or the default when there is none.
    if (error || size <= chipKindInfo(chip).size) return chip;
    return rawImageChipOfSize(type, rawImageMaxSize(type)).value_or(chip);
}

bool isRawImageName(const std::string& path) {
    // "DUMP.BIN" ends in ".BIN", which is lowered to ".bin" and matched.
    if (path.size() < 4) return false;
    std::string ending = path.substr(path.size() - 4);
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".bin";
}

} // namespace okran::cli
