#pragma once
// Chip reads, writes and copies through the KX21 adapter. Each call is one adapter operation:
// it claims the adapter (refused with a message while another operation runs), opens the
// port, checks the adapter, moves the blocks, and closes the port before it returns. Every
// failure has been shown through the TransferUi by the time a call returns.
//
// The bytes pass through the working image files ("~dev24c16.tmp" and the others) in the
// image folder, kept or deleted as each transfer's rules say. Each call claims the image
// folder against other programs before it touches a working file (see FolderClaim); a call
// refused there shows the adapter-in-use message and leaves every file alone. Decoding an image
// into the controller model, and encoding the model into one, is the caller's (loadImage,
// saveImage).

#include "AdapterLink.h"
#include "ControllerTypes.h"
#include "ImageFiles.h"
#include "TransferUi.h"
#include "WriteChecks.h"

namespace okran {

enum class TransferStatus {
    Succeeded,
    Failed,    // the reason has been shown
    Cancelled, // the user answered Cancel to a copy's question; nothing was shown
};

struct ReadResult {
    TransferStatus status = TransferStatus::Failed;
    ChipImage image;    // the whole chip when succeeded
    ImageFileId file{}; // the image file, which holds `image` when succeeded
    // Keeps other programs off the image file until the caller is done with it and drops the
    // result (or this member).
    FolderClaim claim;
    bool succeeded() const { return status == TransferStatus::Succeeded; }
};

class ChipTransfers {
public:
    ChipTransfers(AdapterLink& link, TransferUi& ui, ImageFolder folder = {})
        : link_(link), ui_(ui), folder_(std::move(folder)) {}

    const ImageFolder& folder() const { return folder_; }

    // Backup and read-back of writes and of a copy's write phase; both off until a caller
    // turns them on (the command-line tool does by default).
    void setWriteChecks(const WriteChecks& checks) { checks_ = checks; }
    const WriteChecks& writeChecks() const { return checks_; }

    // Reads a 24C16, 24C64, DS1995 or DS1996 into its image file. On success the file is
    // left for the caller, who decodes `image` and then deletes the file, or keeps it when
    // the load was declined. The image file is created before the port is opened, so an
    // unwritable folder stops the read before anything is sent.
    ReadResult read(ChipKind kind);

    // Writes a 24C16, 24C64 or DS1996 from its image file. With a backup store the chip is
    // read and its content kept before the first block is written; when that fails nothing is
    // written. With verifying, the chip is read back after the last block and the write
    // succeeds only when every byte is what was sent. Once the adapter is claimed,
    // `image` (the layout saver's output) replaces the file; without it the file is sent as it
    // stands, cut at the chip's size and filled up with 0xFF. A missing file, or a fresh image
    // the folder does not take, is reported and nothing is sent. When `source`, the file
    // `image` was read from, is the image file itself, that file is the user's: it is sent as
    // it is and kept, whatever happens.
    TransferStatus write(ChipKind kind, const std::optional<ChipImage>& image,
                         const std::filesystem::path& source = {});

    // Copies a 24C16, 24C32, 24C64 or DS1996 onto another chip of the same kind, asking the
    // user to insert the source and then the target chip. Refused before the first question
    // while another transfer runs.
    TransferStatus copy(ChipKind kind);

private:
    AdapterLink& link_;
    TransferUi& ui_;
    ImageFolder folder_;
    WriteChecks checks_{false, nullptr};
};

} // namespace okran
