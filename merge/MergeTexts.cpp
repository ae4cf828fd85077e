#include "MergeTexts.h"

namespace okran::combine {

namespace {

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
};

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
};

} // namespace

const char* const kLanguageNames[2] = {"русский", "english"};

const WindowTexts& windowTexts(Language language) {
    return language == Language::Russian ? kRussian : kEnglish;
}

} // namespace okran::combine
