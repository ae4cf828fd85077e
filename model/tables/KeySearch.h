#pragma once
// Where a key is stored in a model: the page's table, row and column, or its master-key field,
// and the record's slot behind it.

#include "PageView.h"
#include "editing/KeyTables.h"

#include <optional>
#include <vector>

namespace okran {

struct KeyLocation {
    std::string control;        // "SGrid1", "Edit2"; "" when the page shows no cell for the slot
    BilingualText place;        // the table's caption, or the field's label
    BilingualText rowHeader;    // the table's corner text, "N ap."
    std::string rowLabel;       // the row's own text, "12"; "" for a row without one
    int row = 0;                // grid row from 1; 0 for a field or a slot off the page
    int column = 0;             // grid column; 0 for a field or a slot off the page
    BilingualText columnHeader; // "key 3"
    SlotStore store = SlotStore::Keys;
    int slot = -1; // index into keys or extraKeys; -1 for the master key
};

// Every place that holds `key` (three key bytes as in chip memory), in page order; slots that
// the page does not show come last. Without a type only the record's slots are looked at.
std::vector<KeyLocation> findKey(const ControllerModel& model, std::optional<ControllerType> type,
                                 bool ds1995Form, const KeyCode& key);

} // namespace okran
