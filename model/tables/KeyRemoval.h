#pragma once
// Taking a key out of a model the way deleting it in its cell does, wherever the model holds
// it: a key cell's slot is emptied and an apartment table counts keyCount down (never below
// 0), a guard or system key is emptied without counting, the master key is emptied.

#include "tables/KeySearch.h"

#include <optional>
#include <vector>

namespace okran {

// Empties every place findKey names for `key` and returns those places (empty when the model
// does not hold the key). A slot the page does not show is emptied too: a lost key must not
// stay anywhere the chip could be written from; a key slot there counts keyCount down as the
// apartment tables do.
std::vector<KeyLocation> removeKey(ControllerModel& model, std::optional<ControllerType> type,
                                   bool ds1995Form, const KeyCode& key);

// Where a place is, as a person reads it (languageFlag 0 Russian, anything else English):
// "SGrid1 \"caption\", N ap. 12, key 3"; a field by its name and label; a slot off the page as
// "keys[13] (not on the page)".
std::string keyPlaceText(const KeyLocation& place, int languageFlag);

} // namespace okran
