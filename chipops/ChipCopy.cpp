#include "BlockPhases.h"
#include "ChipTransfers.h"
#include "TransferPlans.h"

#include <stdexcept>

namespace okran {

TransferStatus ChipTransfers::copy(ChipKind kind) {
    const CopyPlan* plan = copyPlan(kind);
    if (plan == nullptr) throw std::invalid_argument("no copy for this chip kind");

    if (detail::refuseWhileTransferRuns(link_)) return TransferStatus::Failed;
    // Another program's copy in this folder is refused before the user is asked anything.
    bool refused = false;
    const FolderClaim claim = detail::claimFolder(link_, folder_, &refused);
    if (refused) return TransferStatus::Failed;
    // The prompts name the kind, so a chip of another kind is not put in by habit.
    const std::string kindName = chipKindInfo(kind).caption;
    if (!ui_.askOkCancel(chipNotice(ChipMessage::InsertSourceChip, kindName)))
        return TransferStatus::Cancelled;

    detail::endReaderMode(link_, ui_);
    TransferScope transfer(link_);
    if (!transfer) return TransferStatus::Failed;

    // Ends the copy after a failure or a cancel: the image file goes, the iButton copy ends
    // the adapter's transfer when the port is still open, and the port is closed.
    const auto finish = [&] {
        folder_.remove(plan->file);
        if (plan->iButton && link_.PortHandle != kNoPort) link_.EndTransfer();
        link_.CloseAdapterPort();
        ui_.progressHide();
    };

    ImageFileSink sink;
    if (!sink.create(folder_.pathOf(plan->file))) {
        ui_.showMessage(chipNotice(ChipMessage::ImageFileNotCreated));
        return TransferStatus::Failed;
    }
    if (link_.OpenAdapterPort() != 0) {
        sink.close();
        folder_.remove(plan->file);
        return TransferStatus::Failed;
    }
    if (!link_.CheckAdapter()) {
        sink.close();
        // The EEPROM copies leave the empty file behind, as they always have.
        if (plan->iButton) folder_.remove(plan->file);
        return TransferStatus::Failed;
    }

    // Read phase: the source chip into the image file.
    const int bytes = copyBytes(*plan);
    ui_.progressStart(bytes);
    const detail::PhaseResult read = detail::readPhase(link_, ui_, plan->readCode, plan->readBlocks,
                                                       plan->readTimeoutsAllowed, sink);
    const bool fileKept = sink.close();
    if (read.end != detail::PhaseEnd::Done || !fileKept) {
        finish();
        ui_.showMessage(chipNotice(read.end == detail::PhaseEnd::NoReply ||
                                           read.end == detail::PhaseEnd::BadBlock
                                       ? ChipMessage::ReadFailed
                                       : ChipMessage::ImageFileNotWritten));
        return TransferStatus::Failed;
    }
    if (plan->iButton) {
        link_.EndTransfer();
        link_.CloseAdapterPort();
    }

    if (!ui_.askOkCancel(chipNotice(ChipMessage::InsertTargetChip, kindName))) {
        finish();
        return TransferStatus::Cancelled;
    }

    // Write phase: the image file onto the target chip.
    const std::optional<ChipImage> image =
        folder_.load(plan->file, static_cast<std::size_t>(copyBytes(*plan)));
    if (!image) {
        finish();
        ui_.showMessage(chipNotice(ChipMessage::DataFileMissing));
        return TransferStatus::Failed;
    }
    if (plan->iButton && link_.OpenAdapterPort() != 0) {
        finish();
        return TransferStatus::Failed;
    }
    const detail::WholeChipRead wholeChip{plan->readCode, plan->readBlocks,
                                          plan->readTimeoutsAllowed, plan->iButton};
    if (!detail::backupBeforeWrite(link_, ui_, checks_, kind, wholeChip)) {
        finish();
        return TransferStatus::Failed;
    }
    ui_.progressStart(bytes);
    const detail::PhaseResult written = detail::writePhase(
        link_, ui_, plan->writeCode, plan->writeBlocks, plan->blockSize, *image, plan->iButton);
    if (written.end != detail::PhaseEnd::Done) {
        finish();
        ui_.showMessage(chipNotice(plan->writeFailed));
        return TransferStatus::Failed;
    }
    if (checks_.verify &&
        !detail::verifyAfterWrite(
            link_, ui_, wholeChip,
            detail::sentBytes(*image,
                              static_cast<std::size_t>(plan->writeBlocks * plan->blockSize)))) {
        finish();
        return TransferStatus::Failed;
    }
    finish();
    ui_.showMessage(chipNotice(plan->succeeded));
    return TransferStatus::Succeeded;
}

} // namespace okran
