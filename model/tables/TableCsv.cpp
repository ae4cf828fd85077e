#include "tables/TableCsv.h"

#include "DigitCoding.h"
#include "editing/KeyPlacement.h"
#include "tables/Csv.h"
#include "tables/KeyText.h"
#include "tables/PageKeys.h"

#include <cctype>
#include <map>
#include <optional>
#include <set>

namespace okran {

namespace {

BilingualText both(std::string english, std::string russian) {
    return {std::move(english), std::move(russian)};
}

bool isNumber(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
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

// Deletes every key and code of the table as the table's Delete key does, one cell at a time.
void emptyTable(ControllerModel& model, KeyTable table) {
    const KeyTableShape& shape = shapeOf(table);
    for (int slot = 0; slot < shape.rows * shape.keyColumns; ++slot) {
        KeyCode& key = slotKey(model, shape.store, slot);
        if (key.isEmpty()) continue;
        key.clear();
        if (shape.apartmentTable && model.keyCount > 0) --model.keyCount;
    }
    if (!shape.codeColumn) return;
    for (int row = 0; row < shape.codeRows && row < kCodeSlots; ++row) {
        if (model.individualCodes[row] == kEmptyDigitWord) continue;
        model.individualCodes[row] = kEmptyDigitWord;
        if (model.codeCount > 0) --model.codeCount;
    }
}

class Importer {
public:
    Importer(const PageTable& view, KeyTable table, ControllerType type, bool ds1995Form)
        : view_(view), shape_(shapeOf(table)) {
        request_.type = type;
        request_.ds1995Form = ds1995Form;
        request_.order = KeyByteOrder::TouchMemory;
        if (const auto control = captureControlOf(table)) request_.targets.focusEntered(*control);
        for (std::size_t i = 0; i < view.rows.size(); ++i)
            if (!view.rows[i][0].text.empty())
                rowsByLabel_[view.rows[i][0].text] = static_cast<int>(i) + 1;
    }

    std::size_t columns() const { return view_.header.size(); }

    // Takes one line into `model`; the reason when the line is refused (model then unchanged).
    std::optional<BilingualText> take(const CsvRecord& record, ControllerModel& model) {
        const std::vector<std::string>& cells = record.cells;
        if (cells.size() != columns())
            return both("the line has " + std::to_string(cells.size()) + " cells; the table has " +
                            std::to_string(columns()) + " columns",
                        "в строке " + std::to_string(cells.size()) + " ячеек, а в таблице " +
                            std::to_string(columns()) + " столбцов");
        const std::string label(trimmed(cells[0]));
        int row = 0;
        if (label.empty()) {
            row = previousRow_ + 1;
            if (row > static_cast<int>(view_.rows.size()) ||
                !view_.rows[static_cast<std::size_t>(row - 1)][0].text.empty())
                return both("the line names no apartment and follows no row without a number",
                            "в строке нет номера квартиры, и она не следует за строкой без "
                            "номера");
        } else {
            const auto it = rowsByLabel_.find(label);
            if (it == rowsByLabel_.end())
                return both("the table has no row " + label, "в таблице нет строки " + label);
            row = it->second;
        }
        if (taken_.count(row))
            return both("row " + rowName(row) + " is given twice",
                        "строка " + rowName(row) + " указана дважды");

        ControllerModel line = model;
        std::size_t column = 1;
        if (shape_.codeColumn) {
            const std::string_view text = trimmed(cells[column]);
            if (!isEmptyCode(text)) {
                const std::optional<DigitWord> code = parseCodeText(text);
                if (!code)
                    return both("the code '" + std::string(text) + "' is not four digits",
                                "код '" + std::string(text) + "' - не четыре цифры");
                if (row > shape_.codeRows)
                    return both("row " + rowName(row) + " holds no code",
                                "в строке " + rowName(row) + " нет кода");
                line.individualCodes[row - 1] = *code;
                ++line.codeCount;
            }
            ++column;
        }
        for (int k = 0; k < shape_.keyColumns; ++k, ++column) {
            const std::string_view text = trimmed(cells[column]);
            if (text.empty()) continue;
            const std::optional<KeyCode> key = parseKeyText(text);
            if (!key)
                return both("the key '" + std::string(text) + "' is not six hexadecimal digits",
                            "ключ '" + std::string(text) + "' - не шесть шестнадцатеричных цифр");
            if (key->isEmpty()) continue;
            request_.received = {key->bytes[0], key->bytes[1], key->bytes[2]};
            request_.tableCell = {shape_.firstKeyColumn + k, row};
            const PlacementResult placed = placeKey(line, request_);
            if (placed.signal == PlacementSignal::Error)
                return both("the key " + formatKeyText(*key) + " is stored already",
                            "ключ " + formatKeyText(*key) + " уже записан");
            if (placed.signal != PlacementSignal::Ok)
                return both("the key " + formatKeyText(*key) + " does not go into its cell",
                            "ключ " + formatKeyText(*key) + " не помещается в свою ячейку");
        }
        model = line;
        taken_.insert(row);
        previousRow_ = row;
        return std::nullopt;
    }

private:
    std::string rowName(int row) const {
        const std::string& label = view_.rows[static_cast<std::size_t>(row - 1)][0].text;
        return label.empty() ? "#" + std::to_string(row) : label;
    }

    const PageTable& view_;
    const KeyTableShape& shape_;
    PlacementRequest request_;
    std::map<std::string, int> rowsByLabel_;
    std::set<int> taken_;
    int previousRow_ = 0;
};

bool isHeader(const CsvRecord& record) {
    const std::string_view first = trimmed(record.cells.at(0));
    return !first.empty() && !isNumber(first);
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

TableImport importTableCsv(std::string_view csv, ControllerModel& model, ControllerType type,
                           bool ds1995Form, bool skipBad) {
    TableImport result;
    const std::optional<PageView> page = describePage(model, type, ds1995Form);
    const std::optional<PageKeyTable> table =
        page ? mainKeyTable(*page, type, ds1995Form) : std::nullopt;
    if (!table) {
        result.refused.push_back(
            {0, both("the type has no key table", "у этого типа нет таблицы ключей")});
        return result;
    }
    const CsvTable lines = parseCsv(csv);
    if (lines.records.empty() && lines.badLine == 0) {
        result.refused.push_back({1, both("the file holds no table", "в файле нет таблицы")});
        return result;
    }

    Importer importer(*table->view, table->table, type, ds1995Form);
    ControllerModel filled = model;
    emptyTable(filled, table->table);
    for (std::size_t i = 0; i < lines.records.size(); ++i) {
        const CsvRecord& record = lines.records[i];
        if (i == 0 && isHeader(record)) {
            if (record.cells.size() != importer.columns())
                result.refused.push_back(
                    {record.line, both("the header has " + std::to_string(record.cells.size()) +
                                           " cells; the table has " +
                                           std::to_string(importer.columns()) + " columns",
                                       "в заголовке " + std::to_string(record.cells.size()) +
                                           " ячеек, а в таблице " +
                                           std::to_string(importer.columns()) + " столбцов")});
            continue;
        }
        if (const auto reason = importer.take(record, filled))
            result.refused.push_back({record.line, *reason});
        else
            ++result.rows;
    }
    if (lines.badLine != 0)
        result.refused.push_back(
            {lines.badLine, both("a quoted cell is never closed", "кавычки ячейки не закрыты")});
    if (result.refused.empty() || skipBad) model = filled;
    return result;
}

} // namespace okran
