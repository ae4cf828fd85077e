/*
 * Maps each key table's cells to model slots and back through one shape table. shapeOf and
 * shapeNamed find a table's row in kShapes. isKeyCell and isCodeCell test a cell against that
 * row's rows and columns. keySlotOf, cellOfSlot and nextKeyCell turn cells into slot indices,
 * slots back into cells, and step through key cells in reading order. Ordinary tables number their
 * slots row by row; SGrid9 uses the ZEB-52R block layout instead.
 */
#include "editing/KeyTables.h"

#include <cstring>

namespace okran {

namespace {

// Fields in order: table, name, rows, codeColumn, codeRows, firstKeyColumn, keyColumns, store,
// apartmentTable; SGrid6 has 300 rows but codes only for the first 200.
const KeyTableShape kShapes[] = {
    {KeyTable::SGrid1, "SGrid1", 100, true, 100, 2, 6, SlotStore::Keys, true},
    {KeyTable::SGrid2, "SGrid2", 134, false, 0, 1, 5, SlotStore::Keys, true},
    {KeyTable::SGrid3, "SGrid3", 7, false, 0, 1, 1, SlotStore::ExtraKeys, false},
    {KeyTable::SGrid4, "SGrid4", 200, true, 200, 2, 6, SlotStore::Keys, true},
    {KeyTable::SGrid5, "SGrid5", 40, false, 0, 1, 30, SlotStore::Keys, true},
    {KeyTable::SGrid6, "SGrid6", 300, true, 200, 2, 6, SlotStore::Keys, true},
    {KeyTable::SGrid9, "SGrid9", 200, true, 200, 2, 12, SlotStore::Keys, true},
    {KeyTable::SGrid10, "SGrid10", 5, false, 0, 1, 1, SlotStore::ExtraKeys, false},
    {KeyTable::SGrid11, "SGrid11", 536, false, 0, 1, 5, SlotStore::Keys, true},
    {KeyTable::SGrid12, "SGrid12", 28, false, 0, 1, 1, SlotStore::ExtraKeys, false},
    {KeyTable::StringGrid1, "StringGrid1", 5, false, 0, 1, 1, SlotStore::ExtraKeys, false},
    {KeyTable::StringGrid2, "StringGrid2", 100, true, 100, 2, 4, SlotStore::Keys, true},
};

// SGrid9 keeps keys 1-6 and 7-12 of apartments 1-100 and 101-200 in four blocks of 600 slots,
// as the ZEB-52R chip does.
constexpr int kZeb52rBlock = 600;
constexpr int kZeb52rHalf = 6;
constexpr int kZeb52rRowsPerBlock = 100;

// Example: key column 7 (the eighth key) of row 150 gives half 1, key 1 and lowerRows 1, so the
// slot is 1200 + 600 + 49 * 6 + 1 = 2095.
int zeb52rSlot(int keyColumn, int row) {
    const int half = keyColumn / kZeb52rHalf;
    const int key = keyColumn % kZeb52rHalf;
    const int lowerRows = (row - 1) / kZeb52rRowsPerBlock;
    return lowerRows * 2 * kZeb52rBlock + half * kZeb52rBlock +
           ((row - 1) % kZeb52rRowsPerBlock) * kZeb52rHalf + key;
}

// The inverse of zeb52rSlot: slot 2095 gives lowerRows 1, half 1 and inBlock 295, so column 2 + 6
// + 1 = 9 and row 1 + 100 + 49 = 150.
CellPos zeb52rCell(int slot) {
    const int lowerRows = slot / (2 * kZeb52rBlock);
    const int half = (slot / kZeb52rBlock) % 2;
    const int inBlock = slot % kZeb52rBlock;
    return {2 + half * kZeb52rHalf + inBlock % kZeb52rHalf,
            1 + lowerRows * kZeb52rRowsPerBlock + inBlock / kZeb52rHalf};
}

} // namespace

const KeyTableShape& shapeOf(KeyTable table) {
    for (const KeyTableShape& shape : kShapes)
        if (shape.table == table) return shape;
    // Every KeyTable value has a row in kShapes, so this fallback to SGrid1's shape is not reached
    // for them.
    return kShapes[0];
}

const KeyTableShape* shapeNamed(const char* name) {
    for (const KeyTableShape& shape : kShapes)
        if (std::strcmp(shape.name, name) == 0) return &shape;
    return nullptr;
}

bool isKeyCell(KeyTable table, CellPos cell) {
    const KeyTableShape& s = shapeOf(table);
    return cell.row >= 1 && cell.row <= s.rows && cell.column >= s.firstKeyColumn &&
           cell.column < s.firstKeyColumn + s.keyColumns;
}

bool isCodeCell(KeyTable table, CellPos cell) {
    const KeyTableShape& s = shapeOf(table);
    return s.codeColumn && cell.column == 1 && cell.row >= 1 && cell.row <= s.rows;
}

std::optional<int> keySlotOf(KeyTable table, CellPos cell) {
    if (!isKeyCell(table, cell)) return std::nullopt;
    const KeyTableShape& s = shapeOf(table);
    const int keyColumn = cell.column - s.firstKeyColumn;
    if (table == KeyTable::SGrid9) return zeb52rSlot(keyColumn, cell.row);
    // Row by row: in SGrid1, column 3 of row 2 gives (2 - 1) * 6 + (3 - 2) = 7.
    return (cell.row - 1) * s.keyColumns + keyColumn;
}

std::optional<CellPos> cellOfSlot(KeyTable table, int slot) {
    const KeyTableShape& s = shapeOf(table);
    // Valid slots run from 0 to rows * keyColumns - 1; SGrid9 has 200 * 12 = 2400 of them, its
    // four blocks of 600.
    if (slot < 0 || slot >= s.rows * s.keyColumns) return std::nullopt;
    if (table == KeyTable::SGrid9) return zeb52rCell(slot);
    return CellPos{s.firstKeyColumn + slot % s.keyColumns, 1 + slot / s.keyColumns};
}

std::optional<CellPos> nextKeyCell(KeyTable table, CellPos cell) {
    const KeyTableShape& s = shapeOf(table);
    if (!isKeyCell(table, cell)) return std::nullopt;
    if (cell.column + 1 < s.firstKeyColumn + s.keyColumns)
        return CellPos{cell.column + 1, cell.row};
    if (cell.row < s.rows) return CellPos{s.firstKeyColumn, cell.row + 1};
    return std::nullopt;
}

} // namespace okran
