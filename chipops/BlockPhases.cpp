#include "BlockPhases.h"

#include "LinkMessages.h"

#include <thread>

namespace okran::detail {

PhaseResult readPhase(AdapterLink& link, TransferUi& ui, AdapterCommand code, int blocks,
                      int timeoutsAllowed, ImageFileSink& sink) {
    int timeouts = 0;
    for (int block = 0; block < blocks;) {
        link.RxMode = ReceiveMode::Reply;
        const ReadBlockResult reply = link.ReadBlock(code);
        if (!reply.replyComplete) {
            if (++timeouts <= timeoutsAllowed) continue; // the same block once more
            return {PhaseEnd::NoReply, reply.bytesRead};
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

PhaseResult writePhase(AdapterLink& link, TransferUi& ui, AdapterCommand code, int blocks,
                       int blockSize, const ChipImage& image, bool compareEcho) {
    std::uint8_t data[kMaxWriteBlockSize];
    std::size_t next = 0;
    for (int block = 0; block < blocks; ++block) {
        for (int i = 0; i < blockSize; ++i, ++next) {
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

void endReaderMode(AdapterLink& link, TransferUi& ui) {
    if (!link.ReaderModeRunning()) return;
    link.StopReaderMode();
    ui.readerModeEnded();
    std::this_thread::sleep_for(link.Timing().endTransferPause);
}

} // namespace okran::detail
