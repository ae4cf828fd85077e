/*
 * Maps controller types and chip kinds to chip memory layouts and dispatches loads and saves to
 * each layout's functions. kLayouts gives each LayoutId its name, chip kind, loader and optional
 * saver; kTypeChips picks the layout for a type on a chip kind, whether that pair may be written,
 * and which configFlags bits survive a load. The public calls look a row up by linear search and
 * run the function it names over an ImageReader or an ImageWriter. loadImage masks the flags after
 * the loader has run, and saveImage refuses read-only pairs before any saver is reached.
 */
#include "Layouts.h"

#include "layouts/LayoutFunctions.h"

namespace okran {

namespace {

using Loader = void (*)(ImageReader&, ControllerModel&, LoadContext&);
using Saver = void (*)(const ControllerModel&, ImageWriter&);

// One row per LayoutId: the name reported by layoutName, the chip it lives on, and the loader and
// saver that loadLayout and saveLayout call.
struct LayoutEntry {
    LayoutId id;
    const char* name;
    ChipKind chip;
    Loader load;
    Saver save; // nullptr: the layout is never written
};

constexpr LayoutEntry kLayouts[] = {
    {LayoutId::Apartment16, "ApartmentLayout16", ChipKind::C24C16, loadApartmentLayout16,
     saveApartmentLayout16},
    {LayoutId::SystemKey16, "SystemKeyLayout16", ChipKind::C24C16, loadSystemKeyLayout16,
     saveSystemKeyLayout16},
    {LayoutId::KeyList16, "KeyListLayout16", ChipKind::C24C16, loadKeyListLayout16,
     saveKeyListLayout16},
    {LayoutId::Concierge16, "ConciergeLayout16", ChipKind::C24C16, loadConciergeLayout16,
     saveConciergeLayout16},
    {LayoutId::Concierge64, "ConciergeLayout64", ChipKind::C24C64, loadConciergeLayout64,
     saveConciergeLayout64},
    {LayoutId::DoubleApartment64, "DoubleApartmentLayout64", ChipKind::C24C64,
     loadDoubleApartmentLayout64, saveDoubleApartmentLayout64},
    {LayoutId::IButton96, "IButtonLayout96", ChipKind::DS1996, loadIButtonLayout96,
     saveIButtonLayout96},
    {LayoutId::IButton95, "IButtonLayout95", ChipKind::DS1995, loadIButtonLayout95, nullptr},
    {LayoutId::SystemKey64, "SystemKeyLayout64", ChipKind::C24C64, loadSystemKeyLayout64,
     saveSystemKeyLayout64},
    {LayoutId::KeyList64, "KeyListLayout64", ChipKind::C24C64, loadKeyListLayout64,
     saveKeyListLayout64},
};

// Which layout each type uses on each chip kind.
struct TypeChipEntry {
    ControllerType type;
    ChipKind chip;
    LayoutId layout;
    // False marks pairs that are read but not saved: saveImage returns nullopt for them even when
    // the layout has a saver, as for type 6 on a 24C16.
    bool writable;
    // configFlags is ANDed with this after the load: a ZEB-52R read from a 24C16 becomes a
    // ZEB-52R model by losing the bits that mean something else there (7 and 5).
    std::uint8_t flagsKeptAfterLoad;
};

// Only the first row for a type and chip pair is used. A type may sit on two chips (3, 5 and 6
// do), and one layout may serve several types, as Apartment16 does for types 0, 1, 6 and 8.
constexpr TypeChipEntry kTypeChips[] = {
    {0, ChipKind::C24C16, LayoutId::Apartment16, true, 0xFF},
    {1, ChipKind::C24C16, LayoutId::Apartment16, true, 0xFF},
    {2, ChipKind::C24C16, LayoutId::KeyList16, true, 0xFF},
    {3, ChipKind::C24C16, LayoutId::Concierge16, true, 0xFF},
    {3, ChipKind::C24C64, LayoutId::Concierge64, true, 0xFF},
    {4, ChipKind::C24C64, LayoutId::DoubleApartment64, true, 0xFF},
    {5, ChipKind::DS1996, LayoutId::IButton96, true, 0xFF},
    {5, ChipKind::DS1995, LayoutId::IButton95, false, 0xFF},
    {6, ChipKind::C24C64, LayoutId::SystemKey64, true, 0xFF},
    {6, ChipKind::C24C16, LayoutId::Apartment16, false, 0x5F},
    {7, ChipKind::C24C64, LayoutId::KeyList64, true, 0xFF},
    {8, ChipKind::C24C16, LayoutId::Apartment16, true, 0xFF},
    {9, ChipKind::C24C16, LayoutId::SystemKey16, true, 0xFF},
};

// Linear search, so the order of kLayouts does not matter.
const LayoutEntry& entryOf(LayoutId id) {
    for (const LayoutEntry& entry : kLayouts)
        if (entry.id == id) return entry;
    return kLayouts[0]; // unreachable: every LayoutId has an entry
}

// Returns the first matching row, or nullptr when the type has no row for that chip, e.g. type 2
// on a 24C64.
const TypeChipEntry* typeChipEntry(ControllerType type, ChipKind chip) {
    for (const TypeChipEntry& entry : kTypeChips)
        if (entry.type == type && entry.chip == chip) return &entry;
    return nullptr;
}

} // namespace

const char* layoutName(LayoutId layout) {
    return entryOf(layout).name;
}

ChipKind layoutChip(LayoutId layout) {
    return entryOf(layout).chip;
}

void loadLayout(LayoutId layout, const ChipImage& image, ControllerModel& model,
                LoadContext& context) {
    // The reader points into `image`, which outlives it in this call; reads past the image's end
    // give 0xFF.
    ImageReader in(image);
    entryOf(layout).load(in, model, context);
}

std::optional<ChipImage> saveLayout(LayoutId layout, const ControllerModel& model) {
    const LayoutEntry& entry = entryOf(layout);
    if (!entry.save) return std::nullopt;
    // The saver appends bytes to an empty writer, and take() moves them out as the result.
    ImageWriter out;
    entry.save(model, out);
    return out.take();
}

std::optional<LayoutId> layoutFor(ControllerType type, ChipKind chip) {
    // Ignores writable, so read-only pairs such as type 5 on a DS1995 still report their layout.
    const TypeChipEntry* entry = typeChipEntry(type, chip);
    if (!entry) return std::nullopt;
    return entry->layout;
}

bool loadImage(ControllerType type, ChipKind chip, const ChipImage& image, ControllerModel& model,
               LoadContext& context) {
    const TypeChipEntry* entry = typeChipEntry(type, chip);
    if (!entry) return false;
    loadLayout(entry->layout, image, model, context);
    // Skipped after an aborted load, so configFlags stays as it was; otherwise the 0x5F mask of
    // type 6 on a 24C16 turns 0xA5 into 0x05.
    if (!context.abortLoad) model.configFlags &= entry->flagsKeptAfterLoad;
    return true;
}

std::optional<ChipImage> saveImage(ControllerType type, ChipKind chip,
                                   const ControllerModel& model) {
    const TypeChipEntry* entry = typeChipEntry(type, chip);
    // Checked before saveLayout, so a read-only pair never reaches a saver, even one whose layout
    // has a saver.
    if (!entry || !entry->writable) return std::nullopt;
    return saveLayout(entry->layout, model);
}

} // namespace okran
