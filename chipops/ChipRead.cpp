/*
 * Reads a whole chip through the adapter into its working image file, then loads that file back as
 * the result. The steps run in a fixed order: reader mode ends, the adapter transfer and the image
 * folder are claimed, the file is created, the port opens and the adapter is checked, and only
 * then are blocks read. Any failure after the file exists removes it.
 */
#include "BlockPhases.h"
#include "ChipTransfers.h"
#include "TransferPlans.h"

#include <stdexcept>

namespace okran {

ReadResult ChipTransfers::read(ChipKind kind) {
    const ReadPlan* plan = readPlan(kind);
    if (plan == nullptr) throw std::invalid_argument("no read transfer for this chip kind");

    ReadResult result;
    result.file = plan->file;

    detail::endReaderMode(link_, ui_);
    TransferScope transfer(link_);
    if (!transfer) return result;
    bool refused = false;
    result.claim = detail::claimFolder(link_, folder_, &refused);
    if (refused) return result;

    // The file first: a folder that does not take it stops the read before the port is used.
    ImageFileSink sink;
    if (!sink.create(folder_.pathOf(plan->file))) {
        ui_.showMessage(chipNotice(ChipMessage::ImageFileNotCreated));
        return result;
    }
    if (link_.OpenAdapterPort() != 0) {
        sink.close();
        folder_.remove(plan->file);
        return result;
    }
    if (!link_.CheckAdapter()) { // the port is closed and the failure shown
        sink.close();
        folder_.remove(plan->file);
        return result;
    }

    ui_.progressStart(readBytes(*plan));
    const detail::PhaseResult phase =
        detail::readPhase(link_, ui_, plan->code, plan->blocks, plan->timeoutsAllowed, sink);
    const bool fileKept = sink.close();
    if (phase.end != detail::PhaseEnd::Done || !fileKept) {
        folder_.remove(plan->file);
        link_.EndTransfer();
        link_.CloseAdapterPort();
        ui_.progressHide();
        // With FileError, or with Done but a failed close, the chip answered and only the file
        // failed. Otherwise the plan's own message is used, or NoAnswer when the plan allows it
        // and the last block gave 0 bytes.
        ChipMessage message = plan->failed;
        if (phase.end == detail::PhaseEnd::FileError || phase.end == detail::PhaseEnd::Done)
            message = ChipMessage::ImageFileNotWritten;
        else if (plan->noAnswerWhenSilent && phase.lastBytesRead == 0)
            message = ChipMessage::NoAnswer;
        ui_.showMessage(chipNotice(message));
        return result;
    }
    link_.CloseAdapterPort();
    ui_.progressHide();

    // Read back what the chip gave, so the caller decodes exactly the file's bytes.
    std::optional<ChipImage> image =
        folder_.load(plan->file, static_cast<std::size_t>(readBytes(*plan)));
    // A short file counts as not written, so the caller never decodes a partial image.
    if (!image || image->size() != static_cast<std::size_t>(readBytes(*plan))) {
        folder_.remove(plan->file);
        ui_.showMessage(chipNotice(ChipMessage::ImageFileNotWritten));
        return result;
    }
    // On success the file and result.claim stay with the caller.
    result.image = std::move(*image);
    result.status = TransferStatus::Succeeded;
    return result;
}

} // namespace okran
