/*
 * Holds the merge window's texts as two constant tables, Russian and English, and returns the
 * table for a language. Each table fills WindowTexts field by field in declaration order. A field
 * added, dropped or moved in the struct must therefore be matched at the same place in both
 * tables, or every later text shifts. The overflow texts come from Merge.h rather than being
 * written here.
 */
#include "MergeTexts.h"

#include "Merge.h"

namespace okran::combine {

namespace {

// The %1 and %2 markers are filled by QString::arg in the window, so each translation must keep
// the same markers as its counterpart in the other table.
constexpr WindowTexts kRussian = {
    "Объединение памяти блоков домофонов OKRAN",
    "язык",
    "Записать",
    "ОЧИСТИТЬ",
    "сбросить все выбранные установки",
    "Выберите файлы с базами ключей доступа объединяемых блоков",
    "ZEB-64 вмещает больше 480 ключей только на микросхеме 24C64",
    "Открыть файл базы ключей блока",
    "Выберите базу ключей первого блока",
    "Выберите базу ключей второго блока",
    "Тип блока:",
    "для обратной связи:",
    "Блок №1",
    "Блок №2",

    "Информация",
    "Количество записанных ключей доступа:",
    "показывается количество записанных ключей пользователей",
    "Доступные блоки для записи:",
    "Суммарное количество ключей двух блоков:",
    "записать объединённую базу в новый файл для выбранного блока",
    "оправить письмо",

    "Открыть файл с базами ключей доступа",
    "базы ключей(*.okr)",
    "бинарный файл(*.bin)",
    "файл блока(*.okr)",

    "Ошибка открытия файла",
    "Ошибка чтения файла",
    "Ошибка создания файла",
    "Файл с таким именем уже существует. Перезаписать?",
    kMergeOverflowMessage,
    "Объединённая база ключей записана в файл %1",

    "Блок №%1 загружен: %2",
    "Блоки объединены, всего ключей: %1",
    "Записан файл %1",
};

// Any language other than Russian gets this table.
constexpr WindowTexts kEnglish = {
    "Combining memory blocks doorphones OKRAN",
    "language",
    "Write",
    "CLEAR",
    "clear all selected options",
    "Select the files to databases access keys merged blocks",
    "ZEB-64 holds more than 480 keys only on a 24C64 chip",
    "Open a block's key database file",
    "Select the database keys of the first block",
    "Select the database keys of the second block",
    "type of block:",
    "for feedback:",
    "Block N1",
    "Block N2",

    "Information",
    "Number of access keys stored:",
    "shows the number of user keys stored",
    "Blocks available for writing:",
    "Total number of keys of both blocks:",
    "write the merged database to a new file for the selected block",
    "send a letter",

    "Open a file with access key databases",
    "key databases(*.okr)",
    "binary file(*.bin)",
    "block file(*.okr)",

    "Error: cannot open the file",
    "Error: cannot read the file",
    "Failed to create file",
    "A file with this name already exists. Overwrite?",
    kMergeOverflowMessageEnglish,
    "The merged key database has been written to %1",

    "Block N%1 loaded: %2",
    "Blocks merged, keys in total: %1",
    "Written: %1",
};

} // namespace

// The window casts the selector's index straight to Language, so the order of these names must
// follow that enum.
const char* const kLanguageNames[2] = {"русский", "english"};

const WindowTexts& windowTexts(Language language) {
    return language == Language::Russian ? kRussian : kEnglish;
}

} // namespace okran::combine
