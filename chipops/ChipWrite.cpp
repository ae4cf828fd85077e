#include "BlockPhases.h"
#include "ChipTransfers.h"
#include "TransferPlans.h"

#include "FileIo.h"

#include <optional>
#include <stdexcept>

namespace okran {

TransferStatus ChipTransfers::write(ChipKind kind, const std::optional<ChipImage>& image,
                                    const std::filesystem::path& source) {
    const WritePlan* plan = writePlan(kind);
    if (plan == nullptr) throw std::invalid_argument("no write transfer for this chip kind");

    // While another transfer runs, its image file must not be touched.
    if (detail::refuseWhileTransferRuns(link_)) return TransferStatus::Failed;
    bool refused = false;
    const FolderClaim claim = detail::claimFolder(link_, folder_, &refused);
    if (refused) return TransferStatus::Failed;

    // The user's own file under the image file's name is neither replaced nor removed.
    const bool sourceIsImageFile =
        !source.empty() && sameFile(source.string(), folder_.pathOf(plan->file).string());
    const auto removeImageFile = [&] {
        if (!sourceIsImageFile) folder_.remove(plan->file);
    };

    // A fresh image that cannot be stored must not let an older file go to the chip.
    if (image && !sourceIsImageFile && !folder_.store(plan->file, *image)) {
        ui_.showMessage(chipNotice(ChipMessage::ImageFileNotCreated));
        return TransferStatus::Failed;
    }
    const std::optional<ChipImage> bytes =
        folder_.load(plan->file, static_cast<std::size_t>(writeBytes(*plan)));
    if (!bytes) {
        ui_.showMessage(chipNotice(plan->fileMissing));
        return TransferStatus::Failed;
    }

    detail::endReaderMode(link_, ui_);
    TransferScope transfer(link_);
    if (!transfer) return TransferStatus::Failed;
    if (link_.OpenAdapterPort() != 0) return TransferStatus::Failed;
    if (!link_.CheckAdapter()) {
        removeImageFile();
        return TransferStatus::Failed;
    }

    // A failure after the check: the adapter's transfer is ended and the port closed; the
    // message has been shown or is `message`.
    const auto fail = [&](std::optional<ChipMessage> message) {
        link_.EndTransfer();
        link_.CloseAdapterPort();
        if (!plan->keepFileOnFailure) removeImageFile();
        ui_.progressHide();
        if (message) ui_.showMessage(chipNotice(*message));
        return TransferStatus::Failed;
    };
    const ReadPlan& chipRead = *readPlan(kind);
    const detail::WholeChipRead wholeChip{chipRead.code, chipRead.blocks, chipRead.timeoutsAllowed,
                                          kind == ChipKind::DS1996};
    if (!detail::backupBeforeWrite(link_, ui_, checks_, kind, wholeChip)) return fail(std::nullopt);

    ui_.progressStart(writeBytes(*plan));
    const detail::PhaseResult phase =
        detail::writePhase(link_, ui_, plan->code, plan->blocks, plan->blockSize, *bytes, true);
    if (phase.end != detail::PhaseEnd::Done)
        return fail(phase.end == detail::PhaseEnd::NoAnswer ? ChipMessage::NoAnswer
                                                            : ChipMessage::WriteFailed);
    if (checks_.verify && !detail::verifyAfterWrite(link_, ui_, wholeChip,
                                                    detail::sentBytes(*bytes, writeBytes(*plan))))
        return fail(std::nullopt);
    link_.CloseAdapterPort();
    ui_.progressHide();
    removeImageFile();
    ui_.showMessage(chipNotice(plan->succeeded));
    return TransferStatus::Succeeded;
}

} // namespace okran
