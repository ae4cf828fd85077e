/*
 * Reads the whole chip before a write, when a backup store is set, and hands that content to the
 * store. After the write, it reads the chip again and compares it with the bytes that were sent.
 * Both reads first put the adapter back at the chip's first block, ending an iButton transfer
 * before the probe. They then run readPhase into a MemorySink. Every failure in the public
 * functions shows a message through the ui and returns false, so the caller only has to stop.
 */
#include "BlockPhases.h"
#include "ChipMessages.h"

#include <algorithm>
#include <cstdio>

namespace okran::detail {

namespace {

// Reads the whole chip from its first block into memory.
bool readWholeChip(AdapterLink& link, TransferUi& ui, const WholeChipRead& read, ChipImage& image) {
    // The check puts the adapter back to the chip's first block; the iButton transfer is
    // ended first, as between a copy's phases.
    if (read.iButton) link.EndTransfer();
    // No message is shown here; each caller shows its own read-failed notice.
    if (!link.ProbeAdapter()) return false;
    ui.progressStart(read.blocks * static_cast<int>(kReadBlockSize));
    MemorySink sink;
    // Any phase end other than Done drops the partial bytes, and `image` is left as it was.
    if (readPhase(link, ui, read.code, read.blocks, read.timeoutsAllowed, sink).end !=
        PhaseEnd::Done)
        return false;
    image = std::move(sink.bytes);
    return true;
}

std::string hexAddress(std::size_t address) {
    char text[32];
    // At least four hex digits, so 31 gives "0x001F"; larger addresses simply print wider.
    std::snprintf(text, sizeof text, "0x%04zX", address);
    return text;
}

std::string bytePair(std::uint8_t sent, std::uint8_t read) {
    char text[32];
    // The sent byte first, then the byte read back, each as two uppercase hex digits, with a fixed
    // separator between them.
    std::snprintf(text, sizeof text, "%02X \xE2\x86\x92 %02X", sent, read);
    return text;
}

} // namespace

ChipImage sentBytes(const ChipImage& image, std::size_t size) {
    // Copies at most `size` bytes and pads the rest with 0xFF. A 100-byte image with size 128
    // gives the 100 bytes followed by 28 bytes of 0xFF, and a longer image is cut to 128.
    ChipImage bytes(image.begin(), image.begin() + static_cast<long>(std::min(size, image.size())));
    bytes.resize(size, 0xFF);
    return bytes;
}

bool backupBeforeWrite(AdapterLink& link, TransferUi& ui, const WriteChecks& checks, ChipKind kind,
                       const WholeChipRead& read) {
    // Without a store there is no backup and no extra chip read.
    if (!checks.backups) return true;
    ChipImage previous;
    if (!readWholeChip(link, ui, read, previous)) {
        ui.showMessage(chipNotice(ChipMessage::BackupReadFailed));
        return false;
    }
    // An empty reason means the store kept the image; any other text is shown to the user and the
    // write does not go ahead.
    const std::string error = checks.backups->keep(kind, previous);
    if (!error.empty()) {
        ui.showMessage(Notice{&chipMessage(ChipMessage::BackupNotKept), error});
        return false;
    }
    // The write starts at the chip's first block again.
    if (read.iButton) link.EndTransfer();
    // The reposition after a kept backup can still fail; that failure is reported as a backup read
    // failure.
    if (link.ProbeAdapter()) return true;
    ui.showMessage(chipNotice(ChipMessage::BackupReadFailed));
    return false;
}

bool verifyAfterWrite(AdapterLink& link, TransferUi& ui, const WholeChipRead& read,
                      const ChipImage& sent) {
    ChipImage chip;
    if (!readWholeChip(link, ui, read, chip)) {
        ui.showMessage(chipNotice(ChipMessage::VerifyReadFailed));
        return false;
    }
    // Only the length common to both images is compared.
    const std::size_t size = std::min(chip.size(), sent.size());
    for (std::size_t at = 0; at < size; ++at)
        if (chip[at] != sent[at]) {
            // Only the first differing address is reported, with the byte sent and the byte read
            // there.
            ui.showMessage(Notice{&chipMessage(ChipMessage::VerifyFailed), hexAddress(at),
                                  bytePair(sent[at], chip[at])});
            return false;
        }
    return true;
}

} // namespace okran::detail
