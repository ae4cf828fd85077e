/*
 * Flattens a model into scalar fields and tables of set slots, then renders those same lists
 * either as aligned text or as one JSON object. Both outputs therefore carry the same names in the
 * same order. Each Field keeps its terminal text and its JSON literal side by side, made once when
 * the list is built.
 */
#include "ModelReport.h"

#include "Cp1251.h"
#include "DigitCoding.h"
#include "Merge.h"

#include <cstdio>
#include <vector>

namespace okran::cli {

namespace {

// One scalar field: its text for people and its JSON literal.
struct Field {
    std::string name;
    std::string text;
    std::string json;
};

// One non-empty entry of a table: its index and its text.
struct Entry {
    // Position of the slot in the model's array, not a count of set entries.
    int index;
    std::string text;
};

struct Table {
    const char* name;
    // Key under which each entry's index is written in JSON, e.g. "slot".
    const char* indexName;
    std::vector<Entry> entries;
};

// Only the low byte is shown: 0x1A3 prints as "0xA3".
std::string hexByte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

std::string jsonString(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Control characters of a damaged name would upset the terminal.
std::string printable(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        // Same control range as jsonString, but shown as \xXX: a tab becomes \x09.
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

Field textField(const std::string& name, const std::string& utf8) {
    return {name, printable(utf8), jsonString(utf8)};
}

Field numberField(const std::string& name, unsigned long value) {
    return {name, std::to_string(value), std::to_string(value)};
}

Field flagsField(const std::string& name, unsigned value) {
    return {name, hexByte(value), std::to_string(value)};
}

std::vector<Field> fieldsOf(const ControllerModel& model, DataFileForm form) {
    const std::string name = typeNameOf(model);
    // An unknown type name gives "unknown" in text and null in JSON instead of a number.
    const auto type = typeOfStoredName(name);
    return {
        textField("typeName", cp1251ToUtf8(name)),
        type ? numberField("type", static_cast<unsigned long>(*type))
             : Field{"type", "unknown", "null"},
        textField("form", form == DataFileForm::Full ? "full" : "short"),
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
        numberField("userKeys", static_cast<unsigned long>(countUserKeys(model))),
    };
}

template <typename Slot, std::size_t N, typename IsSet, typename Text>
std::vector<Entry> setEntries(const Slot (&slots)[N], IsSet isSet, Text text) {
    std::vector<Entry> entries;
    // Empty slots are skipped but indices are kept, so with slots 0 and 5 set the entries list as
    // 0 and 5.
    for (std::size_t i = 0; i < N; ++i)
        if (isSet(slots[i])) entries.push_back({static_cast<int>(i), text(slots[i])});
    return entries;
}

std::vector<Table> tablesOf(const ControllerModel& model) {
    // These lambdas decide which slots are listed; empty keys and codes equal to kEmptyDigitWord
    // are left out.
    const auto keySet = [](const KeyCode& key) { return !key.isEmpty(); };
    const auto codeSet = [](DigitWord code) { return code != kEmptyDigitWord; };
    return {
        {"keys", "slot", setEntries(model.keys, keySet, formatKeyText)},
        {"individualCodes", "apartment",
         setEntries(model.individualCodes, codeSet, formatDigitWord)},
        {"extraKeys", "slot", setEntries(model.extraKeys, keySet, formatKeyText)},
    };
}

} // namespace

std::string modelAsText(const ControllerModel& model, DataFileForm form) {
    std::string out;
    for (const auto& field : fieldsOf(model, form)) {
        std::string label = field.name + ":";
        // Labels pad to 20 columns; the longest, "conciergeApartment:", is 19, which leaves one
        // space before the value.
        label.resize(20, ' ');
        out += label + field.text + "\n";
    }
    for (const auto& table : tablesOf(model)) {
        // The heading counts only set entries, e.g. "keys: 2 set".
        out += std::string(table.name) + ": " + std::to_string(table.entries.size()) + " set\n";
        for (const auto& entry : table.entries) {
            char index[16];
            // Indices are right-aligned in four columns between two-space margins.
            std::snprintf(index, sizeof index, "  %4d  ", entry.index);
            out += index + entry.text + "\n";
        }
    }
    return out;
}

std::string modelAsJson(const ControllerModel& model, DataFileForm form) {
    std::string out = "{";
    // The first member follows "{" with a newline only; later ones add the comma, so no trailing
    // comma is written.
    const char* separator = "\n  ";
    for (const auto& field : fieldsOf(model, form)) {
        out += separator + jsonString(field.name) + ": " + field.json;
        separator = ",\n  ";
    }
    for (const auto& table : tablesOf(model)) {
        out += separator + jsonString(table.name) + ": [";
        const char* itemSeparator = "";
        for (const auto& entry : table.entries) {
            // Entries print as {"slot": 3, "text": ...}, keyed by the table's indexName.
            out += std::string(itemSeparator) + "{" + jsonString(table.indexName) + ": " +
                   std::to_string(entry.index) + ", \"text\": " + jsonString(entry.text) + "}";
            itemSeparator = ", ";
        }
        out += "]";
    }
    return out + "\n}\n";
}

} // namespace okran::cli
