#pragma once
// Comma-separated tables as spreadsheets write and read them: fields in double quotes when they
// hold a comma, a quote or a line break, a quote inside doubled, lines ending in CR LF.

#include <string>
#include <string_view>
#include <vector>

namespace okran {

// One line with its CR LF.
std::string csvLine(const std::vector<std::string>& cells);

struct CsvRecord {
    int line = 0; // the text line the record starts on, from 1
    std::vector<std::string> cells;
};

struct CsvTable {
    std::vector<CsvRecord> records; // lines that hold nothing at all are left out
    int badLine = 0;                // the line of a quote that is never closed; 0 when none
};

// Reads the whole text. A leading UTF-8 byte order mark is skipped, and lines may end in LF
// alone. A record whose quote is never closed ends the table at its line (badLine).
CsvTable parseCsv(std::string_view text);

} // namespace okran
