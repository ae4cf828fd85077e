// The chip commands of the "Действия" menu: reads into the model, writes of the model, and
// copies from chip to chip. The transfers are chipops'; this file decides what the window
// does before and after them.
#include "TForm1.h"

#include "CommandStates.h"
#include "EditHistory.h"
#include "ImageDecoding.h"
#include "Layouts.h"
#include "LinkMessages.h"
#include "WindowMessages.h"

#include <QComboBox>

namespace okran {

bool TForm1::adapterFree() {
    if (link_->CurrentOperation() != AdapterOperation::Transfer) return true;
    showNotice(linkNotice(LinkMessage::AdapterInUse));
    return false;
}

bool TForm1::adapterFound() {
    if (!options_.offline || !link_->PortName.empty()) return true;
    const DiscoveryResult found = options_.findAdapter ? options_.findAdapter() : DiscoveryResult{};
    switch (found.status) {
    case DiscoveryStatus::Found:
        link_->PortName = found.portPath;
        return true;
    case DiscoveryStatus::NoAdapter:
        showNotice(linkNotice(LinkMessage::NoAdapter));
        return false;
    case DiscoveryStatus::ListUnavailable:
        showNotice(linkNotice(LinkMessage::ListUnavailable));
        return false;
    }
    return false;
}

void TForm1::readChip(ChipKind kind) {
    if (!adapterFree() || !adapterFound()) return;
    // After No the edits stay modified, and the current file current, until the chip's model
    // is in: a read that fails or is declined leaves the user's data as they were.
    if (!askSaveBeforeReplacing()) return;

    const ReadResult read = chips_->read(kind); // ends a running reader mode first
    if (!read.succeeded()) {
        if (read.status == TransferStatus::Failed)
            showStatus([&](int languageFlag) { return statusText::readFailed(languageFlag); });
        finishDeferredClose();
        return;
    }

    LoadContext context;
    context.continueAfterDamage = [this] {
        return prompts_.askNotice(windowNotice(WindowMessage::DamagedData), language(),
                                  Prompts::Buttons::OkCancel) == Prompts::Answer::Ok;
    };
    // typeName := the selected entry's text, then the type's loader.
    const ImageDecodeStatus status =
        decodeChipImage(selectedType(), kind, read.image, model_, context);
    switch (status) {
    case ImageDecodeStatus::Aborted:
        // The image file stays for the user; nothing of this chip may be written or saved.
        applyCommands(this, declinedLoadCommands());
        break;
    case ImageDecodeStatus::NoLayout:
        // The selected type does not live on this chip (its read is not offered).
        chips_->folder().remove(read.file);
        break;
    case ImageDecodeStatus::Ok:
        imageChip = kind;
        dataOrigin = DataOrigin::Image;
        HasFileName = false;
        // The form of a TD8 page follows the chip its model came from.
        if (kind == ChipKind::DS1995 || kind == ChipKind::DS1996)
            ds1995Form = kind == ChipKind::DS1995;
        showPage(pageOfSelectedType());
        chips_->folder().remove(read.file);
        // An EEPROM read is unsaved data; an iButton read counts as saved.
        DataModified = kind == ChipKind::C24C16 || kind == ChipKind::C24C64;
        history_->restart();
        showStatusFields();
        showStatus([&](int languageFlag) {
            return statusText::read(languageFlag, kind, read.image.size(), shownKeyCount());
        });
        break;
    }
    finishDeferredClose();
}

void TForm1::writeChip(ChipKind kind, const std::optional<ChipImage>& image) {
    // Keys the chip has no room for are never dropped without the user's word.
    if (!adapterFree() || !adapterFound() || !acceptKeysLeftOff(kind) || !prepareWriteChecks())
        return;
    const TransferStatus result = chips_->write(kind, image);
    if (result == TransferStatus::Succeeded)
        showStatus([&](int languageFlag) {
            return statusText::written(languageFlag, chips_->writeChecks().verify, newestBackup());
        });
    else if (result == TransferStatus::Failed)
        showStatus([&](int languageFlag) { return statusText::writeFailed(languageFlag); });
    finishDeferredClose();
}

void TForm1::copyChip(ChipKind kind) {
    if (!adapterFree() || !adapterFound() || !prepareWriteChecks()) return;
    const TransferStatus result = chips_->copy(kind);
    if (result == TransferStatus::Succeeded)
        showStatus([&](int languageFlag) { return statusText::copied(languageFlag); });
    else if (result == TransferStatus::Failed)
        showStatus([&](int languageFlag) { return statusText::copyFailed(languageFlag); });
    finishDeferredClose();
}

void TForm1::READ24c16Execute() {
    readChip(ChipKind::C24C16);
}

void TForm1::READ24c64Execute() {
    readChip(ChipKind::C24C64);
}

void TForm1::ReadDS1995Execute() {
    readChip(ChipKind::DS1995);
}

void TForm1::ReadDS1996Execute() {
    readChip(ChipKind::DS1996);
}

bool TForm1::acceptKeysLeftOff(ChipKind kind) {
    const KeysLeftOff left = keysLeftOffChip(selectedType(), kind, model_);
    if (left.count == 0) return true;
    std::string apartments = std::to_string(left.firstApartment);
    if (left.lastApartment != left.firstApartment)
        apartments += "\u2013" + std::to_string(left.lastApartment);
    return prompts_.askNotice(
               windowNotice(WindowMessage::KeysBeyondChip, std::to_string(left.count), apartments),
               language(), Prompts::Buttons::YesNo) == Prompts::Answer::Yes;
}

void TForm1::Write24c16Execute() {
    // A type without a 24C16 saver sends the image file as it stands.
    writeChip(ChipKind::C24C16, saveImage(selectedType(), ChipKind::C24C16, model_));
}

void TForm1::Write24c64Execute() {
    // Only the types that live on a 24C64 write one; for the others the command does nothing.
    const std::optional<ChipImage> image = saveImage(selectedType(), ChipKind::C24C64, model_);
    if (image) writeChip(ChipKind::C24C64, image);
}

void TForm1::WriteDS1996Execute() {
    // A TD8 model is written in the DS1996 layout whatever chip it came from and whatever
    // type is selected.
    writeChip(ChipKind::DS1996, saveLayout(LayoutId::IButton96, model_));
}

void TForm1::N24C161Click() {
    copyChip(ChipKind::C24C16);
}

void TForm1::N24C321Click() {
    copyChip(ChipKind::C24C32);
}

void TForm1::N24C641Click() {
    copyChip(ChipKind::C24C64);
}

void TForm1::DS19961Click() {
    copyChip(ChipKind::DS1996);
}

} // namespace okran
