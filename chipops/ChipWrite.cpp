#include "BlockPhases.h"
#include "ChipTransfers.h"
#include "TransferPlans.h"

#include "FileIo.h"
#include "PathText.h"

#include <optional>

namespace okran {

TransferStatus ChipTransfers::writeChip(ChipKind kind, const std::optional<ChipImage>& image,
                                        const std::filesystem::path& source) {
    const WritePlan* plan = writePlan(kind);

    // While another transfer runs, its image file must not be touched.
    if (detail::refuseWhileTransferRuns(link_)) return TransferStatus::Failed;
    bool refused = false;
    const FolderClaim claim = detail::claimFolder(link_, folder_, &refused);
    if (refused) return TransferStatus::Failed;
    if (!folder_.usable()) {
        ui_->showMessage(notCreated());
        return TransferStatus::Failed;
    }

    // The user's own file under the image file's name is neither replaced nor removed; the
    // working file goes on every way out.
    const bool sourceIsImageFile =
        !source.empty() && sameFile(textOfPath(source), textOfPath(folder_.pathOf(plan->file)));
    detail::RemoveOnExit removeImageFile(folder_, plan->file);

    // A fresh image that cannot be stored must not let an older file go to the chip.
    if (image && !sourceIsImageFile) {
        if (!folder_.store(plan->file, *image)) {
            ui_->showMessage(notCreated());
            return TransferStatus::Failed;
        }
        removeImageFile.arm();
    }
    const std::optional<ChipImage> bytes =
        folder_.load(plan->file, static_cast<std::size_t>(writeBytes(*plan)));
    if (!bytes) {
        ui_->showMessage(chipNotice(plan->fileMissing));
        return TransferStatus::Failed;
    }
    if (!sourceIsImageFile) removeImageFile.arm();

    detail::endReaderMode(link_, *ui_);
    TransferScope transfer(link_);
    if (!transfer) return TransferStatus::Failed;
    if (link_.OpenAdapterPort() != 0) return TransferStatus::Failed;
    if (!link_.CheckAdapter()) return TransferStatus::Failed;

    // A failure after the check: the adapter's transfer is ended and the port closed; the
    // message has been shown or is `message`.
    const auto fail = [&](std::optional<ChipMessage> message) {
        link_.EndTransfer();
        link_.CloseAdapterPort();
        ui_->progressHide();
        if (message) ui_->showMessage(chipNotice(*message));
        return TransferStatus::Failed;
    };
    const ReadPlan& chipRead = *readPlan(kind);
    const detail::WholeChipRead wholeChip{chipRead.code, chipRead.blocks, chipRead.timeoutsAllowed,
                                          kind == ChipKind::DS1996};
    if (!detail::backupBeforeWrite(link_, *ui_, checks_, kind, wholeChip, report_.backup))
        return fail(std::nullopt);

    ui_->progressStart(writeBytes(*plan));
    const detail::PhaseResult phase =
        detail::writePhase(link_, *ui_, plan->code, plan->blocks, plan->blockSize, *bytes, true);
    if (phase.end != detail::PhaseEnd::Done) {
        if (phase.blocksSent > 0) {
            report_.state = ChipState::PartlyWritten;
            report_.lastBlock = phase.blocksSent - 1;
        }
        return fail(phase.end == detail::PhaseEnd::NoAnswer ? ChipMessage::NoAnswer
                                                            : ChipMessage::WriteFailed);
    }
    if (checks_.verify) {
        const detail::VerifyEnd verified = detail::verifyAfterWrite(
            link_, *ui_, wholeChip, detail::sentBytes(*bytes, writeBytes(*plan)),
            report_.differsAt);
        if (verified != detail::VerifyEnd::Same) {
            report_.state =
                verified == detail::VerifyEnd::Differs ? ChipState::Differs : ChipState::Unchecked;
            return fail(std::nullopt);
        }
    }
    link_.CloseAdapterPort();
    ui_->progressHide();
    ui_->showMessage(chipNotice(plan->succeeded));
    return TransferStatus::Succeeded;
}

} // namespace okran
