/*
 * Holds the block loops and helpers that chipops transfers share. One read loop, templated on its
 * sink, serves both readPhase overloads (image file and memory): it asks for block after block,
 * and after an incomplete reply it probes the adapter and starts again from block zero. writePhase
 * cuts the image into fixed-size blocks and pads it with 0xFF. The other helpers turn a transfer
 * away while the adapter or folder is busy, or end key reader mode first.
 */
#include "BlockPhases.h"

#include "LinkMessages.h"

#include <thread>

namespace okran::detail {

namespace {

// Sink must offer append and restart, each returning false when it cannot take the bytes.
template <typename Sink>
PhaseResult readBlocks(AdapterLink& link, TransferUi& ui, AdapterCommand code, int blocks,
                       int timeoutsAllowed, Sink& sink) {
    // Counted over the whole phase and never reset by a restart: with timeoutsAllowed 2, the third
    // incomplete reply ends the phase as NoReply.
    int timeouts = 0;
    for (int block = 0; block < blocks;) {
        link.RxMode = ReceiveMode::Reply;
        const ReadBlockResult reply = link.ReadBlock(code);
        if (!reply.replyComplete) {
            if (++timeouts > timeoutsAllowed) return {PhaseEnd::NoReply, reply.bytesRead};
            // Block commands carry no address. A reply that came late or in pieces has moved
            // the adapter on, so asking again would bring the next block in this one's place.
            // After a check the adapter serves the chip from its first block: start over.
            if (!link.ProbeAdapter()) return {PhaseEnd::NoReply, link.BytesRead};
            if (!sink.restart()) return {PhaseEnd::FileError, link.BytesRead};
            // A restart sets the progress back to zero, scaled to all blocks.
            ui.progressStart(static_cast<int>(blocks * kReadBlockSize));
            block = 0;
            continue;
        }
        if (!reply.good) return {PhaseEnd::BadBlock, reply.bytesRead};
        if (!sink.append(reply.data.data(), reply.data.size()))
            return {PhaseEnd::FileError, reply.bytesRead};
        for (std::size_t i = 0; i < reply.data.size(); ++i)
            ui.progressAdvance(1);
        ++block;
    }
    return {PhaseEnd::Done, link.BytesRead};
}

} // namespace

PhaseResult readPhase(AdapterLink& link, TransferUi& ui, AdapterCommand code, int blocks,
                      int timeoutsAllowed, ImageFileSink& sink) {
    return readBlocks(link, ui, code, blocks, timeoutsAllowed, sink);
}

PhaseResult readPhase(AdapterLink& link, TransferUi& ui, AdapterCommand code, int blocks,
                      int timeoutsAllowed, MemorySink& sink) {
    return readBlocks(link, ui, code, blocks, timeoutsAllowed, sink);
}

PhaseResult writePhase(AdapterLink& link, TransferUi& ui, AdapterCommand code, int blocks,
                       int blockSize, const ChipImage& image, bool compareEcho) {
    // One block at a time, so blockSize must not pass kMaxWriteBlockSize.
    std::uint8_t data[kMaxWriteBlockSize];
    std::size_t next = 0;
    for (int block = 0; block < blocks; ++block) {
        for (int i = 0; i < blockSize; ++i, ++next) {
            // next runs across blocks: a 2000-byte image sent as 16 blocks of 128 ends with 48
            // bytes of 0xFF.
            data[i] = next < image.size() ? image[next] : 0xFF;
            ui.progressAdvance(1);
        }
        const WriteBlockResult reply =
            link.WriteBlock(code, data, static_cast<std::size_t>(blockSize));
        if (!reply.answered) return {PhaseEnd::NoAnswer, link.BytesRead};
        if (compareEcho && !reply.good) return {PhaseEnd::WrongEcho, link.BytesRead};
    }
    return {PhaseEnd::Done, link.BytesRead};
}

bool refuseWhileTransferRuns(AdapterLink& link) {
    if (link.CurrentOperation() != AdapterOperation::Transfer) return false;
    link.Messages().show(linkNotice(LinkMessage::AdapterInUse));
    return true;
}

FolderClaim claimFolder(AdapterLink& link, const ImageFolder& folder, bool* refused) {
    bool busy = false;
    // A claim is returned even when busy, but then it is not held.
    FolderClaim claim = folder.claim(&busy);
    *refused = busy;
    if (busy) link.Messages().show(linkNotice(LinkMessage::AdapterInUse));
    return claim;
}

void endReaderMode(AdapterLink& link, TransferUi& ui) {
    if (!link.ReaderModeRunning()) return;
    link.StopReaderMode();
    ui.readerModeEnded();
    std::this_thread::sleep_for(link.Timing().endTransferPause);
}

} // namespace okran::detail
