#include "tables/KeyRemoval.h"

namespace okran {

namespace {

// Whether deleting the key at `location` counts keyCount down: the apartment tables do, the
// guard and system key tables do not. A slot off the page counts as its store's tables do.
bool countsKeys(const KeyLocation& location) {
    if (const KeyTableShape* shape = shapeNamed(location.control.c_str()))
        return shape->apartmentTable;
    return location.store == SlotStore::Keys;
}

std::string slotName(const KeyLocation& place) {
    if (place.slot < 0) return "masterKey";
    return std::string(place.store == SlotStore::Keys ? "keys[" : "extraKeys[") +
           std::to_string(place.slot) + "]";
}

} // namespace

std::string keyPlaceText(const KeyLocation& place, int languageFlag) {
    const bool russian = languageFlag == 0;
    if (place.control.empty())
        return slotName(place) + (russian ? " (не на странице)" : " (not on the page)");
    std::string text = place.control;
    if (!place.place.in(languageFlag).empty()) text += " \"" + place.place.in(languageFlag) + "\"";
    if (place.row == 0) return text;
    text += ", ";
    if (place.rowLabel.empty())
        text += (russian ? "строка " : "row ") + std::to_string(place.row);
    else if (place.rowHeader.in(languageFlag).empty())
        text += place.rowLabel;
    else
        text += place.rowHeader.in(languageFlag) + " " + place.rowLabel;
    if (!place.columnHeader.in(languageFlag).empty())
        text += ", " + place.columnHeader.in(languageFlag);
    return text;
}

std::vector<KeyLocation> removeKey(ControllerModel& model, std::optional<ControllerType> type,
                                   bool ds1995Form, const KeyCode& key) {
    std::vector<KeyLocation> places = findKey(model, type, ds1995Form, key);
    for (const KeyLocation& place : places) {
        if (place.slot < 0) {
            model.masterKey.clear();
            continue;
        }
        KeyCode& slot =
            place.store == SlotStore::Keys ? model.keys[place.slot] : model.extraKeys[place.slot];
        // A slot two tables show is emptied once and counted once.
        if (slot.isEmpty()) continue;
        slot.clear();
        if (countsKeys(place) && model.keyCount > 0) --model.keyCount;
    }
    return places;
}

} // namespace okran
