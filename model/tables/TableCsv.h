#pragma once
// The key table of a page as a spreadsheet: one line a row with its apartment (or list) number,
// its code and its keys as the page shows them, under the page's header line; and the way back,
// setting the rows such lines name by the window's own key rules.

#include "PageView.h"

#include <string>
#include <string_view>
#include <vector>

namespace okran {

// A spreadsheet bigger than this is no key table: readers refuse it before parsing.
constexpr std::size_t kMaxTableCsvBytes = 16 << 20;

// The page's table that takes keys, every row, as CSV in UTF-8; the header in `languageFlag`
// (0 Russian, else English). Empty for a type without one.
std::string exportTableCsv(const ControllerModel& model, ControllerType type, bool ds1995Form,
                           int languageFlag);

struct RefusedLine {
    int line; // the line of the file, from 1
    BilingualText reason; // what it quotes from the file has its control characters escaped
};

// How many refused lines an import keeps with their reasons; the others are only counted.
constexpr std::size_t kRefusedLinesKept = 20;

enum class TableImportMode {
    Merge,   // only the rows the lines name change
    Replace, // the table is emptied first
};

// What an import changes in the table: rows whose code or keys differ, and keys the table
// holds afterwards that it did not hold before, and the other way round (a key that moves to
// another row is neither added nor removed).
struct TableChange {
    int rowsChanged = 0;
    int keysAdded = 0;
    int keysRemoved = 0;
};

struct TableImport {
    ControllerModel model{};          // the model with every line taken that was not refused
    std::vector<RefusedLine> refused; // the first kRefusedLinesKept refused lines, in order
    int refusedCount = 0;             // every refused line
    int rows = 0;                     // lines taken
    TableChange change;               // from the model given to `model`
};

// Sets the rows of the type's key table that the CSV lines name, each line giving a row its
// code and keys whole; with Replace the table is emptied first. The first line is a header
// only when it is the table's header in either language. A line names its row by the row's
// number as the page shows it; a line with an empty number stands for the row after the
// previous line's, which must show no number either. A line is refused whole (its row stays
// as it was) when its column count differs from the table's, its row is unknown or given
// before, a key is not six hexadecimal digits or is refused by the key placement (stored
// already elsewhere), or a code is not a code (see parseCodeText). A cell that already holds
// what the line says is left as it is. Empty key and code cells, "FF FF FF" and "FFFF" empty
// the cell. Takes time linear in the text and memory bounded by its longest line.
TableImport importTableCsv(std::string_view csv, const ControllerModel& model, ControllerType type,
                           bool ds1995Form, TableImportMode mode);

} // namespace okran
