#include "tables/Csv.h"

namespace okran {

namespace {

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
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out + "\r\n";
}

CsvTable parseCsv(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());

    CsvTable table;
    int line = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        CsvRecord record;
        record.line = line;
        std::string cell;
        bool quotedAny = false;
        bool endOfRecord = false;
        while (!endOfRecord) {
            if (at < text.size() && text[at] == '"') {
                // A quoted field runs to the quote that is not doubled.
                quotedAny = true;
                ++at;
                for (;;) {
                    if (at >= text.size()) {
                        table.badLine = record.line;
                        return table;
                    }
                    const char c = text[at++];
                    if (c == '"') {
                        if (at < text.size() && text[at] == '"') {
                            cell += '"';
                            ++at;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++line;
                    cell += c;
                }
            }
            // Anything up to the next comma or line end belongs to the field as it stands.
            while (at < text.size() && text[at] != ',' && text[at] != '\n') {
                if (text[at] != '\r' || (at + 1 < text.size() && text[at + 1] != '\n'))
                    cell += text[at];
                ++at;
            }
            record.cells.push_back(std::move(cell));
            cell.clear();
            if (at < text.size() && text[at] == ',') {
                ++at;
                continue;
            }
            if (at < text.size()) {
                ++at; // the line feed
                ++line;
            }
            endOfRecord = true;
        }
        const bool blank = record.cells.size() == 1 && record.cells[0].empty() && !quotedAny;
        if (!blank) table.records.push_back(std::move(record));
    }
    return table;
}

} // namespace okran
