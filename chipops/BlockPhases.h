#pragma once
// The block loops shared by reads, writes and copies: a read phase that appends verified
// blocks to an image file, and a write phase that sends an image block by block. Both move
// the progress by one per byte. Internal to chipops.

#include "AdapterLink.h"
#include "ImageFiles.h"
#include "TransferUi.h"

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

// Sends `image` as `blocks` blocks of `blockSize` bytes with `code`; bytes past its end go
// as 0xFF. With `compareEcho` a block is acknowledged only by its sum, otherwise by any byte.
PhaseResult writePhase(AdapterLink& link, TransferUi& ui, AdapterCommand code, int blocks,
                       int blockSize, const ChipImage& image, bool compareEcho);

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
