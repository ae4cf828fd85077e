/*
 * Writes one CSV line from cells and reads CSV text back record by record. CsvReader keeps a
 * position, a line counter and a bad-line mark across calls to next, so records come out in text
 * order. Once a quote is left open, every later call returns false. parseCsv drains a reader with
 * every cell kept and copies each record, and that mark, into a table.
 */
#include "tables/Csv.h"

namespace okran {

namespace {

// A cell is quoted when it holds a comma, a quote, CR or LF, or starts or ends with a space, since
// the reader keeps spaces as they stand. An empty cell stays bare.
bool needsQuotes(const std::string& cell) {
    return cell.find_first_of(",\"\r\n") != std::string::npos ||
           (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
}

} // namespace

std::string csvLine(const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ',';
        const std::string& cell = cells[i];
        if (!needsQuotes(cell)) {
            out += cell;
            continue;
        }
        out += '"';
        for (char c : cell) {
            // Each quote is doubled, so a"b is written as "a""b".
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out + "\r\n";
}

CsvReader::CsvReader(std::string_view text, std::size_t keptCells)
    : text_(text), keptCells_(keptCells > 0 ? keptCells : 1) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text_.remove_prefix(kByteOrderMark.size());
}

bool CsvReader::next(CsvRecord& record) {
    const std::string_view text = text_;
    while (badLine_ == 0 && at_ < text.size()) {
        record.line = line_;
        record.cells.clear();
        record.cellCount = 0;
        std::string cell;
        bool quotedAny = false;
        for (;;) {
            // Past the kept cells a cell is only counted: its bytes are skipped, not copied.
            const bool keep = record.cellCount < keptCells_;
            if (at_ < text.size() && text[at_] == '"') {
                // A quoted field runs to the quote that is not doubled.
                quotedAny = true;
                ++at_;
                for (;;) {
                    const std::size_t quote = text.find('"', at_);
                    const std::size_t end = quote == std::string_view::npos ? text.size() : quote;
                    const std::string_view part = text.substr(at_, end - at_);
                    for (char c : part)
                        if (c == '\n') ++line_;
                    if (keep) cell.append(part);
                    if (quote == std::string_view::npos) {
                        // The unfinished record is not returned; badLine_ holds the line it starts
                        // on and stops every later call.
                        badLine_ = record.line;
                        return false;
                    }
                    at_ = quote + 1;
                    // A doubled quote adds one quote and the field goes on: "a""b" reads as a"b.
                    // Text after the closing quote, as in "ab"c, is appended, giving abc.
                    if (at_ < text.size() && text[at_] == '"') {
                        if (keep) cell += '"';
                        ++at_;
                        continue;
                    }
                    break;
                }
            }
            // Anything up to the next comma or line end belongs to the field as it stands; a CR
            // just before the line feed (or the end of the text) ends the line with it.
            const std::size_t stop = text.find_first_of(",\n", at_);
            const std::size_t end = stop == std::string_view::npos ? text.size() : stop;
            std::size_t cut = end;
            // A CR before a comma stays in the cell. Only one right before the line feed or the
            // end of the text is cut, so a CR LF line and an LF line give the same cells.
            if ((stop == std::string_view::npos || text[stop] == '\n') && cut > at_ &&
                text[cut - 1] == '\r')
                --cut;
            if (keep) {
                cell.append(text.substr(at_, cut - at_));
                record.cells.push_back(std::move(cell));
            }
            cell.clear();
            ++record.cellCount;
            at_ = end;
            if (at_ < text.size() && text[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < text.size()) {
                ++at_; // the line feed
                ++line_;
            }
            break;
        }
        // A line with nothing on it is one empty, unquoted cell and is skipped. A line holding
        // only "" or a lone comma is still returned.
        const bool blank = record.cellCount == 1 && record.cells.at(0).empty() && !quotedAny;
        if (!blank) return true;
    }
    return false;
}

CsvTable parseCsv(std::string_view text) {
    CsvTable table;
    CsvReader reader(text);
    CsvRecord record;
    // next reuses the one record, so each one is copied into the table.
    while (reader.next(record))
        table.records.push_back(record);
    table.badLine = reader.badLine();
    return table;
}

} // namespace okran
