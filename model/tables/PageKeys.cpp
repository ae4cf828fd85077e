/*
 * Links a described page to its key tables. Each page table whose control name matches a known
 * shape is paired with that shape's KeyTable. The main-table lookup and the counts build on this
 * list, and slotKey reaches the key behind a slot in either store.
 */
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
    // A type with no placement table has no main table, even when its page shows key tables.
    const std::optional<KeyTable> main = placementTable(type, ds1995Form);
    if (!main) return std::nullopt;
    for (const PageKeyTable& table : pageKeyTables(page))
        if (table.table == *main) return table;
    return std::nullopt;
}

PageKeyCounts countPageKeys(const PageView& page) {
    PageKeyCounts counts;
    for (const PageKeyTable& table : pageKeyTables(page)) {
        counts.codeColumn = counts.codeColumn || shapeOf(table.table).codeColumn;
        const auto& rows = table.view->rows;
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (std::size_t column = 0; column < rows[row].size(); ++column) {
                if (!rows[row][column].holdsData) continue;
                // A cell counts as a code when isCodeCell accepts it, and otherwise as a key only
                // when isKeyCell does.
                const CellPos cell{static_cast<int>(column), static_cast<int>(row) + 1};
                if (isCodeCell(table.table, cell))
                    ++counts.codes;
                else if (isKeyCell(table.table, cell))
                    ++counts.keys;
            }
    }
    return counts;
}

const KeyCode& slotKey(const ControllerModel& model, SlotStore store, int slot) {
    // slot must lie within the array of the chosen store.
    return store == SlotStore::Keys ? model.keys[slot] : model.extraKeys[slot];
}

KeyCode& slotKey(ControllerModel& model, SlotStore store, int slot) {
    return store == SlotStore::Keys ? model.keys[slot] : model.extraKeys[slot];
}

} // namespace okran
