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
    NoAdapterAtStart,   // {} the link's no-adapter text, and how to start for work on files
    NoBackupFolder,     // a write with backups on, and the user has no data folder
    NoBackups,          // "Restore backup" before any chip was written
    BackupOfOtherChip,  // a backup of chip {} chosen for a type kept on chip {2}
    NoKeyTable,         // CSV export or import of a page without a key table
    CsvTooLarge,        // a file too large for any key table; {} = the limit in bytes
    CsvImportQuestion,  // merge / replace / cancel: {} the refused lines, {2} what each changes
    CsvNothingImported, // {} refused lines, {2} the first of them, and no good line
    FillCodes,          // Yes / No before Fill ind. codes: {} apartments, {2} codes stored now
    // Status-bar texts of a key that was not stored ({} the key as the page shows it).
    KeyAlreadyStored, // {2} where it is (one of the Key... places below)
    NoKeyReceiver,    // the page's choice of table places no key for this type
    NoKeyCell,        // the current cell of the receiving table holds no key
    NoFreeKeyCell,
    NoPageForKey, // no page is shown
    // Places of a stored key in those texts.
    KeyOfApartment, // {} the apartment as its row is labelled, {2} the key's number
    KeyOfRow,       // a row without an apartment number: {} the row, {2} the key's number
    KeyOfList,      // {} the key's number in a key list
    GuardKey,       // {} its number
    SystemKey,      // {} its number
    MasterKey,
    KeysBeyondChip,     // Yes / No before a ZEB-64 goes to a 24C16: {} keys of apartments {2}
};

const Message& windowMessage(WindowMessage id);

inline Notice windowNotice(WindowMessage id, std::string argument = {},
                           std::string argument2 = {}) {
    return Notice{&windowMessage(id), std::move(argument), std::move(argument2)};
}

} // namespace okran
