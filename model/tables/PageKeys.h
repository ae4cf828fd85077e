#pragma once
// The key tables of a described page together with the model slots their cells stand for, so
// that what the page shows can be traced to the record and back.

#include "PageView.h"
#include "editing/KeyTables.h"

#include <optional>
#include <vector>

namespace okran {

struct PageKeyTable {
    const PageTable* view; // in the PageView it was taken from
    KeyTable table;
};

// The page's tables, in page order; every table of a page shows key slots.
std::vector<PageKeyTable> pageKeyTables(const PageView& page);

// The table of the page that takes typed and presented keys (SGrid1, SGrid2 ...), if shown.
std::optional<PageKeyTable> mainKeyTable(const PageView& page, ControllerType type,
                                         bool ds1995Form);

struct PageKeyCounts {
    int keys = 0;  // key cells that hold a key
    int codes = 0; // individual codes that are set
    bool codeColumn = false; // a table of the page has individual codes at all
};

// What the page's key tables hold, as the page shows it.
PageKeyCounts countPageKeys(const PageView& page);

// The key held by the slot behind a key cell's store.
const KeyCode& slotKey(const ControllerModel& model, SlotStore store, int slot);
KeyCode& slotKey(ControllerModel& model, SlotStore store, int slot);

} // namespace okran
