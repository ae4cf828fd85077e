/*
 * Compares two controller models in two stages. When both types are known, each model is described
 * as a page, and the pages' fields, option boxes and key tables are compared by control name. Then
 * every part of the record is compared directly. A part is reported there only when the page
 * comparison could not show it. Each key table becomes a map from cell text to positions, so a key
 * that changes cell reads as a move rather than as a removal plus an addition.
 */
#include "tables/ModelDiff.h"

#include "Cp1251.h"
#include "DigitCoding.h"
#include "tables/PageKeys.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace okran {

namespace {

std::string hex2(unsigned value) {
    char text[8];
    // Only the low byte is printed, so the text is always two upper-case digits: 0x1A5 gives "A5".
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// ---- Fields and options ---------------------------------------------------------------------

template <typename Item>
const Item* named(const std::vector<Item>& items, const std::string& control) {
    // Returns the first item with that control name, or nullptr when the other page lacks it;
    // callers then compare nothing.
    for (const Item& item : items)
        if (item.control == control) return &item;
    return nullptr;
}

void diffFields(const PageView& before, const PageView& after, ModelDiff& diff) {
    // Only the before page's controls are walked, and those missing from the after page are
    // skipped. So a control that only one page has never appears.
    for (const PageField& field : before.fields) {
        const PageField* other = named(after.fields, field.control);
        if (other && other->text != field.text)
            diff.fields.push_back({field.control, field.label, {field.text, other->text}});
    }
    for (const PageOption& option : before.options) {
        const PageOption* other = named(after.options, option.control);
        if (other && other->checked != option.checked)
            diff.options.push_back({option.control, option.bit, option.checked, other->checked,
                                    option.caption, other->caption});
    }
}

// ---- Keys and codes of the tables -----------------------------------------------------------

bool apartmentRows(const PageTable& table) {
    // Only a table whose corner header reads "N ap." is compared row by row; any other table is
    // compared as one list.
    return !table.header.empty() && table.header[0].english == "N ap.";
}

struct Position {
    int row;
    int column;
    BilingualText name; // what the move reports
    bool operator==(const Position& o) const { return row == o.row && column == o.column; }
};

using KeyPositions = std::map<std::string, std::vector<Position>>;

// The keys of rows first .. last (grid rows) with the cell each stands in.
KeyPositions keysOf(const PageTable& table, KeyTable keyTable, int first, int last, bool perRow) {
    const KeyTableShape& shape = shapeOf(keyTable);
    KeyPositions keys;
    for (int row = first; row <= last; ++row) {
        // Grid rows count from 1 and the vector from 0, while column indexes go straight into the
        // row.
        const std::vector<PageCell>& cells = table.rows[static_cast<std::size_t>(row - 1)];
        for (int column = shape.firstKeyColumn; column < shape.firstKeyColumn + shape.keyColumns;
             ++column) {
            const PageCell& cell = cells[static_cast<std::size_t>(column)];
            // Cells without data are skipped, so an emptied cell shows as a removed key rather
            // than a key with empty text.
            if (!cell.holdsData) continue;
            BilingualText name = table.header[static_cast<std::size_t>(column)];
            if (!perRow) {
                // In a list a key's place is its number in the list.
                const std::string number =
                    " " + std::to_string(*keySlotOf(keyTable, {column, row}) + 1);
                name.english += number;
                name.russian += number;
            }
            // Keyed by cell text, so a key held in several cells collects all its positions in
            // table order.
            keys[cell.text].push_back({row, column, name});
        }
    }
    return keys;
}

// The maps are taken by value because matched positions are erased. after[key] adds empty entries
// for keys only before has; the last loop skips them, since before holds those keys.
void compareKeys(KeyPositions before, KeyPositions after, GroupDifference& group) {
    for (auto& [key, was] : before) {
        std::vector<Position>& now = after[key];
        // Keys that kept their cell are no difference.
        for (auto it = was.begin(); it != was.end();) {
            // Positions match on row and column only; the name is ignored.
            auto same = std::find(now.begin(), now.end(), *it);
            if (same == now.end()) {
                ++it;
                continue;
            }
            now.erase(same);
            it = was.erase(it);
        }
        std::size_t i = 0;
        // Leftover positions pair up in order as moves. For example, a key at A and B before and
        // at C after gives one move, A to C, and one removal for B.
        for (; i < was.size() && i < now.size(); ++i)
            group.moved.push_back({key, was[i].name, now[i].name});
        for (std::size_t j = i; j < was.size(); ++j)
            group.removed.push_back(key);
        for (std::size_t j = i; j < now.size(); ++j)
            group.added.push_back(key);
    }
    // A key that only the after table holds is one addition per position.
    for (const auto& [key, now] : after)
        if (!before.count(key))
            for (std::size_t j = 0; j < now.size(); ++j)
                group.added.push_back(key);
}

bool hasChanges(const GroupDifference& group) {
    return !group.added.empty() || !group.removed.empty() || !group.moved.empty() || group.code;
}

void diffTable(const PageTable& before, const PageTable& after, KeyTable keyTable,
               ModelDiff& diff) {
    const KeyTableShape& shape = shapeOf(keyTable);
    const int rows = static_cast<int>(before.rows.size());
    // Tables whose row counts differ are not compared, because their rows cannot be paired by
    // index.
    if (after.rows.size() != before.rows.size()) return;
    const auto group = [&](int row) {
        GroupDifference g;
        g.control = before.control;
        g.caption = before.caption;
        g.rowHeader = before.header.at(0);
        g.row = row;
        // Row 0 stands for the whole list and has no label; any other row is labelled by its first
        // cell.
        if (row > 0) g.rowLabel = before.rows[static_cast<std::size_t>(row - 1)][0].text;
        return g;
    };
    if (!apartmentRows(before)) {
        GroupDifference g = group(0);
        compareKeys(keysOf(before, keyTable, 1, rows, false),
                    keysOf(after, keyTable, 1, rows, false), g);
        if (hasChanges(g)) diff.groups.push_back(std::move(g));
        return;
    }
    for (int row = 1; row <= rows; ++row) {
        GroupDifference g = group(row);
        compareKeys(keysOf(before, keyTable, row, row, true),
                    keysOf(after, keyTable, row, row, true), g);
        // The code sits in column 1, and only rows up to codeRows carry one.
        if (shape.codeColumn && row <= shape.codeRows) {
            const std::string& was = before.rows[static_cast<std::size_t>(row - 1)][1].text;
            const std::string& now = after.rows[static_cast<std::size_t>(row - 1)][1].text;
            if (was != now) g.code = TextChange{was, now};
        }
        if (hasChanges(g)) diff.groups.push_back(std::move(g));
    }
}

// ---- Parts of the record the page does not show ---------------------------------------------

// A scalar part of the record: its text and how to take it over from another model.
struct RawPart {
    const char* name;
    std::function<std::string(const ControllerModel&)> text;
    std::function<void(ControllerModel&, const ControllerModel&)> take;
};

// Builds a RawPart from a member name: the name as text, a reader that formats the member, and a
// taker that copies the member from another model.
#define OKRAN_RAW_PART(field, format)                                                              \
    RawPart {                                                                                      \
#field, [](const ControllerModel&                                                          \
                       m) { return format(m.field); }, [](ControllerModel & m,                     \
                                                          const ControllerModel&                   \
                                                              from) { m.field = from.field; }      \
    }

std::string numberText(unsigned long value) {
    return std::to_string(value);
}

const std::vector<RawPart>& rawParts() {
    // Built once, on the first call, and shared by every later call.
    static const std::vector<RawPart> parts{
        OKRAN_RAW_PART(servicePassword, formatDigitWord),
        OKRAN_RAW_PART(systemPassword, formatDigitWord),
        OKRAN_RAW_PART(commonCode, formatDigitWord),
        OKRAN_RAW_PART(auxByte, hex2),
        OKRAN_RAW_PART(conciergeApartment, numberText),
        OKRAN_RAW_PART(volumeLevel, numberText),
        OKRAN_RAW_PART(lockOpenTime, numberText),
        OKRAN_RAW_PART(masterKey, formatKeyText),
    };
    return parts;
}

#undef OKRAN_RAW_PART

// What a page's fields show, to tell whether a part of the record reaches them.
std::vector<std::string> fieldTexts(const PageView& page) {
    // Only the texts are collected, in page order. Two pages match when every field shows the same
    // text in the same place.
    std::vector<std::string> texts;
    for (const PageField& field : page.fields)
        texts.push_back(field.text);
    return texts;
}

template <std::size_t N, typename Text>
void diffArray(const char* name, const std::uint8_t (&before)[N], const std::uint8_t (&after)[N],
               Text text, ModelDiff& diff) {
    // Each differing byte is reported by its index. For example, byte 3 of apartmentBytes becomes
    // "apartmentBytes[3]" with both values in hex.
    for (std::size_t i = 0; i < N; ++i)
        if (before[i] != after[i])
            diff.stored.push_back({std::string(name) + "[" + std::to_string(i) + "]",
                                   {text(before[i]), text(after[i])}});
}

void diffStored(const ControllerModel& before, const ControllerModel& after,
                const std::optional<PageView>& page, std::optional<ControllerType> type,
                bool ds1995Form, ModelDiff& diff) {
    for (const RawPart& part : rawParts()) {
        const std::string was = part.text(before);
        const std::string now = part.text(after);
        if (was == now) continue;
        // The changed part alone is copied into a copy of before. If that changes any field's
        // text, the field comparison already reports it, so the part is skipped here. page is set
        // only when both types are known, so type holds a value.
        if (page) {
            ControllerModel probe = before;
            part.take(probe, after);
            if (fieldTexts(*describePage(probe, *type, ds1995Form)) != fieldTexts(*page))
                continue; // the page shows it, and the fields' difference says so
        }
        diff.stored.push_back({part.name, {was, now}});
    }

    // These arrays mark which bits, slots and codes the page shows. Without a page they stay
    // false, and every difference is listed.
    bool bitShown[8] = {};
    bool keyShown[kKeySlots] = {};
    bool extraShown[kExtraKeySlots] = {};
    bool codeShown[kCodeSlots] = {};
    if (page) {
        // option.bit is used directly as an index, so it must lie within 0..7.
        for (const PageOption& option : page->options)
            bitShown[option.bit] = true;
        for (const PageKeyTable& table : pageKeyTables(*page)) {
            const KeyTableShape& shape = shapeOf(table.table);
            bool* shown = shape.store == SlotStore::Keys ? keyShown : extraShown;
            // Slots for which cellOfSlot gives no cell stay unshown, so their differences are
            // listed below.
            for (int slot = 0; slot < shape.rows * shape.keyColumns; ++slot)
                if (cellOfSlot(table.table, slot)) shown[slot] = true;
            if (shape.codeColumn)
                for (int row = 0; row < shape.codeRows && row < kCodeSlots; ++row)
                    codeShown[row] = true;
        }
    }
    // Bits are walked from 7 down, so they are listed most significant first.
    for (int bit = 7; bit >= 0; --bit) {
        const bool was = (before.configFlags >> bit) & 1;
        const bool now = (after.configFlags >> bit) & 1;
        if (was != now && !bitShown[bit])
            diff.stored.push_back(
                {"configFlags bit " + std::to_string(bit), {was ? "1" : "0", now ? "1" : "0"}});
    }
    const auto keys = [&](const char* name, const KeyCode* was, const KeyCode* now,
                          const bool* shown, int count) {
        for (int i = 0; i < count; ++i)
            if (!shown[i] && was[i] != now[i])
                diff.stored.push_back({std::string(name) + "[" + std::to_string(i) + "]",
                                       {formatKeyText(was[i]), formatKeyText(now[i])}});
    };
    keys("keys", before.keys, after.keys, keyShown, kKeySlots);
    keys("extraKeys", before.extraKeys, after.extraKeys, extraShown, kExtraKeySlots);
    for (int i = 0; i < kCodeSlots; ++i)
        if (!codeShown[i] && before.individualCodes[i] != after.individualCodes[i])
            diff.stored.push_back({"individualCodes[" + std::to_string(i) + "]",
                                   {formatDigitWord(before.individualCodes[i]),
                                    formatDigitWord(after.individualCodes[i])}});
    // These arrays are not marked as shown anywhere above, so every differing byte is listed.
    diffArray("apartmentBytes", before.apartmentBytes, after.apartmentBytes, hex2, diff);
    diffArray("reserved30", before.reserved30, after.reserved30, hex2, diff);
    diffArray("reserved200", before.reserved200, after.reserved200, hex2, diff);
}

} // namespace

ModelDiff diffModels(const ControllerModel& before, std::optional<ControllerType> typeBefore,
                     const ControllerModel& after, std::optional<ControllerType> typeAfter,
                     bool ds1995Form) {
    ModelDiff diff;
    // Type names are compared as stored and converted from CP1251 to UTF-8 only for the report.
    const std::string nameBefore = typeNameOf(before);
    const std::string nameAfter = typeNameOf(after);
    if (nameBefore != nameAfter)
        diff.typeName = TextChange{cp1251ToUtf8(nameBefore), cp1251ToUtf8(nameAfter)};

    // A model without a type gets no page, so only its record is compared.
    const std::optional<PageView> pageBefore =
        typeBefore ? describePage(before, *typeBefore, ds1995Form) : std::nullopt;
    const std::optional<PageView> pageAfter =
        typeAfter ? describePage(after, *typeAfter, ds1995Form) : std::nullopt;
    if (pageBefore && pageAfter) {
        diffFields(*pageBefore, *pageAfter, diff);
        const std::vector<PageKeyTable> tablesAfter = pageKeyTables(*pageAfter);
        // Tables are paired by KeyTable value; a table that only one page has is skipped.
        for (const PageKeyTable& table : pageKeyTables(*pageBefore))
            for (const PageKeyTable& other : tablesAfter)
                if (other.table == table.table)
                    diffTable(*table.view, *other.view, table.table, diff);
    }
    // What the pages do not compare, the record does.
    const bool pages = pageBefore && pageAfter;
    // The before page is passed only when both pages exist. Otherwise diffStored reports every
    // changed part of the record, even what one page would show.
    diffStored(before, after, pages ? pageBefore : std::nullopt, typeBefore, ds1995Form, diff);
    return diff;
}

} // namespace okran
