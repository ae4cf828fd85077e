/*
 * Keeps the file messages in Russian and English with their captions and icons, in a table whose
 * row number is the FileMessage value. The rows for data-file errors take their bodies from
 * dataFileMessage, so they read the same as the model's own texts. The other rows are written out
 * here.
 */
#include "FileMessages.h"

#include "DataFile.h"

#include <iterator>

namespace okran {
namespace {

// The language numbers passed to dataFileMessage; 0 is Russian and 1 English, as with the window's
// LanguageFlag.
constexpr int kRussian = 0;
constexpr int kEnglish = 1;

// The data-file texts are the model's, shared with the merge window and the command line.
Message dataFileEntry(const char* id, DataFileStatus status, const char* captionRussian,
                      const char* captionEnglish, MessageIcon icon) {
    // Only the body comes from dataFileMessage; the caption and icon are given by the row that
    // calls this.
    return {id,
            dataFileMessage(status, kRussian),
            dataFileMessage(status, kEnglish),
            captionRussian,
            captionEnglish,
            icon};
}

// In the order of FileMessage.
const Message* messages() {
    // A function-local static, so the dataFileMessage calls run once, on the first lookup, and not
    // at program start. Two rows have empty captions in both languages.
    static const Message table[] = {
        {"file.select-type-first", "Сначала выберите тип домофона",
         "First, select the type of doorphone", "Сообщение", "Message", MessageIcon::Information},
        dataFileEntry("file.cannot-open", DataFileStatus::CannotOpen, "", "", MessageIcon::None),
        dataFileEntry("file.wrong-length", DataFileStatus::WrongLength, "Ошибка", "ERROR",
                      MessageIcon::Error),
        {"file.damaged-name", "Данные повреждены, всё равно открыть?",
         "Data have been damaged. Do you really want to continue?", "Сообщение", "Message",
         MessageIcon::Question},
        {"file.overwrite", "Файл с таким именем уже существует. Перезаписать?",
         "File name already exists. Do you want to overwrite?", "", "", MessageIcon::Question},
        dataFileEntry("file.cannot-create", DataFileStatus::CannotCreate, "Ошибка", "Error",
                      MessageIcon::Error),
        {"file.image-too-large",
         "Файл больше памяти микросхемы этого типа домофона ({} байт). Файл не открыт.",
         "The file is larger than the chip of this doorphone type ({} bytes). It was not "
         "opened.",
         "Ошибка", "Error", MessageIcon::Error},
        {"file.report-not-written", "Не удалось создать файл report.txt в папке {}: {2}",
         "Cannot create report.txt in {}: {2}", "Ошибка", "Error", MessageIcon::Error},
    };
    // Compilation fails unless the table has one row for each FileMessage up to ReportNotWritten.
    // A new message must therefore go into the table at the same position as in the enum.
    static_assert(std::size(table) == static_cast<std::size_t>(FileMessage::ReportNotWritten) + 1,
                  "one entry per FileMessage");
    return table;
}

} // namespace

// The id's number is the row index, e.g. CannotOpen gives the second row, which holds the model's
// cannot-open text.
const Message& fileMessage(FileMessage id) {
    return messages()[static_cast<std::size_t>(id)];
}

} // namespace okran
