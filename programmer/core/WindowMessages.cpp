/*
 * Keeps the text of each main-window message in Russian and in English, with its two captions and
 * its icon, in one array ordered like the WindowMessage enumerators. windowMessage turns an id
 * into an index and returns a reference into that static array, so the Message lives as long as
 * the program; windowNotice in the header pairs that reference with up to two arguments for the {}
 * and {2} marks. The array order has to follow the enum order exactly: the size check catches a
 * missing or extra entry, but two swapped entries still compile and show each other's text.
 * Entries with empty captions are status-bar texts, and the key places from KeyOfApartment to
 * MasterKey are the phrases that fill the {2} of KeyAlreadyStored.
 */
#include "WindowMessages.h"

#include <iterator>

namespace okran {
namespace {

// In the order of WindowMessage.
const Message kWindowMessages[] = {
    {"window.save-changes", "Данные были изменены. Сохранить?",
     "Data have been modified. Do you want to save?", "Сообщение", "Message", MessageIcon::None},
    {"window.damaged-data", "Нарушение целостности данных. Продолжить?",
     "Data integrity has been damaged. Do you want to continue?", "Сообщение", "Message",
     MessageIcon::None},
    {"window.key-type-not-selected", "Не выбан тип ключа", "not selected type of key", "Ошибка",
     "Error", MessageIcon::None},
    {"window.no-adapter-at-start",
     "{}\n\nЧтобы работать с файлами без адаптера, запустите программу с ключом --offline.",
     "{}\n\nTo work on files without the adapter, start the program with --offline.", "Ошибка",
     "Error", MessageIcon::None},
    {"window.no-backup-folder",
     "Микросхема не записана: нет папки для резервных копий (задайте HOME или XDG_DATA_HOME либо "
     "отключите сохранение копии перед записью)",
     "The chip was not written: there is no folder for its backup (set HOME or XDG_DATA_HOME, or "
     "turn off keeping a backup before writing)",
     "Ошибка", "Error", MessageIcon::Error},
    {"window.no-backups",
     "Резервных копий пока нет: копия сохраняется перед каждой записью микросхемы.",
     "There are no backups yet: one is kept each time before a chip is written.", "Сообщение",
     "Message", MessageIcon::Information},
    {"window.backup-of-other-chip",
     "Это копия микросхемы {}, а выбранный тип домофона хранится в {2}. Сначала выберите "
     "подходящий тип.",
     "This is a backup of a {} chip; the selected doorphone type is kept on a {2}. Select a "
     "matching type first.",
     "Ошибка", "Error", MessageIcon::Error},
    {"window.no-key-table", "На этой странице нет таблицы ключей.", "This page has no key table.",
     "Сообщение", "Message", MessageIcon::Information},
    {"window.csv-too-large", "Файл больше {} байт: это не таблица ключей.",
     "The file is larger than {} bytes: it is no key table.", "Ошибка", "Error",
     MessageIcon::Error},
    {"window.csv-import-question",
     "{}{2}«Объединить» меняет только строки, названные в файле; «Заменить таблицу» ещё и "
     "очищает все остальные.",
     "{}{2}Merge changes only the rows the file names; Replace the table also empties all the "
     "others.",
     "Импорт", "Import", MessageIcon::Question},
    {"window.csv-nothing-imported", "Отклонено строк файла: {}\n{2}\nНичего не импортировано.",
     "Lines of the file refused: {}\n{2}\nNothing was imported.", "Импорт", "Import",
     MessageIcon::Error},
    {"window.fill-codes",
     "Все квартиры ({}) получат новые случайные индивидуальные коды. Записанные сейчас коды "
     "будут заменены: {2}. Продолжить?",
     "All {} apartments get new random individual codes. The codes stored now will be "
     "replaced: {2}. Go on?",
     "Заполнить инд.коды", "Fill ind. codes", MessageIcon::Question},
    {"window.key-already-stored", "Ключ {} уже записан: {2}", "Key {} is already stored: {2}", "",
     "", MessageIcon::None},
    {"window.no-key-receiver", "Щёлкните таблицу, в которую записать ключ",
     "Click the table that should receive the key", "", "", MessageIcon::None},
    {"window.no-key-cell", "Щёлкните ячейку ключа, в которую записать ключ {}",
     "Click the key cell that should receive key {}", "", "", MessageIcon::None},
    {"window.no-free-key-cell", "Нет свободной ячейки: ключ {} не записан",
     "No free key cell: key {} was not stored", "", "", MessageIcon::None},
    {"window.no-page-for-key", "Страница не показана: ключ {} не записан",
     "No page is shown: key {} was not stored", "", "", MessageIcon::None},
    {"window.key-of-apartment", "квартира {}, ключ {2}", "apartment {}, key {2}", "", "",
     MessageIcon::None},
    {"window.key-of-row", "строка {}, ключ {2}", "row {}, key {2}", "", "", MessageIcon::None},
    {"window.key-of-list", "ключ {}", "key {}", "", "", MessageIcon::None},
    {"window.guard-key", "ключ охраны {}", "guard key {}", "", "", MessageIcon::None},
    {"window.system-key", "системный ключ {}", "system key {}", "", "", MessageIcon::None},
    {"window.master-key", "мастер-ключ", "the master key", "", "", MessageIcon::None},
    {"window.keys-beyond-chip",
     "Микросхема 24C16 вмещает 480 ключей ZEB-64: ключи квартир {2} (всего {}) не будут "
     "записаны, их вмещает микросхема 24C64. Всё равно записать?",
     "The 24C16 chip holds 480 keys of a ZEB-64: the keys of apartments {2} ({} in all) will not "
     "be written; a 24C64 chip holds them. Write anyway?",
     "Запись", "Write", MessageIcon::Warning},
};

// KeysBeyondChip is the 24th enumerator, index 23, so the array must hold exactly 24 entries. The
// check names the last enumerator, so a message added after it needs this line changed as well as
// a new entry at the end of the array.
static_assert(std::size(kWindowMessages) ==
                  static_cast<std::size_t>(WindowMessage::KeysBeyondChip) + 1,
              "one entry per WindowMessage");

} // namespace

// Returns a reference, never a copy, so a Notice can keep the address of the entry it shows.
const Message& windowMessage(WindowMessage id) {
    // The enumerator's underlying value is the index, with no bounds check: NoBackups is 5 and
    // reads the sixth entry. The id must therefore be a declared enumerator and never a cast from
    // an arbitrary integer.
    return kWindowMessages[static_cast<std::size_t>(id)];
}

} // namespace okran
