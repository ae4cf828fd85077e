#pragma once
// The main window's own messages (those of the link and the transfers live with them).

#include "Message.h"

#include <string>

namespace okran {

enum class WindowMessage {
    SaveChanges, // Yes / No / Cancel before data are replaced, the type changes or the window
                 // closes
    DamagedData, // OK / Cancel when a DS1995's header does not check
    KeyTypeNotSelected, // a key typed into a table before a reader button chose the byte order
    NoBackupFolder,     // a write with backups on, and the user has no data folder
    NoBackups,          // "Restore backup" before any chip was written
    BackupOfOtherChip,  // a backup of chip {} chosen for a type kept on chip {2}
    NoKeyTable,         // CSV export or import of a page without a key table
    CsvTooLarge,        // a file too large for any key table; {} = the limit in bytes
    CsvLinesRefused,    // Yes / No: {} refused lines, {2} the first of them; import the rest?
    CsvNothingImported, // {} refused lines, {2} the first of them, and no good line
    KeysBeyondChip,     // Yes / No before a ZEB-64 goes to a 24C16: {} keys of apartments {2}
};

const Message& windowMessage(WindowMessage id);

inline Notice windowNotice(WindowMessage id, std::string argument = {},
                           std::string argument2 = {}) {
    return Notice{&windowMessage(id), std::move(argument), std::move(argument2)};
}

} // namespace okran
