#include "editing/TableEntry.h"

#include "DigitCoding.h"
#include "editing/EditKeys.h"

#include <cctype>

namespace okran {

namespace {

enum class ReaderCheck {
    KeyCells,       // every key in a key cell
    KeyCellsTyping, // key cells, but navigation and deletion keys pass
    WholeTable,     // every key anywhere in the table
};

enum class FollowUp {
    None,
    ShowModel,
    ShowModelThenScan,  // and then look for the next free cell (SGrid9)
    RewriteExtraColumn, // guard and system keys: every row shown from the model again
};

struct TableRules {
    KeyTable table;
    ReaderCheck check;
    bool modifiedBeforeCheck; // the data count as modified even when the check refuses
    bool backDeletes;         // Backspace deletes a key like Delete
    bool sideArrows;          // Left and Right are navigation keys
    FollowUp followUp;
};

const TableRules kRules[] = {
    {KeyTable::SGrid1, ReaderCheck::KeyCells, true, false, true, FollowUp::None},
    {KeyTable::SGrid6, ReaderCheck::KeyCells, true, false, true, FollowUp::ShowModel},
    {KeyTable::StringGrid2, ReaderCheck::KeyCells, true, false, true, FollowUp::ShowModel},
    {KeyTable::SGrid4, ReaderCheck::KeyCellsTyping, false, true, true, FollowUp::ShowModel},
    {KeyTable::SGrid9, ReaderCheck::KeyCellsTyping, false, true, true, FollowUp::ShowModelThenScan},
    {KeyTable::SGrid2, ReaderCheck::WholeTable, false, false, true, FollowUp::None},
    {KeyTable::SGrid11, ReaderCheck::WholeTable, false, false, true, FollowUp::None},
    {KeyTable::SGrid5, ReaderCheck::WholeTable, false, false, true, FollowUp::ShowModel},
    {KeyTable::SGrid3, ReaderCheck::WholeTable, false, false, false, FollowUp::RewriteExtraColumn},
    {KeyTable::SGrid12, ReaderCheck::WholeTable, false, false, false, FollowUp::RewriteExtraColumn},
    {KeyTable::SGrid10, ReaderCheck::WholeTable, false, false, false, FollowUp::RewriteExtraColumn},
};

const TableRules* rulesOf(KeyTable table) {
    for (const TableRules& rules : kRules)
        if (rules.table == table) return &rules;
    return nullptr;
}

bool isNavigation(const TableRules& rules, int key) {
    switch (key) {
    case vk::Up:
    case vk::Down:
    case vk::Home:
    case vk::End:
        return true;
    case vk::Left:
    case vk::Right:
        return rules.sideArrows;
    default:
        return false;
    }
}

bool isDeletion(const TableRules& rules, int key) {
    return key == vk::Delete || (rules.backDeletes && key == vk::Back);
}

bool readerCheckApplies(const TableRules& rules, bool keyCell, int key) {
    switch (rules.check) {
    case ReaderCheck::WholeTable:
        return true;
    case ReaderCheck::KeyCells:
        return keyCell;
    case ReaderCheck::KeyCellsTyping:
        return keyCell && !isNavigation(rules, key) && !isDeletion(rules, key);
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
    return -1;
}

// The first six characters as one hexadecimal number: leading blanks skipped, at most six
// digits, the number ending at the first character that is not one. nullopt without a digit.
std::optional<std::uint32_t> readHexKey(const std::string& text) {
    std::size_t i = 0;
    const std::size_t end = std::min<std::size_t>(text.size(), 6);
    while (i < end && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::uint32_t value = 0;
    std::size_t digits = 0;
    for (; i < end && hexValue(text[i]) >= 0; ++i, ++digits)
        value = value * 16 + static_cast<std::uint32_t>(hexValue(text[i]));
    if (digits == 0) return std::nullopt;
    return value;
}

// Four digits as the DigitWord whose "%04X" text they are; nullopt when the first four
// characters are not all digits.
std::optional<DigitWord> readCode(const std::string& text) {
    if (text.size() < 4) return std::nullopt;
    DigitWord code = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        code = static_cast<DigitWord>((code << 4) | (text[i] - '0'));
    }
    return code;
}

} // namespace

bool TableEntry::entryActive(KeyTable table) const {
    const auto it = entries_.find(table);
    return it != entries_.end() && it->second.active;
}

std::string TableEntry::storedText(KeyTable table, CellPos cell) const {
    const KeyTableShape& shape = shapeOf(table);
    if (isCodeCell(table, cell)) {
        if (cell.row > shape.codeRows) return "";
        return formatDigitWord(model_.individualCodes[cell.row - 1]);
    }
    const std::optional<int> slot = keySlotOf(table, cell);
    if (!slot) return "";
    return formatKeyText(shape.store == SlotStore::Keys ? model_.keys[*slot]
                                                        : model_.extraKeys[*slot]);
}

void TableEntry::showStored(KeyTable table, CellPos cell) {
    if (isCodeCell(table, cell) || isKeyCell(table, cell))
        host_.setCellText(table, cell, storedText(table, cell));
}

void TableEntry::startEntry(KeyTable table, CellPos cell) {
    host_.setCellText(table, cell, "");
    entries_[table] = {true, cell};
}

void TableEntry::abandonEntry(KeyTable table) {
    Entry& entry = entries_[table];
    if (!entry.active) return;
    entry.active = false;
    showStored(table, entry.cell);
}

int TableEntry::keyEvent(KeyTable table, int key, KeyPhase phase) {
    const auto pressedKey = std::make_pair(table, key);
    if (phase == KeyPhase::Release) {
        if (pressed_.erase(pressedKey) == 0) return key;
    }

    // The system keys of type 9 are filled only by placement: navigation moves, nothing types.
    if (table == KeyTable::StringGrid1) {
        const bool moves = key == vk::Up || key == vk::Down || key == vk::Home || key == vk::End;
        return moves ? key : vk::None;
    }
    const TableRules* rules = rulesOf(table);
    if (!rules) return key;

    phase_ = phase;
    const CellPos cell = host_.currentCell(table);
    if (rules->modifiedBeforeCheck) host_.markModified();
    if (readerCheckApplies(*rules, isKeyCell(table, cell), key) && !host_.readerChosen()) {
        if (phase == KeyPhase::Press) host_.showReaderMessage();
        abandonEntry(table);
        showStored(table, cell);
        return vk::None;
    }
    if (phase == KeyPhase::Press) pressed_.insert(pressedKey);
    if (!rules->modifiedBeforeCheck) host_.markModified();

    // An entry belongs to the cell it was typed into.
    const Entry& entry = entries_[table];
    if (entry.active && entry.cell != cell) abandonEntry(table);

    if (isCodeCell(table, cell)) return codeCellRules(table, cell, key);
    if (isKeyCell(table, cell)) return keyCellRules(table, cell, key);
    return isNavigation(*rules, key) ? key : vk::None;
}

int TableEntry::codeCellRules(KeyTable table, CellPos cell, int key) {
    if (cell.row > shapeOf(table).codeRows) {
        // Rows without a code keep nothing typed into their code cell.
        host_.setCellText(table, cell, "");
        return key;
    }
    if (vk::isDecimal(key)) {
        if (!entryActive(table)) startEntry(table, cell);
        if (host_.cellText(table, cell).size() >= 4) return commitCode(table, cell);
        return key;
    }
    if (key == vk::Return && entryActive(table)) return commitCode(table, cell);
    if (key == vk::Delete || key == vk::Clear) {
        // One keystroke deletes one code: the release finds it deleted and counts nothing.
        const bool counts = phase_ == KeyPhase::Press;
        model_.individualCodes[cell.row - 1] = kEmptyDigitWord;
        host_.setCellText(table, cell, formatDigitWord(kEmptyDigitWord));
        if (counts && model_.codeCount > 0) --model_.codeCount;
        endEntry(table);
        return vk::None;
    }
    // Anything else, arrows included: a code cell is left only by a commit, the mouse or the
    // focus moving away.
    showStored(table, cell);
    endEntry(table);
    return vk::None;
}

int TableEntry::commitCode(KeyTable table, CellPos cell) {
    const std::optional<DigitWord> code = readCode(host_.cellText(table, cell));
    if (!code) {
        showStored(table, cell);
        endEntry(table);
        return vk::None;
    }
    model_.individualCodes[cell.row - 1] = *code;
    if (cell.row < shapeOf(table).codeRows)
        host_.setCurrentCell(table, {cell.column, cell.row + 1});
    else
        showStored(table, cell);
    ++model_.codeCount;
    endEntry(table);
    return vk::None;
}

int TableEntry::keyCellRules(KeyTable table, CellPos cell, int key) {
    const TableRules& rules = *rulesOf(table);
    if (vk::isHex(key)) {
        if (!entryActive(table)) startEntry(table, cell);
        if (host_.cellText(table, cell).size() >= 6) return commitKey(table, cell);
        return key;
    }
    if (key == vk::Return && entryActive(table)) return commitKey(table, cell);
    if (isNavigation(rules, key)) {
        abandonEntry(table);
        return key;
    }
    if (isDeletion(rules, key)) return deleteKey(table, cell);
    showStored(table, cell);
    endEntry(table);
    return vk::None;
}

int TableEntry::deleteKey(KeyTable table, CellPos cell) {
    const KeyTableShape& shape = shapeOf(table);
    const int slot = *keySlotOf(table, cell);
    KeyCode& key = shape.store == SlotStore::Keys ? model_.keys[slot] : model_.extraKeys[slot];
    abandonEntry(table);
    if (key.isEmpty()) return vk::None;
    key.clear();
    host_.setCellText(table, cell, formatKeyText(key));
    if (shape.apartmentTable && model_.keyCount > 0) --model_.keyCount;
    return vk::None;
}

int TableEntry::commitKey(KeyTable table, CellPos cell) {
    const std::string text = host_.cellText(table, cell);
    const std::optional<std::uint32_t> value = text.size() >= 6 ? readHexKey(text) : std::nullopt;
    if (!value) {
        showStored(table, cell);
        endEntry(table);
        return vk::None;
    }
    host_.placeKey({static_cast<std::uint8_t>(*value), static_cast<std::uint8_t>(*value >> 8),
                    static_cast<std::uint8_t>(*value >> 16)});
    // The typed text never outlives the entry: a refused or displaced key leaves the cell
    // showing what its slot holds.
    abandonEntry(table);
    afterPlacement(table);
    endEntry(table);
    return vk::None;
}

void TableEntry::afterPlacement(KeyTable table) {
    switch (rulesOf(table)->followUp) {
    case FollowUp::None:
        break;
    case FollowUp::ShowModel:
        host_.showModel();
        break;
    case FollowUp::ShowModelThenScan:
        host_.showModel();
        cursorScan(table);
        break;
    case FollowUp::RewriteExtraColumn:
        for (int row = 1; row <= shapeOf(table).rows; ++row)
            host_.setCellText(table, {1, row}, formatKeyText(model_.extraKeys[row - 1]));
        break;
    }
}

void TableEntry::cursorScan(KeyTable table) {
    const CellPos placed = host_.currentCell(table);
    host_.setCurrentCell(table, placed);
    host_.focusTable(table);
    for (std::optional<CellPos> at = keySlotOf(table, placed) ? std::optional(placed)
                                                              : std::nullopt;
         at; at = nextKeyCell(table, *at)) {
        if (model_.keys[*keySlotOf(table, *at)].isEmpty()) {
            host_.setCurrentCell(table, *at);
            return;
        }
    }
    host_.setCurrentCell(table, placed);
}

void TableEntry::focusEntered(KeyTable table) {
    if (shapeOf(table).codeColumn) tableEntered_ = true;
}

void TableEntry::focusLeft(KeyTable table) {
    abandonEntry(table);
    if (shapeOf(table).codeColumn && host_.currentCell(table).column == 1) revertCodeCell(table);
}

void TableEntry::cellChanged(KeyTable table, CellPos cell) {
    const Entry& entry = entries_[table];
    if (entry.active && entry.cell != cell) abandonEntry(table);
    if (!shapeOf(table).codeColumn) return;
    if (tableEntered_) {
        tableEntered_ = false;
    } else if (lastCodeCell_.column == 1 && lastCodeCell_ != cell) {
        revertCodeCell(table);
    }
    lastCodeCell_ = cell;
}

// Leaving a code cell shows its stored code again. It changes nothing, so the data do not
// count as modified by it (a file just opened stays unmodified when the focus moves on).
void TableEntry::revertCodeCell(KeyTable table) {
    if (isCodeCell(table, lastCodeCell_)) showStored(table, lastCodeCell_);
    endEntry(table);
}

bool masterKeyFieldKey(ControllerModel& model, int key) {
    if (key != vk::Delete) return false;
    model.masterKey.clear();
    return true;
}

} // namespace okran
