#pragma once
// The merge window's texts. The language setting switches the texts of WindowTexts; every
// other text of the window and every message is Russian in both languages.

#include "Message.h"

namespace okran::combine {

struct WindowTexts {
    const char* title; // the window caption before " v." and the version
    const char* languageLabel;
    const char* writeButton;
    const char* resetButton;
    const char* resetHint;
    const char* status;
    const char* zeb64Chip; // the status after a merge that ZEB-64 holds only on its 24C64
    const char* openButton;
    const char* openHint1;
    const char* openHint2;
    const char* blockType;
    const char* feedback;
    const char* block1;
    const char* block2;
};

const WindowTexts& windowTexts(Language language);

// Entries of the language selector, in setting order (0 Russian, 1 English).
extern const char* const kLanguageNames[2];

namespace text {
inline constexpr const char* kInformation = "Информация";
inline constexpr const char* kKeyCountLabel = "Количество записанных ключей доступа:";
inline constexpr const char* kKeyCountHint =
    "показывается количество записанных ключей пользователей";
inline constexpr const char* kOffersLabel = "Доступные блоки для записи:";
inline constexpr const char* kTotalLabel = "Суммарное количество ключей двух блоков:";
inline constexpr const char* kWriteHint =
    "записать объединённую базу в новый файл для выбранного блока";
inline constexpr const char* kFeedbackHint = "оправить письмо";
inline constexpr const char* kFeedbackAddress = "support@okran.example.org";

inline constexpr const char* kOpenDialogTitle = "Открыть файл с базами ключей доступа";
inline constexpr const char* kDataFileFilter = "базы ключей(*.okr)";
inline constexpr const char* kRawImageFilter = "бинарный файл(*.bin)";
inline constexpr const char* kResultFilter = "файл блока(*.okr)";
inline constexpr const char* kDataFileSuffix = "okr";

inline constexpr const char* kCannotOpen = "Ошибка открытия файла";
inline constexpr const char* kCannotRead = "Ошибка чтения файла";
inline constexpr const char* kCannotCreate = "Ошибка создания файла";
inline constexpr const char* kOverwrite = "Файл с таким именем уже существует. Перезаписать?";
} // namespace text

// The settings file of this program and where it keeps the language.
inline constexpr const char* kLanguageFile = "join_lang.ini";
inline constexpr const char* kLanguageSection = "language";
inline constexpr const char* kLanguageKey = "selected";

} // namespace okran::combine
