#pragma once
// The messages of the chip transfers: reads, writes and copies, each with its Russian and
// English text and caption and its icon. The sink picks the language when it shows them.

#include "Message.h"

#include <string>
#include <utility>

namespace okran {

enum class ChipMessage {
    ReadFailed,           // a read block missing or bad (caption "Ошибка")
    ReadFailedDs1996,     // a DS1996 read block bad (caption "ОШИБКА")
    NoAnswer,             // the adapter returned nothing
    WriteFailed,          // a write block answered wrongly or, in copies, not at all
    WriteFailedCopy24C32, // the 24C32 copy's variant, with a trailing blank
    DataFileMissing16,    // the 24C16 write's image file is missing
    DataFileMissing,      // the 24C64 and DS1996 writes' image file is missing
    WriteCompleted,       // an EEPROM write ended well
    WriteSucceededDs1996, // the DS1996 write ended well
    InsertSourceChip,     // first question of a copy (OK / Cancel); {} the chip kind
    InsertTargetChip,     // second question of a copy (OK / Cancel); {} the chip kind
    CopySucceeded,
    CopySucceeded24C32,
    ImageFileNotCreated, // the working folder does not take the image file
    ImageFileNotWritten, // the image file could not be filled (disk full and the like)
    BackupReadFailed,    // the chip could not be read for its backup; nothing was written
    BackupNotKept,       // the backup could not be stored ({} the reason); nothing was written
    VerifyReadFailed,    // the chip could not be read back after the write
    VerifyFailed,        // the chip differs from what was sent ({} the address, {2} the bytes)
};

const Message& chipMessage(ChipMessage id);

inline Notice chipNotice(ChipMessage id, std::string argument = {}) {
    return Notice{&chipMessage(id), std::move(argument)};
}

} // namespace okran
