#pragma once
// The texts of a CSV import: the refused lines of the file, what each way of importing would
// change, and the answers of the import question. Shared by the window and the browser page.

#include "Message.h"
#include "tables/TableCsv.h"

#include <array>
#include <string>

namespace okran {

// "line 4: the key ... is stored already", one a line, the first ten of them, and how many
// more there are.
std::string refusedLinesText(const TableImport& import, int languageFlag);

// The import question in `languageFlag`: the refused lines, then what Merge and Replace the
// table would change.
Notice importQuestion(const TableImport& merged, const TableImport& replaced, int languageFlag);

// The answers of the import question, in the order of its buttons: Merge, Replace, Cancel.
std::array<const char*, 3> importChoices(int languageFlag);

} // namespace okran
