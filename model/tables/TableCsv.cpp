#include "tables/TableCsv.h"

#include "DigitCoding.h"
#include "editing/KeyPlacement.h"
#include "tables/Csv.h"
#include "tables/KeyText.h"
#include "tables/PageKeys.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace okran {

namespace {

BilingualText both(std::string english, std::string russian) {
    return {std::move(english), std::move(russian)};
}

// The length of the UTF-8 sequence at `at` and its code point; length 0 when the bytes are
// no UTF-8 (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
std::pair<std::size_t, char32_t> utf8At(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {1, lead};
    std::size_t length = 0;
    char32_t point = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
        least = 0x10000;
    } else {
        return {0, 0};
    }
    if (at + length > text.size()) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {0, 0};
    return {length, point};
}

// Characters that steer a terminal or the reading order instead of showing: C0 and C1
// controls, DEL, line and paragraph separators, and the direction marks and overrides.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Text of the file as a refusal quotes it: at most a few dozen characters, with a backslash,
// every control character and every byte that is no UTF-8 written as \xNN, so nothing from the
// file can move a terminal's cursor, end a line or hide what follows.
std::string shown(std::string_view text) {
    constexpr std::size_t kShownCharacters = 40;
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        if (characters == kShownCharacters) return out + "…";
        const auto [length, point] = utf8At(text, at);
        if (length > 0 && point != '\\' && !isControl(point)) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i, ++at) {
            const auto byte = static_cast<unsigned char>(text[at]);
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

bool isEmptyCode(std::string_view text) {
    return text.empty() || text == "FFFF" || text == "ffff";
}

// The control whose focus sends keys into `table`, for the tables that share a page's target.
std::optional<CaptureControl> captureControlOf(KeyTable table) {
    switch (table) {
    case KeyTable::SGrid1:
        return CaptureControl::SGrid1;
    case KeyTable::SGrid2:
        return CaptureControl::SGrid2;
    case KeyTable::SGrid5:
        return CaptureControl::SGrid5;
    case KeyTable::SGrid9:
        return CaptureControl::SGrid9;
    case KeyTable::SGrid11:
        return CaptureControl::SGrid11;
    default:
        return std::nullopt;
    }
}

// Empties a key slot as the table's Delete key does.
void clearKey(ControllerModel& model, const KeyTableShape& shape, int slot) {
    KeyCode& key = slotKey(model, shape.store, slot);
    if (key.isEmpty()) return;
    key.clear();
    if (shape.apartmentTable && model.keyCount > 0) --model.keyCount;
}

// Sets the code of a row, keeping codeCount as the code cells do.
void setCode(ControllerModel& model, int row, DigitWord code) {
    DigitWord& stored = model.individualCodes[row - 1];
    if (stored == code) return;
    if (stored != kEmptyDigitWord && model.codeCount > 0) --model.codeCount;
    if (code != kEmptyDigitWord) ++model.codeCount;
    stored = code;
}

void emptyTable(ControllerModel& model, const KeyTableShape& shape) {
    for (int slot = 0; slot < shape.rows * shape.keyColumns; ++slot)
        clearKey(model, shape, slot);
    if (!shape.codeColumn) return;
    for (int row = 1; row <= shape.codeRows && row <= kCodeSlots; ++row)
        setCode(model, row, kEmptyDigitWord);
}

// What one line changes in its row: only the cells whose content it changes.
struct RowEdit {
    int line = 0;
    int row = 0;                               // grid row, from 1
    std::optional<DigitWord> code;             // the new code, when it changes
    std::vector<std::pair<int, KeyCode>> keys; // key column (from 0), new key; changed cells
};

bool isHeader(const CsvRecord& record, const std::vector<BilingualText>& header) {
    if (record.cellCount != header.size()) return false;
    const auto matches = [&](int language) {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (trimmed(record.cells[i]) != header[i].in(language)) return false;
        return true;
    };
    return matches(0) || matches(1);
}

// Reads the lines of the file against the table as it stands before the import: each line's
// row, and the cells it changes.
class LineReader {
public:
    LineReader(const ControllerModel& base, const PageTable& view, const KeyTableShape& shape)
        : base_(base), view_(view), shape_(shape) {
        for (std::size_t i = 0; i < view.rows.size(); ++i)
            if (!view.rows[i][0].text.empty())
                rowsByLabel_[view.rows[i][0].text] = static_cast<int>(i) + 1;
    }

    std::size_t columns() const { return view_.header.size(); }

    // The reason the line is refused, or nullopt with `edit` set to what it changes (empty
    // when it changes nothing).
    std::optional<BilingualText> read(const CsvRecord& record, RowEdit& edit) {
        if (record.cellCount != columns())
            return both("the line has " + std::to_string(record.cellCount) +
                            " cells; the table has " + std::to_string(columns()) + " columns",
                        "в строке " + std::to_string(record.cellCount) + " ячеек, а в таблице " +
                            std::to_string(columns()) + " столбцов");
        const std::vector<std::string>& cells = record.cells;
        const std::string label(trimmed(cells[0]));
        int row = 0;
        if (label.empty()) {
            row = previousRow_ + 1;
            if (row > static_cast<int>(view_.rows.size()) || !cellText(row, 0).empty())
                return both("the line names no apartment and follows no row without a number",
                            "в строке нет номера квартиры, и она не следует за строкой без "
                            "номера");
        } else {
            const auto it = rowsByLabel_.find(label);
            if (it == rowsByLabel_.end())
                return both("the table has no row " + shown(label),
                            "в таблице нет строки " + shown(label));
            row = it->second;
        }
        previousRow_ = row;
        if (!given_.insert(row).second)
            return both("row " + rowName(row) + " is given twice",
                        "строка " + rowName(row) + " указана дважды");

        edit = RowEdit{record.line, row, std::nullopt, {}};
        std::size_t column = 1;
        if (shape_.codeColumn) {
            const std::string_view text = trimmed(cells[column]);
            std::optional<DigitWord> code = kEmptyDigitWord;
            if (!isEmptyCode(text)) code = parseCodeText(text);
            if (!code)
                return both("the code '" + shown(text) + "' is not four digits",
                            "код '" + shown(text) + "' - не четыре цифры");
            const bool holdsCode = row <= shape_.codeRows && row <= kCodeSlots;
            if (!holdsCode && *code != kEmptyDigitWord)
                return both("row " + rowName(row) + " holds no code",
                            "в строке " + rowName(row) + " нет кода");
            if (holdsCode && base_.individualCodes[row - 1] != *code) edit.code = *code;
            ++column;
        }
        for (int k = 0; k < shape_.keyColumns; ++k, ++column) {
            const std::string_view text = trimmed(cells[column]);
            std::optional<KeyCode> key = KeyCode::empty();
            if (!text.empty()) key = parseKeyText(text);
            if (!key)
                return both("the key '" + shown(text) + "' is not six hexadecimal digits",
                            "ключ '" + shown(text) + "' - не шесть шестнадцатеричных цифр");
            // By its text, so that a damaged slot the page shows as the line has it stays.
            const std::string& now = cellText(row, column);
            const bool same = key->isEmpty() ? now.empty() || now == formatKeyText(*key)
                                             : now == formatKeyText(*key);
            if (!same) edit.keys.push_back({k, *key});
        }
        return std::nullopt;
    }

    std::string rowName(int row) const {
        const std::string& label = cellText(row, 0);
        return label.empty() ? "#" + std::to_string(row) : label;
    }

private:
    const std::string& cellText(int row, std::size_t column) const {
        return view_.rows[static_cast<std::size_t>(row - 1)][column].text;
    }

    const ControllerModel& base_;
    const PageTable& view_;
    const KeyTableShape& shape_;
    std::map<std::string, int, std::less<>> rowsByLabel_;
    std::set<int> given_;
    int previousRow_ = 0;
};

// Puts the new keys of row edits into a model by the key placement of the table's page.
class KeyPlacer {
public:
    KeyPlacer(KeyTable table, ControllerType type, bool ds1995Form) : shape_(shapeOf(table)) {
        request_.type = type;
        request_.ds1995Form = ds1995Form;
        request_.order = KeyByteOrder::TouchMemory;
        if (const auto control = captureControlOf(table)) request_.targets.focusEntered(*control);
    }

    // Empties the cells the edit changes and sets its code.
    void clear(ControllerModel& model, const RowEdit& edit) const {
        if (edit.code) setCode(model, edit.row, *edit.code);
        for (const auto& [column, key] : edit.keys) {
            (void)key;
            if (const auto slot = keySlotOf(shape_.table, cellOf(edit.row, column)))
                clearKey(model, shape_, *slot);
        }
    }

    // Places the edit's new keys; the reason when one is refused (`model` then half done).
    std::optional<BilingualText> place(ControllerModel& model, const RowEdit& edit) {
        for (const auto& [column, key] : edit.keys) {
            if (key.isEmpty()) continue;
            request_.received = {key.bytes[0], key.bytes[1], key.bytes[2]};
            request_.tableCell = cellOf(edit.row, column);
            const PlacementResult placed = placeKey(model, request_);
            if (placed.signal == PlacementSignal::Error)
                return both("the key " + formatKeyText(key) + " is stored already",
                            "ключ " + formatKeyText(key) + " уже записан");
            if (placed.signal != PlacementSignal::Ok)
                return both("the key " + formatKeyText(key) + " does not go into its cell",
                            "ключ " + formatKeyText(key) + " не помещается в свою ячейку");
        }
        return std::nullopt;
    }

private:
    CellPos cellOf(int row, int keyColumn) const {
        return {shape_.firstKeyColumn + keyColumn, row};
    }

    const KeyTableShape& shape_;
    PlacementRequest request_;
};

TableChange changeBetween(const PageTable& before, const PageTable& after,
                          const KeyTableShape& shape) {
    TableChange change;
    std::map<std::string, int> keys; // how many more times the table holds each key after
    for (std::size_t row = 0; row < before.rows.size() && row < after.rows.size(); ++row) {
        const std::vector<PageCell>& was = before.rows[row];
        const std::vector<PageCell>& now = after.rows[row];
        bool changed = false;
        for (std::size_t column = 0; column < was.size() && column < now.size(); ++column) {
            changed = changed || was[column].text != now[column].text;
            if (static_cast<int>(column) < shape.firstKeyColumn) continue;
            if (was[column].holdsData) --keys[was[column].text];
            if (now[column].holdsData) ++keys[now[column].text];
        }
        if (changed) ++change.rowsChanged;
    }
    for (const auto& [key, more] : keys) {
        (void)key;
        if (more > 0) change.keysAdded += more;
        if (more < 0) change.keysRemoved -= more;
    }
    return change;
}

} // namespace

std::string exportTableCsv(const ControllerModel& model, ControllerType type, bool ds1995Form,
                           int languageFlag) {
    const std::optional<PageView> page = describePage(model, type, ds1995Form);
    if (!page) return "";
    const std::optional<PageKeyTable> table = mainKeyTable(*page, type, ds1995Form);
    if (!table) return "";
    std::vector<std::string> header;
    for (const BilingualText& text : table->view->header)
        header.push_back(text.in(languageFlag));
    std::string out = csvLine(header);
    for (const std::vector<PageCell>& row : table->view->rows) {
        std::vector<std::string> cells;
        for (const PageCell& cell : row)
            cells.push_back(cell.text);
        out += csvLine(cells);
    }
    return out;
}

TableImport importTableCsv(std::string_view csv, const ControllerModel& model, ControllerType type,
                           bool ds1995Form, TableImportMode mode) {
    TableImport result;
    result.model = model;
    std::vector<RefusedLine> refused;
    const auto refuse = [&](int line, BilingualText reason) {
        ++result.refusedCount;
        refused.push_back({line, std::move(reason)});
    };

    const std::optional<PageView> page = describePage(model, type, ds1995Form);
    const std::optional<PageKeyTable> table =
        page ? mainKeyTable(*page, type, ds1995Form) : std::nullopt;
    if (!table) {
        refuse(0, both("the type has no key table", "у этого типа нет таблицы ключей"));
        result.refused = std::move(refused);
        return result;
    }
    const KeyTableShape& shape = shapeOf(table->table);

    // The table the lines are read against: the model's, or an empty one.
    ControllerModel base = model;
    if (mode == TableImportMode::Replace) emptyTable(base, shape);
    const std::optional<PageView> basePage = describePage(base, type, ds1995Form);
    const PageTable& baseView = *mainKeyTable(*basePage, type, ds1995Form)->view;

    LineReader reader(base, baseView, shape);
    CsvReader lines(csv, reader.columns());
    CsvRecord record;
    std::vector<RowEdit> edits;
    bool first = true;
    bool any = false;
    while (lines.next(record)) {
        any = true;
        if (std::exchange(first, false) && isHeader(record, baseView.header)) continue;
        RowEdit edit;
        if (auto reason = reader.read(record, edit)) {
            // A file of bad lines costs no memory for the reasons nobody is shown.
            if (refused.size() < kRefusedLinesKept)
                refuse(record.line, std::move(*reason));
            else
                ++result.refusedCount;
            continue;
        }
        if (edit.code || !edit.keys.empty())
            edits.push_back(std::move(edit));
        else
            ++result.rows;
    }
    if (lines.badLine() != 0)
        refuse(lines.badLine(), both("a quoted cell is never closed", "кавычки ячейки не закрыты"));
    else if (!any)
        refuse(1, both("the file holds no table", "в файле нет таблицы"));

    // The edits go in together: their cells are emptied first, so a key may move from one
    // named row to another. A refused edit's row keeps its keys, which may refuse another's;
    // so the edits are placed again without those refused, until none is.
    KeyPlacer placer(table->table, type, ds1995Form);
    std::vector<bool> refusedEdit(edits.size(), false);
    ControllerModel filled;
    for (bool again = true; again;) {
        again = false;
        filled = base;
        for (std::size_t i = 0; i < edits.size(); ++i)
            if (!refusedEdit[i]) placer.clear(filled, edits[i]);
        for (std::size_t i = 0; i < edits.size(); ++i) {
            if (refusedEdit[i]) continue;
            const ControllerModel before = filled;
            if (auto reason = placer.place(filled, edits[i])) {
                filled = before;
                refusedEdit[i] = true;
                refuse(edits[i].line, std::move(*reason));
                again = true;
            }
        }
    }
    result.rows += static_cast<int>(std::count(refusedEdit.begin(), refusedEdit.end(), false));

    std::stable_sort(refused.begin(), refused.end(),
                     [](const RefusedLine& a, const RefusedLine& b) { return a.line < b.line; });
    if (refused.size() > kRefusedLinesKept) refused.resize(kRefusedLinesKept);
    result.refused = std::move(refused);

    result.model = filled;
    const std::optional<PageView> filledPage = describePage(filled, type, ds1995Form);
    result.change =
        changeBetween(*table->view, *mainKeyTable(*filledPage, type, ds1995Form)->view, shape);
    return result;
}

} // namespace okran
