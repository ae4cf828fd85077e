/*
 * Turns a key placement's result into a status-bar line and names where a duplicate is already
 * stored, using the page's own table. A key list gives the key's number. A table gives the
 * apartment label and key column, or the row number when that label is empty. The labels come from
 * the caller's ShownCell, so they match what the page shows now.
 */
#include "KeyStatus.h"

#include "WindowMessages.h"

namespace okran {

namespace {

std::string text(WindowMessage id, Language language, const std::string& argument = {},
                 const std::string& argument2 = {}) {
    return windowNotice(id, argument, argument2).text(language);
}

// A key slot of the type's key table: the apartment (or row) and the key's column, or the
// key's number in a key list.
std::string slotText(int slot, ControllerType type, bool ds1995Form, const ShownCell& shown,
                     Language language) {
    const std::optional<KeyTable> table = placementTable(type, ds1995Form);
    const std::optional<CellPos> cell = table ? cellOfSlot(*table, slot) : std::nullopt;
    // Key lists, and slots the table has no cell for, are named by number alone: slot 0 is key 1.
    const bool keyList = table == KeyTable::SGrid2 || table == KeyTable::SGrid11;
    if (!cell || keyList) return text(WindowMessage::KeyOfList, language, std::to_string(slot + 1));
    // Counted from the table's first key column: column 4 with first key column 2 gives key 3.
    const std::string key = std::to_string(cell->column - shapeOf(*table).firstKeyColumn + 1);
    // Column 0 of the slot's row holds its label. When that cell shows nothing, the row number
    // stands in.
    const std::string apartment = shown(*table, {0, cell->row});
    if (apartment.empty())
        return text(WindowMessage::KeyOfRow, language, std::to_string(cell->row), key);
    return text(WindowMessage::KeyOfApartment, language, apartment, key);
}

} // namespace

std::string keyPlaceText(const KeyPlace& place, ControllerType type, bool ds1995Form,
                         const ShownCell& shown, Language language) {
    switch (place.store) {
    case KeyPlace::Store::Keys:
        return slotText(place.index, type, ds1995Form, shown, language);
    case KeyPlace::Store::ExtraKeys: {
        // Types 2 and 7 call their extra keys guard keys, and every other type calls them system
        // keys.
        const bool guard = type == 2 || type == 7;
        return text(guard ? WindowMessage::GuardKey : WindowMessage::SystemKey, language,
                    std::to_string(place.index + 1));
    }
    case KeyPlace::Store::MasterKey:
        return text(WindowMessage::MasterKey, language);
    }
    // Reached only for a store value outside the enum.
    return {};
}

std::string placementStatus(const PlacementResult& result, ControllerType type, bool ds1995Form,
                            const std::string& keyText, const ShownCell& shown, Language language) {
    switch (result.miss) {
    case PlacementMiss::None:
        return {};
    case PlacementMiss::Duplicate:
        // A duplicate whose stored place is unknown still gets the message, with an empty place.
        return text(WindowMessage::KeyAlreadyStored, language, keyText,
                    result.storedAt
                        ? keyPlaceText(*result.storedAt, type, ds1995Form, shown, language)
                        : std::string());
    case PlacementMiss::NoReceiver:
        return text(WindowMessage::NoKeyReceiver, language);
    case PlacementMiss::NotAKeyCell:
        return text(WindowMessage::NoKeyCell, language, keyText);
    case PlacementMiss::NoFreeSlot:
        return text(WindowMessage::NoFreeKeyCell, language, keyText);
    }
    return {};
}

} // namespace okran
