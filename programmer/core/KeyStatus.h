#pragma once
// The status-bar text of a typed or presented key that was not stored: where the same key is
// already stored, or why the page took none.

#include "Message.h"
#include "editing/KeyPlacement.h"

#include <functional>
#include <string>

namespace okran {

// The text a cell of a page's table shows now (a row's label, a column's header).
using ShownCell = std::function<std::string(KeyTable table, CellPos cell)>;

// Empty when the key was stored. `keyText` is the key as the page shows it.
std::string placementStatus(const PlacementResult& result, ControllerType type, bool ds1995Form,
                            const std::string& keyText, const ShownCell& shown, Language language);

// "apartment 17, key 2", "guard key 3", "the master key": `place` as the page of the type
// names it.
std::string keyPlaceText(const KeyPlace& place, ControllerType type, bool ds1995Form,
                         const ShownCell& shown, Language language);

} // namespace okran
