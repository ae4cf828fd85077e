/*
 * Holds the fixed table of chip transfer messages and looks one up by its ChipMessage value. Each
 * entry gives a key, the Russian text, the English text, the Russian and English captions and an
 * icon. The entry's place in the array is the enumerator's value, so the table and the enum must
 * list the messages in the same order. Texts with {} carry a placeholder for the argument that
 * chipNotice passes along.
 */
#include "ChipMessages.h"

#include <iterator>

namespace okran {
namespace {

// Captions shared by the entries. The all-capitals Russian one goes with the DS1996 read failure
// and the no-answer, write-failed and data-file-missing errors. The other goes with the plain read
// failure and the working-file, backup and verify errors.
constexpr std::string_view kErrorRu = "Ошибка";
constexpr std::string_view kErrorCapsRu = "ОШИБКА";
constexpr std::string_view kErrorEn = "Error";
constexpr std::string_view kMessageRu = "Сообщение";
constexpr std::string_view kMessageEn = "Message";

// In the order of ChipMessage.
const Message kChipMessages[] = {
    {"chip.read-failed", "Ошибка связи при чтении микросхемы",
     "Cannot read the chip: connection failed", kErrorRu, kErrorEn, MessageIcon::Error},
    {"chip.read-failed-ds1996", "Ошибка связи при чтении микросхемы",
     "Cannot read the chip: connection failed", kErrorCapsRu, kErrorEn, MessageIcon::Error},
    {"chip.no-answer", "Нет ответа от адаптера", "Adapter does not respond", kErrorCapsRu, kErrorEn,
     MessageIcon::Error},
    {"chip.write-failed", "Ошибка связи при записи микросхемы",
     "Cannot write the chip: connection failed", kErrorCapsRu, kErrorEn, MessageIcon::Error},
    {"chip.write-failed-copy-24c32", "Ошибка связи при записи микросхемы",
     "Cannot write the chip: connection failed ", kErrorCapsRu, kErrorEn, MessageIcon::Error},
    {"chip.data-file-missing-24c16", "Файл с данными не найден", "Datafile is not found",
     kErrorCapsRu, kErrorEn, MessageIcon::Error},
    {"chip.data-file-missing", "Файл с данными не найден", "Data file is not found", kErrorCapsRu,
     kErrorEn, MessageIcon::Error},
    {"chip.write-completed", "Запись микросхемы завершена", "Writing the chip completed",
     kMessageRu, kMessageEn, MessageIcon::None},
    {"chip.write-succeeded-ds1996", "Запись микросхемы завершена", "Writing the chip succeeded.",
     kMessageRu, kMessageEn, MessageIcon::None},
    {"chip.insert-source", "Вставьте микросхему-источник {} для копирования",
     "Insert the source {} chip to copy", kMessageRu, kMessageEn, MessageIcon::None},
    {"chip.insert-target", "Вставьте микросхему {} для записи копии",
     "Insert the {} chip to write the copy to", kMessageRu, kMessageEn, MessageIcon::None},
    {"chip.copy-succeeded", "Копирование микросхемы завершено", "Copying the chip succeeded.",
     kMessageRu, kMessageEn, MessageIcon::None},
    {"chip.copy-succeeded-24c32", "Копирование микросхемы завершено", "Copying the chip succeeded",
     kMessageRu, kMessageEn, MessageIcon::None},
    {"chip.image-file-not-created", "Не удаётся создать рабочий файл микросхемы в текущей папке",
     "Cannot create the chip's working file in the current folder", kErrorRu, kErrorEn,
     MessageIcon::Error},
    {"chip.image-file-not-written", "Ошибка записи рабочего файла микросхемы",
     "Cannot write the chip's working file", kErrorRu, kErrorEn, MessageIcon::Error},
    {"chip.backup-read-failed",
     "Микросхема не записана: не удалось прочитать её прежнее содержимое для резервной копии",
     "The chip was not written: its previous content could not be read for a backup", kErrorRu,
     kErrorEn, MessageIcon::Error},
    {"chip.backup-not-kept", "Микросхема не записана: резервная копия не сохранена ({})",
     "The chip was not written: the backup could not be kept ({})", kErrorRu, kErrorEn,
     MessageIcon::Error},
    {"chip.verify-read-failed",
     "Проверка записи не выполнена: микросхему не удалось прочитать обратно",
     "Verifying the write failed: the chip could not be read back", kErrorRu, kErrorEn,
     MessageIcon::Error},
    {"chip.verify-failed",
     "Проверка записи: микросхема отличается от записанных данных, начиная с адреса {} ({2})",
     "Verifying the write failed: the chip differs from the data written, first at address {} "
     "({2})",
     kErrorRu, kErrorEn, MessageIcon::Error},
};

// The count is taken through VerifyFailed, so this check guards the table only while VerifyFailed
// stays the last enumerator. An entry added or dropped before it then breaks the build.
static_assert(std::size(kChipMessages) == static_cast<std::size_t>(ChipMessage::VerifyFailed) + 1,
              "one entry per ChipMessage");

} // namespace

// There is no range check: id must be a declared enumerator, since its underlying value is the
// array index. ChipMessage::NoAnswer, for example, gives the third entry, index 2.
const Message& chipMessage(ChipMessage id) {
    return kChipMessages[static_cast<std::size_t>(id)];
}

} // namespace okran
