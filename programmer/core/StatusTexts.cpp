/*
 * Builds each status-bar text in Russian for flag 0 or English for any other flag by filling
 * numbered marks in a fixed pattern. The message functions describe the last command. origin,
 * counts and file give the permanent fields and return an empty string where a field shows
 * nothing.
 */
#include "StatusTexts.h"

namespace okran::statusWords {
namespace {

std::string say(int languageFlag, const char* russian, const char* english) {
    return languageFlag == 0 ? russian : english;
}

// `pattern` with "%1", "%2" ... replaced by the arguments in turn.
std::string fill(std::string pattern, std::initializer_list<std::string> arguments) {
    // Marks are numbered from 1 in the order of the arguments, and only each mark's first
    // occurrence is replaced. A mark the pattern lacks leaves the pattern as it is, and extra
    // arguments are ignored.
    int number = 1;
    for (const std::string& argument : arguments) {
        const std::string mark = "%" + std::to_string(number++);
        const std::size_t at = pattern.find(mark);
        if (at != std::string::npos) pattern.replace(at, mark.size(), argument);
    }
    return pattern;
}

} // namespace

std::string read(int languageFlag, ChipKind chip, std::size_t bytes, int keys) {
    // Chip caption, byte count and key count fill %1 to %3: caption 24C16, 2048 bytes and 5 keys
    // give "Read 24C16: 2048 bytes, 5 keys".
    return fill(
        say(languageFlag, "Прочитано %1: %2 байт, ключей: %3", "Read %1: %2 bytes, %3 keys"),
        {chipKindInfo(chip).caption, std::to_string(bytes), std::to_string(keys)});
}

std::string readFailed(int languageFlag) {
    return say(languageFlag, "Чтение не удалось", "Reading failed");
}

std::string written(int languageFlag, bool verified, const std::string& backupFile) {
    std::string text = verified ? say(languageFlag, "Записано и проверено", "Written and verified")
                                : say(languageFlag, "Записано", "Written");
    // The backup note is added only when a backup file is named.
    if (!backupFile.empty())
        text +=
            ". " + fill(say(languageFlag, "Резервная копия: %1", "Backup kept: %1"), {backupFile});
    return text;
}

std::string writeFailed(int languageFlag) {
    return say(languageFlag, "Запись не удалась", "Writing failed");
}

std::string copied(int languageFlag) {
    return say(languageFlag, "Скопировано", "Copied");
}

std::string copyFailed(int languageFlag) {
    return say(languageFlag, "Копирование не удалось", "Copying failed");
}

std::string saved(int languageFlag, const std::string& fileName) {
    return fill(say(languageFlag, "Сохранено: %1", "Saved %1"), {fileName});
}

std::string opened(int languageFlag, const std::string& fileName) {
    return fill(say(languageFlag, "Открыто: %1", "Opened %1"), {fileName});
}

std::string newData(int languageFlag, const std::string& typeName) {
    return fill(say(languageFlag, "Новые данные: %1", "New data: %1"), {typeName});
}

std::string origin(int languageFlag, DataOrigin origin, std::optional<ChipKind> chip) {
    switch (origin) {
    case DataOrigin::None:
        return {};
    case DataOrigin::New:
        return say(languageFlag, "новые", "new");
    case DataOrigin::DataFile:
        return say(languageFlag, "файл данных", "data file");
    case DataOrigin::Image:
        // An image names its chip. Without a chip the field is empty.
        return chip ? chipKindInfo(*chip).caption : "";
    }
    return {};
}

std::string counts(int languageFlag, std::optional<int> keys, std::optional<int> codes) {
    // Codes are shown only together with keys. Codes alone, or no keys, leave the field empty.
    if (keys && codes)
        return fill(say(languageFlag, "ключей: %1, кодов: %2", "keys: %1, codes: %2"),
                    {std::to_string(*keys), std::to_string(*codes)});
    if (keys) return fill(say(languageFlag, "ключей: %1", "keys: %1"), {std::to_string(*keys)});
    return {};
}

std::string file(int languageFlag, const std::string& fileName) {
    return fileName.empty() ? say(languageFlag, "без файла", "no file") : fileName;
}

} // namespace okran::statusWords
