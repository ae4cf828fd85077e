#include "tables/PageKeys.h"

#include "editing/KeyPlacement.h"

namespace okran {

std::vector<PageKeyTable> pageKeyTables(const PageView& page) {
    std::vector<PageKeyTable> tables;
    for (const PageTable& table : page.tables)
        if (const KeyTableShape* shape = shapeNamed(table.control.c_str()))
            tables.push_back({&table, shape->table});
    return tables;
}

std::optional<PageKeyTable> mainKeyTable(const PageView& page, ControllerType type,
                                         bool ds1995Form) {
    const std::optional<KeyTable> main = placementTable(type, ds1995Form);
    if (!main) return std::nullopt;
    for (const PageKeyTable& table : pageKeyTables(page))
        if (table.table == *main) return table;
    return std::nullopt;
}

const KeyCode& slotKey(const ControllerModel& model, SlotStore store, int slot) {
    return store == SlotStore::Keys ? model.keys[slot] : model.extraKeys[slot];
}

KeyCode& slotKey(ControllerModel& model, SlotStore store, int slot) {
    return store == SlotStore::Keys ? model.keys[slot] : model.extraKeys[slot];
}

} // namespace okran
