/*
 * Builds the report text of a controller's page from a fixed recipe for each tab page. Each page
 * id maps to a list of items, and appendItem walks that list in order. It looks up field texts and
 * table cells in a PageView by control name and appends labels, field values and tab-separated
 * table lines in the chosen language. A control or cell the page lacks reads as empty, so a recipe
 * never fails; it only prints blanks. The address form heads every report, and a page with no
 * recipe gets the form alone.
 */
#include "Report.h"

#include <cstdio>
#include <map>
#include <vector>

namespace okran {

namespace {

// Russian comes first here, so the report constants below are written {russian, english}; in()
// picks a text by the same flag rule as BilingualText.
struct Texts {
    std::string russian;
    std::string english;

    const std::string& in(int languageFlag) const { return languageFlag == 0 ? russian : english; }
};

// How a table line starts.
enum class LineStart {
    Cells,      // with the first cell
    Number,     // with its number, "%02d", then a tab before every cell
    NoApartment // with a blank number and code column, then a tab before every cell
};

enum class ItemKind {
    Text,   // `text` as it stands
    Field,  // `text`, the control's text, `after`
    Column, // `text`, then one line a cell of `column`, rows firstRow on
    Lines,  // one line a grid row, rows firstRow on, columns firstColumn to lastColumn
};

// One step of a report: a Text item reads only text, a Field item reads text, control and after,
// and only Column and Lines items read the row and column members.
struct ReportItem {
    ItemKind kind;
    Texts text;
    std::string control; // a field, or a table
    std::string after;
    int firstRow = 0; // grid rows, counted from 1 below the header
    int rows = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    LineStart start = LineStart::Cells;
    int firstNumber = 0; // the number of row firstRow
};

ReportItem text(Texts texts) {
    // Aggregate order is kind, text, control, after; the other members keep their defaults, which
    // a Text item never reads.
    return {ItemKind::Text, std::move(texts), "", ""};
}

ReportItem field(Texts label, const char* control, const char* after) {
    return {ItemKind::Field, std::move(label), control, after};
}

ReportItem column(Texts heading, const char* table, int rows) {
    ReportItem item{ItemKind::Column, std::move(heading), table, ""};
    item.firstRow = 1;
    item.rows = rows;
    // A column item reads grid column 1 only, rows 1 to rows, and appendItem ends each cell with a
    // line end.
    item.firstColumn = item.lastColumn = 1;
    return item;
}

ReportItem lines(const char* table, int firstRow, int rows, int firstColumn, int lastColumn,
                 LineStart start, int firstNumber = 0) {
    // A Lines item has no heading of its own and prints only table lines, so each report puts its
    // heading in a Text item before it.
    ReportItem item{ItemKind::Lines, {}, table, ""};
    item.firstRow = firstRow;
    item.rows = rows;
    item.firstColumn = firstColumn;
    item.lastColumn = lastColumn;
    item.start = start;
    item.firstNumber = firstNumber;
    return item;
}

// "ключ1\t\tключ2\t\t...": a key's cell is wider than a tab stop.
std::string keyHeadings(const std::string& word, int count) {
    // With word "key " and count 3 this gives "key 1\t\tkey 2\t\tkey 3"; only the first heading
    // has no tabs before it.
    std::string out;
    for (int k = 1; k <= count; ++k)
        out += (k > 1 ? "\t\t" : "") + word + std::to_string(k);
    return out;
}

// The line end follows the last key heading; with 4 keys the English text is "N ap.\tcode\tkey
// 1\t\tkey 2\t\tkey 3\t\tkey 4\n".
Texts keyTableHeading(const char* russianStart, const char* englishStart, int keys) {
    return {russianStart + keyHeadings("ключ", keys) + "\n",
            englishStart + keyHeadings("key ", keys) + "\n"};
}

// reportText starts every report with this, even when there is no page or no recipe for it.
const Texts kHead{"Адрес установки домофона: \n\n"
                  "город: \n\n"
                  "улица: \n\n"
                  "дом №\n\n\n",
                  "Address installation doorphone: \n\n"
                  "town: \n\n"
                  "street: \n\n"
                  "house №\n\n\n"};

const Texts kServicePassword{"Сервисный пароль - ", "Service password - "};
const Texts kSystemPassword{"Системный пароль - ", "System password - "};
const Texts kGeneralCode{"Общий код доступа - ", "General access code - "};
const Texts kMasterKey{"мастер ключ - ", "master key - "};
const Texts kGuardKeys{"ключи охраны:\n", "guard-keys:\n"};
const Texts kAccessKeys{"ключи доступа:\n\n", "access keys:\n\n"};
const Texts kBlankLine{"\n", "\n"};

using ReportDef = std::vector<ReportItem>;

// Types 0, 1, 8 and 9.
const ReportDef kApartmentReport{
    field(kServicePassword, "MaskEdit1", "\n"),
    field(kGeneralCode, "MaskEdit3", "\n\n"),
    text(keyTableHeading("№ кв.\tкод\t", "№ app.\tcode\t", 6)),
    lines("SGrid1", 1, 100, 1, 7, LineStart::Number, 0),
};

// Its lines start with Cells, so each of the 134 lines is five key cells joined by tabs, with no
// row number.
const ReportDef kKeyList16Report{
    field(kMasterKey, "Edit2", "\n\n"),
    column(kGuardKeys, "SGrid3", 7),
    text(kBlankLine),
    text(kAccessKeys),
    lines("SGrid2", 1, 134, 1, 5, LineStart::Cells),
};

// The 16 rows of the ZEB-64's 24C16 layout, though the page shows the 40 of its 24C64 layout.
const ReportDef kConciergeReport{
    field({"системный ключ - ", "system key - "}, "Edit3", "\n\n"),
    field({"Номер квартиры консьержа - ", "apartment number for concierge call - "}, "MaskEdit7",
          "\n\n"),
    text(keyTableHeading("№ кв.\t", "N ap.\t", 30)),
    lines("SGrid5", 1, 16, 1, 30, LineStart::Number, 1),
};

// With firstNumber 0, grid row r prints the number r - 1, so the first row reads "00".
const ReportDef kDoubleApartmentReport{
    field({"Консьерж - ", "Concierge - "}, "MaskEdit6", "\n"),
    field({"Пароль - ", "Password - "}, "MaskEdit5", "\n"),
    field(kGeneralCode, "MaskEdit4", "\n\n"),
    text(keyTableHeading("№ кв.\tкод\t", "N ap.\tcode\t", 6)),
    lines("SGrid4", 1, 200, 1, 7, LineStart::Number, 0),
};

// 200 apartments, then the 100 rows of keys that belong to no apartment.
const ReportDef kIButton96Report{
    field(kServicePassword, "MaskEdit8", "\n"),
    field(kSystemPassword, "MaskEdit9", "\n"),
    field(kGeneralCode, "MaskEdit10", "\n\n"),
    text(keyTableHeading("№ кв.\tкод\t", "N ap.\tcode\t", 6)),
    lines("SGrid6", 1, 200, 1, 7, LineStart::Number, 0),
    lines("SGrid6", 201, 100, 2, 7, LineStart::NoApartment),
};

// A TD8 read from a DS1995: 100 apartments of four keys.
const ReportDef kIButton95Report{
    field(kServicePassword, "MaskEdit11", "\n"),
    field(kSystemPassword, "MaskEdit12", "\n"),
    field(kGeneralCode, "MaskEdit13", "\n\n"),
    text(keyTableHeading("№ кв.\tкод\t", "N ap.\tcode\t", 4)),
    lines("StringGrid2", 1, 100, 1, 5, LineStart::Number, 0),
};

// The heading's tabs are uneven: the printed form has always had them so.
const ReportDef kZeb52rReport{
    field(kServicePassword, "MaskEdit14", "\n"),
    field(kSystemPassword, "MaskEdit15", "\n"),
    field(kGeneralCode, "MaskEdit16", "\n\n"),
    text({"№ кв.\tкод\tключ1\t\tключ2\t\tключ3\t\tключ4\t\tключ5\t\tключ6\tключ7\t\tключ8\t\t"
          "ключ9\t\tключ10\t\tключ11\t\tключ12\n",
          "N ap.\tcode\tkey 1\t\tkey 2\t\tkey 3\t\tkey 4\t\tkey 5\t\tkey 6\t\tkey 7\t\tkey 8\t\t"
          "key 9\t\tkey10\t\tkey11\t\tkey12\n"}),
    lines("SGrid9", 1, 200, 1, 13, LineStart::Number, 0),
};

// The same layout as kKeyList16Report, with 28 guard keys and 536 key lines read from the larger
// grids.
const ReportDef kKeyList64Report{
    field(kMasterKey, "Edit4", "\n\n"),
    column(kGuardKeys, "SGrid12", 28),
    text(kBlankLine),
    text(kAccessKeys),
    lines("SGrid11", 1, 536, 1, 5, LineStart::Cells),
};

// Keyed by PageView::id; reportText gives a page whose id is not listed here the address form
// alone.
const std::map<std::string, const ReportDef*> kReports{
    {"TabSheet1", &kApartmentReport}, {"TabSheet2", &kKeyList16Report},
    {"TabSheet3", &kConciergeReport}, {"TabSheet4", &kDoubleApartmentReport},
    {"TabSheet5", &kIButton96Report}, {"TabSheet6", &kIButton95Report},
    {"TabSheet7", &kZeb52rReport},    {"TabSheet8", &kKeyList64Report},
};

// A control the page does not have reads as empty, like an empty cell.
std::string fieldText(const PageView& page, const std::string& control) {
    for (const PageField& f : page.fields)
        if (f.control == control) return f.text;
    return "";
}

// Null when the page has no such table; cellText treats null as an empty table.
const PageTable* tableOf(const PageView& page, const std::string& control) {
    for (const PageTable& t : page.tables)
        if (t.control == control) return &t;
    return nullptr;
}

// gridRow counts from 1 as in the grid, so row 1 is rows[0]. The column is the index into that
// row, and any row or column past the table's ends reads as empty: a 7-column line on a 5-cell row
// ends in two empty cells.
std::string cellText(const PageTable* table, int gridRow, int gridColumn) {
    if (!table || gridRow < 1 || gridRow > static_cast<int>(table->rows.size())) return "";
    const auto& row = table->rows[static_cast<std::size_t>(gridRow - 1)];
    if (gridColumn < 0 || gridColumn >= static_cast<int>(row.size())) return "";
    return row[static_cast<std::size_t>(gridColumn)].text;
}

// At least two digits: 0 gives "00", 7 gives "07", 150 gives "150"; 16 bytes hold any int.
std::string rowNumber(int number) {
    char out[16];
    std::snprintf(out, sizeof out, "%02d", number);
    return out;
}

void appendItem(std::string& out, const PageView& page, const ReportItem& item, int languageFlag) {
    switch (item.kind) {
    case ItemKind::Text:
        out += item.text.in(languageFlag);
        return;
    case ItemKind::Field:
        out += item.text.in(languageFlag) + fieldText(page, item.control) + item.after;
        return;
    case ItemKind::Column: {
        out += item.text.in(languageFlag);
        const PageTable* table = tableOf(page, item.control);
        // Rows past the table's end still print as empty lines, so a column always has `rows`
        // lines.
        for (int r = item.firstRow; r < item.firstRow + item.rows; ++r)
            out += cellText(table, r, item.firstColumn) + "\n";
        return;
    }
    case ItemKind::Lines: {
        const PageTable* table = tableOf(page, item.control);
        // Every line ends with a line end. With a Number start, firstNumber 0 and columns 1 to 7,
        // grid row 1 prints "00\t" followed by the seven cells joined by tabs.
        for (int i = 0; i < item.rows; ++i) {
            const int r = item.firstRow + i;
            switch (item.start) {
            case LineStart::Cells:
                break;
            case LineStart::Number:
                out += rowNumber(item.firstNumber + i);
                break;
            case LineStart::NoApartment:
                // Blanks take the place of the number and code columns for keys that belong to no
                // apartment; these lines read columns from 2, the first key.
                out += "  \t    ";
                break;
            }
            for (int c = item.firstColumn; c <= item.lastColumn; ++c) {
                // A Cells line has no tab before its first cell. The other starts put a tab after
                // their number or blanks and before every cell.
                if (c > item.firstColumn || item.start != LineStart::Cells) out += '\t';
                out += cellText(table, r, c);
            }
            out += '\n';
        }
        return;
    }
    }
}

} // namespace

// The head is appended first, so every return path gives at least the address form.
std::string reportText(const PageView* page, int languageFlag) {
    std::string out = kHead.in(languageFlag);
    if (!page) return out;
    const auto report = kReports.find(page->id);
    if (report == kReports.end()) return out;
    for (const ReportItem& item : *report->second)
        appendItem(out, *page, item, languageFlag);
    return out;
}

std::string reportText(const ControllerModel& model, ControllerType type, bool ds1995Form,
                       int languageFlag) {
    // describePage gives nullopt for a type outside the list; that becomes a null page and so the
    // address form alone.
    const auto page = describePage(model, type, ds1995Form);
    return reportText(page ? &*page : nullptr, languageFlag);
}

} // namespace okran
