#pragma once
// The key tables of the programmer window's pages as geometry: which cells hold codes, which
// hold keys, and which model slot each key cell stands for. Row 0 and column 0 are the fixed
// header row and column of every table.

#include <optional>

namespace okran {

enum class KeyTable {
    SGrid1,      // TabSheet1: apartments 1-100, code, keys 1-6 (types 0, 1, 8, 9)
    SGrid2,      // TabSheet2: key list, five keys a row (type 2)
    SGrid3,      // TabSheet2: guard keys (type 2)
    SGrid4,      // TabSheet4: apartments 1-200, code, keys 1-6 (type 4)
    SGrid5,      // TabSheet3: apartments 1-40, keys 1-30 (type 3)
    SGrid6,      // TabSheet5: 300 rows, codes for rows 1-200, keys 1-6 (type 5, DS1996 form)
    SGrid9,      // TabSheet7: apartments 1-200, code, keys 1-12 in four blocks (type 6)
    SGrid10,     // TabSheet7: system keys (type 6)
    SGrid11,     // TabSheet8: key list, five keys a row (type 7)
    SGrid12,     // TabSheet8: guard keys (type 7)
    StringGrid1, // TabSheet1: system keys (type 9); filled only by placement
    StringGrid2, // TabSheet6: apartments 1-100, code, keys 1-4 (type 5, DS1995 form)
};

struct CellPos {
    int column = -1;
    int row = -1;

    bool operator==(const CellPos& o) const { return column == o.column && row == o.row; }
    bool operator!=(const CellPos& o) const { return !(*this == o); }
};

enum class SlotStore { Keys, ExtraKeys };

struct KeyTableShape {
    KeyTable table;
    const char* name;    // the control's name, "SGrid1"
    int rows;            // data rows 1 .. rows
    bool codeColumn;     // column 1 is the individual-code column
    int codeRows;        // rows 1 .. codeRows hold individualCodes[row - 1]
    int firstKeyColumn;  // 1 or 2
    int keyColumns;      // key columns from firstKeyColumn on
    SlotStore store;     // keys or extraKeys
    bool apartmentTable; // deleting a key here counts keyCount down
};

const KeyTableShape& shapeOf(KeyTable table);
// nullptr for an unknown name.
const KeyTableShape* shapeNamed(const char* name);

bool isKeyCell(KeyTable table, CellPos cell);
// Column 1 of a table with a code column, any data row (also the SGrid6 rows without a code).
bool isCodeCell(KeyTable table, CellPos cell);
// The index into keys (or extraKeys) the key cell stands for; nullopt for any other cell.
std::optional<int> keySlotOf(KeyTable table, CellPos cell);
// The key cell of a slot; nullopt for a slot the table does not show.
std::optional<CellPos> cellOfSlot(KeyTable table, int slot);

// The key cell after `cell` in reading order (the key columns of a row, then the first key
// column of the next row); nullopt after the last key cell of the table.
std::optional<CellPos> nextKeyCell(KeyTable table, CellPos cell);

} // namespace okran
