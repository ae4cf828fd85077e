#pragma once
// Comma-separated tables as spreadsheets write and read them: fields in double quotes when they
// hold a comma, a quote or a line break, a quote inside doubled, lines ending in CR LF.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace okran {

// One line with its CR LF.
std::string csvLine(const std::vector<std::string>& cells);

struct CsvRecord {
    int line = 0; // the text line the record starts on, from 1
    std::vector<std::string> cells;
    std::size_t cellCount = 0; // every cell of the record, also those past the kept ones
};

// Reads a text one record at a time. A leading UTF-8 byte order mark is skipped, lines may end
// in LF alone, and lines that hold nothing at all are left out. Only the first `keptCells`
// cells of a record are kept (the others are counted), so a line of a million commas costs
// no memory: reading takes time linear in the text and memory bounded by its longest cell.
class CsvReader {
public:
    explicit CsvReader(std::string_view text,
                       std::size_t keptCells = std::numeric_limits<std::size_t>::max());

    // The next record; false at the end of the text, and at a quote that is never closed,
    // which ends the table at its line (badLine).
    bool next(CsvRecord& record);
    int badLine() const { return badLine_; }

private:
    std::string_view text_;
    std::size_t keptCells_;
    std::size_t at_ = 0;
    int line_ = 1;
    int badLine_ = 0;
};

struct CsvTable {
    std::vector<CsvRecord> records;
    int badLine = 0; // the line of a quote that is never closed; 0 when none
};

// Every record of the text, every cell kept.
CsvTable parseCsv(std::string_view text);

} // namespace okran
