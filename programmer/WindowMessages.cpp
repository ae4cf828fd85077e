/*
 * Keeps the main window's message texts, with their captions and icons in both languages. Each row
 * is found by the number of a WindowMessage value.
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
};

// Compilation fails unless the table has as many rows as KeyTypeNotSelected's number plus one.
static_assert(std::size(kWindowMessages) ==
                  static_cast<std::size_t>(WindowMessage::KeyTypeNotSelected) + 1,
              "one entry per WindowMessage");

} // namespace

// The id's number is the row index, e.g. DamagedData (1) gives the second row.
const Message& windowMessage(WindowMessage id) {
    return kWindowMessages[static_cast<std::size_t>(id)];
}

} // namespace okran
