#pragma once
// The geometry and the rules of every chip transfer as data: which commands, how many blocks,
// how many time-outs a read survives, which image file, which messages, and what is kept or
// sent when a transfer fails.

#include "AdapterProtocol.h"
#include "ChipMessages.h"
#include "ControllerTypes.h"
#include "ImageFiles.h"

namespace okran {

struct ReadPlan {
    ChipKind kind;
    ImageFileId file;
    AdapterCommand code;
    int blocks;          // of 128 bytes
    int timeoutsAllowed; // block replies that may time out in the whole read and be asked again
    // The message of a failed read; with `noAnswerWhenSilent`, a failure after a poll that
    // delivered nothing shows "no answer" instead.
    ChipMessage failed;
    bool noAnswerWhenSilent;
};

struct WritePlan {
    ChipKind kind;
    ImageFileId file;
    AdapterCommand code;
    int blocks;
    int blockSize;
    ChipMessage fileMissing;
    ChipMessage succeeded;
    bool keepFileOnFailure; // the EEPROM writes leave the image file for another attempt
};

struct CopyPlan {
    ChipKind kind;
    ImageFileId file;
    AdapterCommand readCode;
    int readBlocks;
    AdapterCommand writeCode;
    int writeBlocks;
    int blockSize;
    int readTimeoutsAllowed;
    // iButton style: end command after each phase and on failure, the port reopened for the
    // write phase, the echo compared with the block's sum. EEPROM style: the port stays open
    // between the phases, no end command, any echo byte acknowledges a block.
    bool iButton;
    ChipMessage writeFailed;
    ChipMessage succeeded;
};

// nullptr when the chip kind has no such transfer (no 24C32 read or write, no DS1995 write,
// no DS1995 copy).
const ReadPlan* readPlan(ChipKind kind);
const WritePlan* writePlan(ChipKind kind);
const CopyPlan* copyPlan(ChipKind kind);

// Bytes moved by a transfer: the progress maximum of both phases.
inline int readBytes(const ReadPlan& p) {
    return p.blocks * static_cast<int>(kReadBlockSize);
}
inline int writeBytes(const WritePlan& p) {
    return p.blocks * p.blockSize;
}
inline int copyBytes(const CopyPlan& p) {
    return p.readBlocks * static_cast<int>(kReadBlockSize);
}

} // namespace okran
