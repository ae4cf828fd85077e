#pragma once
// The block loops shared by reads, writes and copies: a read phase that appends verified
// blocks to an image file, and a write phase that sends an image block by block. Both move
// the progress by one per byte. Internal to chipops.

#include "AdapterLink.h"
#include "ImageFiles.h"
#include "TransferUi.h"
#include "WriteChecks.h"

namespace okran::detail {

enum class PhaseEnd {
    Done,
    NoReply,   // read: the wait ran out more often than allowed
    BadBlock,  // read: a complete reply with a wrong checksum
    FileError, // read: the image file did not take the bytes
    NoAnswer,  // write: the adapter returned nothing
    WrongEcho, // write: the echo is not the sum of the block (when compared)
};

struct PhaseResult {
    PhaseEnd end = PhaseEnd::Done;
    std::uint32_t lastBytesRead = 0; // bytes the last poll delivered
};

// Reads `blocks` blocks with `code`. While no more than `timeoutsAllowed` time-outs have
// happened in the whole phase, a reply that does not complete makes the phase start over from
// the chip's first block after an adapter check (the progress starts again too).
PhaseResult readPhase(AdapterLink& link, TransferUi& ui, AdapterCommand code, int blocks,
                      int timeoutsAllowed, ImageFileSink& sink);

// A read phase that keeps the blocks in memory.
struct MemorySink {
    ChipImage bytes;
    bool append(const std::uint8_t* data, std::size_t count) {
        bytes.insert(bytes.end(), data, data + count);
        return true;
    }
    bool restart() {
        bytes.clear();
        return true;
    }
};
PhaseResult readPhase(AdapterLink& link, TransferUi& ui, AdapterCommand code, int blocks,
                      int timeoutsAllowed, MemorySink& sink);

// Sends `image` as `blocks` blocks of `blockSize` bytes with `code`; bytes past its end go
// as 0xFF. With `compareEcho` a block is acknowledged only by its sum, otherwise by any byte.
PhaseResult writePhase(AdapterLink& link, TransferUi& ui, AdapterCommand code, int blocks,
                       int blockSize, const ChipImage& image, bool compareEcho);

// How a transfer reads its chip whole: for the backup before a write and the read-back after.
struct WholeChipRead {
    AdapterCommand code;
    int blocks;
    int timeoutsAllowed;
    bool iButton; // the end command resets the iButton transfer between phases
};

// Reads the chip and keeps it in `checks.backups` before a write; the adapter then serves the
// write from the chip's first block. False, after telling the user, when the chip could not be
// read or the backup not kept: nothing may be written then. The port stays open either way.
bool backupBeforeWrite(AdapterLink& link, TransferUi& ui, const WriteChecks& checks, ChipKind kind,
                       const WholeChipRead& read);

// Reads the chip back after a write and compares it with `sent` (the blocks as sent, 0xFF
// past the image). False, after telling the user where the first byte differs or that the
// chip could not be read back. The port stays open either way.
bool verifyAfterWrite(AdapterLink& link, TransferUi& ui, const WholeChipRead& read,
                      const ChipImage& sent);

// The bytes a write phase sends for `image`: cut or filled up with 0xFF to `size`.
ChipImage sentBytes(const ChipImage& image, std::size_t size);

// True, after telling the user, when a transfer owns the adapter; lets an operation refuse
// before it asks the user anything.
bool refuseWhileTransferRuns(AdapterLink& link);

// Claims `folder` for this process; when another program holds it, tells the user (the
// adapter is in use) and returns a claim that is not held. A folder that cannot be locked at
// all is left to the file operations to report.
FolderClaim claimFolder(AdapterLink& link, const ImageFolder& folder, bool* refused);

// Ends a running key reader mode so a transfer can have the adapter, and pauses as the
// adapter needs before the next command.
void endReaderMode(AdapterLink& link, TransferUi& ui);

} // namespace okran::detail
