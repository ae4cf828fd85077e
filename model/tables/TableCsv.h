#pragma once
// The key table of a page as a spreadsheet: one line a row with its apartment (or list) number,
// its code and its keys as the page shows them, under the page's header line; and the way back,
// filling a model's table from such lines by the window's own key rules.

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
    BilingualText reason;
};

struct TableImport {
    std::vector<RefusedLine> refused;
    int rows = 0; // lines taken into the table
};

// Empties the keys and codes of the type's key table in `model`, then fills them from the CSV
// text. The first line is a header when its first cell is no number. Each line names its row by
// the row's number as the page shows it; a line with an empty number stands for the row after
// the previous line's, which must show no number either. A line is refused whole when its column
// count differs from the table's, its row is unknown or given before, a key is not six
// hexadecimal digits or is refused by the key placement (stored already), or a code is not four
// digits. Empty key and code cells, "FF FF FF" and "FFFF" leave the cell empty. `model` is only
// changed when no line is refused or `skipBad` is set (refused lines then change nothing).
TableImport importTableCsv(std::string_view csv, ControllerModel& model, ControllerType type,
                           bool ds1995Form, bool skipBad);

} // namespace okran
