/*
 * Finds every place a model holds a key and says where the page shows it. findKey first scans the
 * keys and extraKeys arrays and the master key. Only when something matches and a type is given
 * does it describe the page and map each hit to a table cell. The result lists master-key fields,
 * then table cells table by table, then an unshown master key, then the hits no table shows.
 */
#include "tables/KeySearch.h"

#include "tables/PageKeys.h"

#include <algorithm>
#include <iterator>

namespace okran {

namespace {

struct Hit {
    SlotStore store;
    int slot;
};

template <std::size_t N>
void collect(const KeyCode (&slots)[N], SlotStore store, const KeyCode& key,
             std::vector<Hit>& hits) {
    // Every equal slot counts, in ascending index, so a key held twice gives two hits.
    for (std::size_t i = 0; i < N; ++i)
        if (slots[i] == key) hits.push_back({store, static_cast<int>(i)});
}

KeyLocation offPage(const Hit& hit) {
    KeyLocation location;
    location.store = hit.store;
    location.slot = hit.slot;
    return location;
}

} // namespace

std::vector<KeyLocation> findKey(const ControllerModel& model, std::optional<ControllerType> type,
                                 bool ds1995Form, const KeyCode& key) {
    // Most files do not hold the key: look at the record first and describe the page only for
    // a file that does.
    std::vector<Hit> hits;
    collect(model.keys, SlotStore::Keys, key, hits);
    collect(model.extraKeys, SlotStore::ExtraKeys, key, hits);
    const bool master = model.masterKey == key;
    // With no match at all, no page is described.
    if (hits.empty() && !master) return {};

    std::vector<KeyLocation> found;
    bool masterShown = false;
    const std::optional<PageView> page =
        type ? describePage(model, *type, ds1995Form) : std::nullopt;
    if (page) {
        for (const PageField& field : page->fields)
            if (master && field.kind == FieldKind::Edit) {
                KeyLocation location;
                location.control = field.control;
                location.place = field.label;
                found.push_back(location);
                masterShown = true;
            }
        for (const PageKeyTable& table : pageKeyTables(*page)) {
            const KeyTableShape& shape = shapeOf(table.table);
            std::vector<KeyLocation> inTable;
            for (auto hit = hits.begin(); hit != hits.end();) {
                const std::optional<CellPos> cell =
                    hit->store == shape.store ? cellOfSlot(table.table, hit->slot) : std::nullopt;
                if (!cell) {
                    ++hit;
                    continue;
                }
                KeyLocation location;
                location.control = table.view->control;
                location.place = table.view->caption;
                location.rowHeader = table.view->header.at(0);
                // cell->row counts from 1 while rows count from 0, and the row's first cell is its
                // label. at() throws if the page has no such row or header.
                location.rowLabel = table.view->rows.at(cell->row - 1).at(0).text;
                location.row = cell->row;
                location.column = cell->column;
                location.columnHeader = table.view->header.at(cell->column);
                location.store = hit->store;
                location.slot = hit->slot;
                inTable.push_back(location);
                // A placed hit is erased, so later tables and the off-page list do not report it
                // again.
                hit = hits.erase(hit);
            }
            // Reading order, as the page shows the cells.
            std::sort(inTable.begin(), inTable.end(),
                      [](const KeyLocation& a, const KeyLocation& b) {
                          return a.row != b.row ? a.row < b.row : a.column < b.column;
                      });
            found.insert(found.end(), inTable.begin(), inTable.end());
        }
    }
    if (master && !masterShown) found.push_back(KeyLocation{});
    // Hits left unplaced go last, keys before extraKeys, each in slot order.
    std::transform(hits.begin(), hits.end(), std::back_inserter(found), offPage);
    return found;
}

} // namespace okran
