/*
 * Builds the `show` listing of a model: a few file fields first, then the controller's page as
 * describePage lays it out. When the stored type name is no known type, the raw record and its set
 * slots follow instead. Text output pads labels and table columns by display width, so Cyrillic
 * and Latin line up. JSON output is one object assembled by hand, with the file fields ending in
 * commas so the page or raw members can follow. ShowOptions carries the language flag, whether
 * every table row is listed, and the DS1995 form for describePage.
 */
#include "ShowOutput.h"

#include "JsonText.h"

#include "Cp1251.h"
#include "DigitCoding.h"
#include "Merge.h"
#include "PageView.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace okran::cli {

namespace {

// ---- Texts and escapes ----------------------------------------------------------------------

// The tool's own words around the page's texts.
struct ReportWords {
    // Template with {n} and {total} placeholders, filled in by replaced().
    const char* rowsInUse; // "{n} of {total} ..."
    const char* rowsAll;   // "{total} ..."
    const char* outside;
    const char* disabled;
    const char* hidden;
};
const ReportWords kEnglishWords{"{n} of {total} rows hold keys or codes (--all shows every row)",
                                "{total} rows", "outside", "disabled", "hidden"};
const ReportWords kRussianWords{"{n} из {total} стр. с ключами или кодами (--all: все строки)",
                                "{total} стр.", "вне", "недоступно", "скрыто"};

// Flag 0 selects the Russian words, and any other value the English ones.
const ReportWords& wordsFor(int languageFlag) {
    return languageFlag == 0 ? kRussianWords : kEnglishWords;
}

// Only the first occurrence is replaced; a name that is not found leaves the text as it is.
std::string replaced(std::string text, const std::string& name, const std::string& value) {
    const auto at = text.find(name);
    if (at != std::string::npos) text.replace(at, name.size(), value);
    return text;
}

// Only the low byte is shown: 0x1A3 prints as "0xA3".
std::string hexByte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

// Control characters of a damaged name would upset the terminal.
std::string printable(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        // A tab becomes \x09; bytes from 0x80 up pass through so UTF-8 letters survive.
        if (b < 0x20 || b == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// Columns on a terminal: one a character, so Cyrillic labels line up with Latin ones.
std::size_t displayWidth(const std::string& utf8) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "Ключ" is 8 bytes but 4
    // columns.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string padded(const std::string& text, std::size_t width) {
    const std::size_t shown = displayWidth(text);
    // Text already as wide as the column, or wider, is returned unpadded.
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

// ---- Fields every listing starts with -------------------------------------------------------

// One scalar field: its text for people and its JSON literal.
struct Field {
    std::string name;
    std::string text;
    std::string json;
};

Field textField(const std::string& name, const std::string& utf8) {
    return {name, printable(utf8), jsonString(utf8)};
}

Field numberField(const std::string& name, unsigned long value) {
    return {name, std::to_string(value), std::to_string(value)};
}

Field flagsField(const std::string& name, unsigned value) {
    return {name, hexByte(value), std::to_string(value)};
}

// Empty when the stored name is no known type, which sends the listing to its raw form.
std::optional<ControllerType> typeOf(const ControllerModel& model) {
    return typeOfStoredName(typeNameOf(model));
}

std::vector<Field> fileFields(const ControllerModel& model, DataFileForm form,
                              const std::optional<PageView>& page) {
    // An unknown type shows "unknown" in text and null in JSON; with no page, "page" likewise
    // shows "none" or null.
    const auto type = typeOf(model);
    return {
        textField("typeName", cp1251ToUtf8(typeNameOf(model))),
        type ? numberField("type", static_cast<unsigned long>(*type))
             : Field{"type", "unknown", "null"},
        textField("form", form == DataFileForm::Full ? "full" : "short"),
        page ? textField("page", page->id) : Field{"page", "none", "null"},
        numberField("userKeys", static_cast<unsigned long>(countUserKeys(model))),
    };
}

std::string fieldLines(const std::vector<Field>& fields) {
    std::string out;
    for (const auto& field : fields) {
        std::string label = field.name + ":";
        // Labels pad to 20 columns, and a longer label still keeps a single space before its
        // value.
        label.resize(std::max<std::size_t>(label.size() + 1, 20), ' ');
        out += label + field.text + "\n";
    }
    return out;
}

std::string jsonMembers(const std::vector<Field>& fields) {
    std::string out;
    for (const auto& field : fields)
        out += "\n  " + jsonString(field.name) + ": " + field.json + ",";
    return out;
}

// ---- Raw listing, for a type name that is no known type -------------------------------------

// One non-empty entry of a table: its index and its text.
struct Entry {
    // Array position of the slot, so gaps between set slots stay visible.
    int index;
    std::string text;
};

struct RawTable {
    const char* name;
    // JSON key for each entry's index, such as "apartment" for individual codes.
    const char* indexName;
    std::vector<Entry> entries;
};

// The stored scalars, shown only when no page can describe them.
std::vector<Field> rawFields(const ControllerModel& model) {
    return {
        textField("servicePassword", formatDigitWord(model.servicePassword)),
        textField("systemPassword", formatDigitWord(model.systemPassword)),
        textField("commonCode", formatDigitWord(model.commonCode)),
        flagsField("configFlags", model.configFlags),
        flagsField("auxByte", model.auxByte),
        numberField("keyCount", model.keyCount),
        numberField("codeCount", model.codeCount),
        numberField("conciergeApartment", model.conciergeApartment),
        numberField("volumeLevel", model.volumeLevel),
        numberField("lockOpenTime", model.lockOpenTime),
        textField("masterKey", formatKeyText(model.masterKey)),
    };
}

template <typename Slot, std::size_t N, typename IsSet, typename Text>
std::vector<Entry> setEntries(const Slot (&slots)[N], IsSet isSet, Text text) {
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < N; ++i)
        if (isSet(slots[i])) entries.push_back({static_cast<int>(i), text(slots[i])});
    return entries;
}

std::vector<RawTable> rawTables(const ControllerModel& model) {
    const auto keySet = [](const KeyCode& key) { return !key.isEmpty(); };
    // Empty keys and codes equal to kEmptyDigitWord are left out of the tables.
    const auto codeSet = [](DigitWord code) { return code != kEmptyDigitWord; };
    return {
        {"keys", "slot", setEntries(model.keys, keySet, formatKeyText)},
        {"individualCodes", "apartment",
         setEntries(model.individualCodes, codeSet, formatDigitWord)},
        {"extraKeys", "slot", setEntries(model.extraKeys, keySet, formatKeyText)},
    };
}

std::string rawText(const ControllerModel& model) {
    std::string out = fieldLines(rawFields(model));
    for (const auto& table : rawTables(model)) {
        // The heading counts set entries only, e.g. "keys: 2 set".
        out += std::string(table.name) + ": " + std::to_string(table.entries.size()) + " set\n";
        for (const auto& entry : table.entries) {
            char index[16];
            // The index is right-aligned in four columns between two-space margins.
            std::snprintf(index, sizeof index, "  %4d  ", entry.index);
            out += index + entry.text + "\n";
        }
    }
    return out;
}

std::string rawJson(const ControllerModel& model) {
    std::string out = jsonMembers(rawFields(model));
    // The first table needs no comma, since jsonMembers already ended the scalars with one; later
    // tables add it.
    const char* separator = "\n  ";
    for (const auto& table : rawTables(model)) {
        out += separator + jsonString(table.name) + ": [";
        const char* itemSeparator = "";
        for (const auto& entry : table.entries) {
            out += std::string(itemSeparator) + "{" + jsonString(table.indexName) + ": " +
                   std::to_string(entry.index) + ", \"text\": " + jsonString(entry.text) + "}";
            itemSeparator = ", ";
        }
        out += "]";
        separator = ",\n  ";
    }
    return out;
}

// ---- The page -------------------------------------------------------------------------------

// Grid rows (1 = first under the header) to list.
std::vector<std::size_t> listedRows(const PageTable& table, bool allRows) {
    // Numbers are 1-based, so callers index table.rows with r - 1; with allRows set, every row is
    // listed whatever it holds.
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        if (allRows || rowHoldsData(table.rows[i])) rows.push_back(i + 1);
    return rows;
}

std::string fieldText(const PageField& field, const ReportWords& words) {
    // An out-of-range value gets its bounds appended, e.g. "300 (outside 1..255)".
    if (field.inRange) return field.text;
    return field.text + " (" + words.outside + " " + std::to_string(field.minimum) + ".." +
           std::to_string(field.maximum) + ")";
}

std::string pageFieldsText(const PageView& page, int language) {
    const ReportWords& words = wordsFor(language);
    // The column width is the widest label plus its colon; two more spaces separate the label from
    // the value.
    std::size_t width = 0;
    for (const auto& field : page.fields)
        width = std::max(width, displayWidth(field.label.in(language)) + 1);
    std::string out;
    for (const auto& field : page.fields)
        out += padded(field.label.in(language) + ":", width + 2) + fieldText(field, words) + "\n";
    return out;
}

std::string optionsText(const PageView& page, int language) {
    // A page without options prints nothing, not even the group caption.
    if (page.options.empty()) return "";
    const ReportWords& words = wordsFor(language);
    std::string out = page.optionGroup.in(language) + "\n";
    for (const auto& option : page.options) {
        out +=
            std::string("  [") + (option.checked ? "x" : " ") + "] " + option.caption.in(language);
        // Disabled and hidden options are still listed, with their state noted after the caption.
        if (!option.enabled) out += std::string(" (") + words.disabled + ")";
        if (!option.visible) out += std::string(" (") + words.hidden + ")";
        out += "\n";
    }
    return out;
}

std::string tableText(const PageTable& table, int language, bool allRows) {
    const auto rows = listedRows(table, allRows);
    const ReportWords& words = wordsFor(language);
    // A table with no caption in this language is named by its control instead.
    const std::string name =
        table.caption.in(language).empty() ? table.control : table.caption.in(language);
    const std::string total = std::to_string(table.rows.size());
    // Without --all the heading says how many rows hold data, e.g. "3 of 100 rows ..."; with --all
    // it gives only the total.
    std::string out =
        name + ": " +
        (allRows ? replaced(words.rowsAll, "{total}", total)
                 : replaced(replaced(words.rowsInUse, "{n}", std::to_string(rows.size())),
                            "{total}", total)) +
        "\n";
    // A table with no listed rows is printed as its heading alone.
    if (rows.empty()) return out;

    // Rows without a label of their own (TD8's further keys) are told apart by their grid row.
    const bool rowNumbers = std::any_of(rows.begin(), rows.end(), [&](std::size_t r) {
        return table.rows[r - 1].at(0).text.empty();
    });
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> header;
    // The "#" column is added to the header and to each line alike, so the columns stay aligned.
    if (rowNumbers) header.push_back("#");
    for (const auto& text : table.header)
        header.push_back(text.in(language));
    lines.push_back(header);
    for (std::size_t r : rows) {
        std::vector<std::string> line;
        if (rowNumbers) line.push_back(std::to_string(r));
        for (const auto& cell : table.rows[r - 1])
            line.push_back(cell.text);
        lines.push_back(line);
    }
    // Each column takes the display width of its widest cell, header included.
    std::vector<std::size_t> widths(header.size(), 0);
    for (const auto& line : lines)
        for (std::size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], displayWidth(line[c]));
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c)
            text += c + 1 < line.size() ? padded(line[c], widths[c] + 2) : line[c];
        // An empty last cell would leave the padding of the cells before it as trailing spaces, so
        // those spaces are trimmed.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out += text + "\n";
    }
    return out;
}

std::string pageText(const PageView& page, const ShowOptions& options) {
    const int language = options.languageFlag;
    std::string out;
    // Fields and options each start after a blank line, and each is skipped when empty.
    for (const std::string& part : {pageFieldsText(page, language), optionsText(page, language)}) {
        if (!part.empty()) out += "\n" + part;
    }
    for (const auto& table : page.tables)
        out += "\n" + tableText(table, language, options.allRows);
    return out;
}

const char* fieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::MaskEdit:
        return "maskEdit";
    case FieldKind::Edit:
        return "edit";
    case FieldKind::SpinEdit:
        return "spinEdit";
    }
    // Reached only for a value outside the listed kinds, which then gets an empty name.
    return "";
}

std::string pageJson(const PageView& page, const ShowOptions& options) {
    const int language = options.languageFlag;
    // Starts with a newline, and each member ends in a comma, continuing the object opened by the
    // caller.
    std::string out = "\n  \"language\": " + jsonString(language == 0 ? "ru" : "en") + ",";

    out += "\n  \"fields\": [";
    const char* separator = "\n    ";
    for (const auto& field : page.fields) {
        out += separator;
        out += "{\"control\": " + jsonString(field.control) +
               ", \"kind\": " + jsonString(fieldKindName(field.kind)) +
               ", \"label\": " + jsonString(field.label.in(language)) +
               ", \"text\": " + jsonString(field.text);
        // Only spin edits carry bounds and the inRange flag.
        if (field.kind == FieldKind::SpinEdit)
            out += ", \"minimum\": " + std::to_string(field.minimum) +
                   ", \"maximum\": " + std::to_string(field.maximum) +
                   ", \"inRange\": " + jsonBool(field.inRange);
        out += "}";
        separator = ",\n    ";
    }
    out += "],";

    // The option group is null when the page names no group control.
    out += "\n  \"optionGroup\": " +
           (page.optionGroupControl.empty()
                ? std::string("null")
                : "{\"control\": " + jsonString(page.optionGroupControl) +
                      ", \"caption\": " + jsonString(page.optionGroup.in(language)) + "}") +
           ",";
    out += "\n  \"options\": [";
    separator = "\n    ";
    for (const auto& option : page.options) {
        out += separator;
        out += "{\"control\": " + jsonString(option.control) +
               ", \"bit\": " + std::to_string(option.bit) +
               ", \"checked\": " + jsonBool(option.checked) +
               ", \"enabled\": " + jsonBool(option.enabled) +
               ", \"visible\": " + jsonBool(option.visible) +
               ", \"caption\": " + jsonString(option.caption.in(language)) + "}";
        separator = ",\n    ";
    }
    out += "],";

    out += "\n  \"tables\": [";
    separator = "\n    ";
    for (const auto& table : page.tables) {
        out += separator;
        // caption is null when the table has no caption control; rowCount is the full row count,
        // while rows lists only the rows that listedRows chooses.
        out += "{\"control\": " + jsonString(table.control) + ", \"caption\": " +
               (table.captionControl.empty() ? std::string("null")
                                             : jsonString(table.caption.in(language))) +
               ", \"rowCount\": " + std::to_string(table.rows.size()) + ",\n     \"header\": [";
        const char* itemSeparator = "";
        for (const auto& text : table.header) {
            out += itemSeparator + jsonString(text.in(language));
            itemSeparator = ", ";
        }
        out += "],\n     \"rows\": [";
        itemSeparator = "\n      ";
        // Each listed row carries its 1-based grid number, which matches the "#" column of the
        // text output.
        for (std::size_t r : listedRows(table, options.allRows)) {
            out += itemSeparator;
            out += "{\"row\": " + std::to_string(r) + ", \"cells\": [";
            const char* cellSeparator = "";
            for (const auto& cell : table.rows[r - 1]) {
                out += cellSeparator + jsonString(cell.text);
                cellSeparator = ", ";
            }
            out += "]}";
            itemSeparator = ",\n      ";
        }
        out += "]}";
        separator = ",\n    ";
    }
    // The tables array closes without a comma, so it is the object's last member.
    return out + "]";
}

// An unknown type has no page; describePage gets the DS1995 choice from the options.
std::optional<PageView> pageOf(const ControllerModel& model, const ShowOptions& options) {
    const auto type = typeOf(model);
    if (!type) return std::nullopt;
    return describePage(model, *type, options.ds1995Form);
}

} // namespace

std::string modelAsText(const ControllerModel& model, DataFileForm form,
                        const ShowOptions& options) {
    const auto page = pageOf(model, options);
    std::string out = fieldLines(fileFields(model, form, page));
    // A known type lists its page; otherwise a note and the raw record follow the fields.
    if (page) return out + pageText(*page, options);
    return out + "The type name is no known controller type; the record as stored:\n" +
           rawText(model);
}

std::string modelAsJson(const ControllerModel& model, DataFileForm form,
                        const ShowOptions& options) {
    const auto page = pageOf(model, options);
    // The object closes after the page or raw members, the last of which carries no comma.
    std::string out = "{" + jsonMembers(fileFields(model, form, page));
    out += page ? pageJson(*page, options) : rawJson(model);
    return out + "\n}\n";
}

} // namespace okran::cli
