#include "ModelFiles.h"

#include "Command.h"
#include "FileIo.h"
#include "ImageDecoding.h"
#include "PathText.h"

#include "TerminalUi.h"

#include <cctype>
#include <filesystem>
#include <iostream>

namespace okran::cli {

namespace {

constexpr int kEnglish = 1;

[[noreturn]] void fail(const std::string& path, DataFileStatus status, const std::string& detail) {
    throw Failure(path + ": " + dataFileMessage(status, kEnglish) + " (" + detail + ")");
}

const char* kindName(std::filesystem::file_type type) {
    using std::filesystem::file_type;
    switch (type) {
    case file_type::directory:
        return inUserLanguage("a folder", "папка");
    case file_type::fifo:
        return inUserLanguage("a FIFO (named pipe)", "именованный канал (FIFO)");
    case file_type::character:
        return inUserLanguage("a character device", "символьное устройство");
    case file_type::block:
        return inUserLanguage("a block device", "блочное устройство");
    case file_type::socket:
        return inUserLanguage("a socket", "сокет");
    default:
        return inUserLanguage("something else", "что-то другое");
    }
}

} // namespace

void requireRegularFile(const std::string& path) {
    std::error_code error;
    const auto type = std::filesystem::status(pathFromText(path), error).type();
    // A name that does not exist is left to the read, which says so in the system's words.
    if (error || type == std::filesystem::file_type::regular ||
        type == std::filesystem::file_type::not_found)
        return;
    throw Failure(path + ": " + inUserLanguage("not a regular file but ", "не обычный файл, а ") +
                  kindName(type));
}

FileRead readInputFile(const std::string& path, std::size_t maxBytes) {
    requireRegularFile(path);
    // Opened without waiting, so a FIFO put in its place since the check is refused too.
    FileRead file = readFileStart(path, maxBytes, FileKinds::Regular);
    if (!file.ok) fail(path, DataFileStatus::CannotOpen, file.error);
    return file;
}

LoadedModel readModelFile(const std::string& path) {
    LoadedModel loaded{programStartModel(), DataFileForm::Full};
    requireRegularFile(path);
    const DataFileResult result = loadDataFile(path, loaded.model, FileKinds::Regular);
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
    FileRead file = readInputFile(path, info.size);
    if (file.bytes.empty()) throw Failure(path + ": the image is empty");
    if (file.longer)
        throw Failure(path + ": the image is larger than a " + info.caption + " (" +
                      std::to_string(info.size) + " bytes)");
    return std::move(file.bytes);
}

ChipImage readImageToDecode(const std::string& path, ChipKind chip) {
    const ChipKindInfo& info = chipKindInfo(chip);
    FileRead file = readInputFile(path, info.size);
    if (file.bytes.empty()) throw Failure(path + ": the image is empty");
    if (file.longer) {
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        const std::string extra = error ? std::string() : std::to_string(size - info.size) + " ";
        std::cerr << "okran: " << path << ": "
                  << (languageFromEnvironment() == Language::Russian
                          ? "файл больше памяти микросхемы " + std::string(info.caption) + " (" +
                                std::to_string(info.size) + " байт): последние " + extra +
                                "байт не прочитаны"
                          : "the file is larger than a " + std::string(info.caption) + " (" +
                                std::to_string(info.size) + " bytes): its last " + extra +
                                "bytes were ignored")
                  << "\n";
    }
    return std::move(file.bytes);
}

void writeImageFile(const std::string& path, const ChipImage& image) {
    const std::string error = writeFileReplacing(path, image);
    if (!error.empty()) fail(path, DataFileStatus::CannotCreate, error);
}

ChipKind rawImageChipOfFile(const std::string& path, ControllerType type) {
    const ChipKind chip = rawImageChip(type);
    std::error_code error;
    const auto size = std::filesystem::file_size(pathFromText(path), error);
    if (error || size <= chipKindInfo(chip).size) return chip;
    return rawImageChipOfSize(type, rawImageMaxSize(type)).value_or(chip);
}

bool isRawImageName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ending = path.substr(path.size() - 4);
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".bin";
}

} // namespace okran::cli
