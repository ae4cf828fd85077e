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

CsvReader::CsvReader(std::string_view text, std::size_t keptCells, char separator)
    : text_(text), keptCells_(keptCells > 0 ? keptCells : 1), separator_(separator) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text_.remove_prefix(kByteOrderMark.size());
}

namespace {

// Line ends in a stretch of text: LF, CR LF, and a CR alone (as old Macintosh programs end
// their lines) each count once.
int lineEndsIn(std::string_view part, bool followedByLineFeed) {
    int ends = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '\n') ++ends;
        if (part[i] == '\r') {
            const bool lineFeedNext =
                i + 1 < part.size() ? part[i + 1] == '\n' : followedByLineFeed;
            if (!lineFeedNext) ++ends;
        }
    }
    return ends;
}

} // namespace

bool CsvReader::next(CsvRecord& record) {
    const std::string_view text = text_;
    const char stops[] = {separator_, '\r', '\n', '\0'};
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
                    line_ += lineEndsIn(part, end < text.size() && text[end] == '\n');
                    if (keep) cell.append(part);
                    if (quote == std::string_view::npos) {
                        badLine_ = record.line;
                        return false;
                    }
                    at_ = quote + 1;
                    if (at_ < text.size() && text[at_] == '"') {
                        if (keep) cell += '"';
                        ++at_;
                        continue;
                    }
                    break;
                }
            }
            // Anything up to the next separator or line end belongs to the field as it stands.
            const std::size_t stop = text.find_first_of(std::string_view(stops, 3), at_);
            const std::size_t end = stop == std::string_view::npos ? text.size() : stop;
            if (keep) {
                cell.append(text.substr(at_, end - at_));
                record.cells.push_back(std::move(cell));
            }
            cell.clear();
            ++record.cellCount;
            at_ = end;
            if (at_ < text.size() && text[at_] == separator_) {
                ++at_;
                continue;
            }
            if (at_ < text.size()) {
                // CR LF, LF or a CR alone.
                if (text[at_] == '\r' && at_ + 1 < text.size() && text[at_ + 1] == '\n') ++at_;
                ++at_;
                ++line_;
            }
            break;
        }
        const bool blank = record.cellCount == 1 && record.cells.at(0).empty() && !quotedAny;
        if (!blank) return true;
    }
    return false;
}

CsvTable parseCsv(std::string_view text, char separator) {
    CsvTable table;
    CsvReader reader(text, std::numeric_limits<std::size_t>::max(), separator);
    CsvRecord record;
    while (reader.next(record))
        table.records.push_back(record);
    table.badLine = reader.badLine();
    return table;
}

} // namespace okran
