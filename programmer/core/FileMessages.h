#pragma once
// The messages of the file commands, the report and the code filling.

#include "Message.h"

#include <string>

namespace okran {

enum class FileMessage {
    SelectTypeFirst,   // New, or a raw image, with no type selected
    CannotOpen,        // a file that cannot be read at all
    WrongLength,       // a data file that is neither the full nor the short form
    DamagedName,       // Yes / No: the data file names no known type
    OverwriteQuestion, // Yes / No: the chosen save name exists
    CannotCreate,      // the chosen file could not be written; the old one is whole
    ImageTooLarge,     // a raw image larger than the type's chip; {} = the chip's size
    ReportNotWritten,  // "report.txt" could not be written: {} = the folder, {2} = the system's
                       // reason
};

const Message& fileMessage(FileMessage id);

inline Notice fileNotice(FileMessage id, std::string argument = {}, std::string argument2 = {}) {
    return Notice{&fileMessage(id), std::move(argument), std::move(argument2)};
}

} // namespace okran
