/*
 * Keeps a copy of each shown key table's cell texts and current cell, keyed by control name. It
 * turns the page's key, click and focus reports into changes to those copies, to the model and to
 * the PageUpdates queue. entry_ (TableEntry) applies the entry rules and calls back through the
 * TableEntryHost methods at the end of the file, which write single cells, move the current cell
 * and queue each change in updates_. Until fill() has built a table's grid, every report naming
 * that table is ignored. Digit fields keep their entry state per control in digitEntries_, created
 * on first use and emptied by a fresh fill() and by clear().
 */
#include "PageGrids.h"

#include "DigitCoding.h"
#include "KeyStatus.h"
#include "WindowMessages.h"
#include "editing/EditKeys.h"
#include "editing/OptionEntry.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace okran::web {
namespace {

// Rows the page keys move the current cell by.
constexpr int kPageRows = 10;

// Looked up by an exact match on KeyboardEvent.key, in order, after the layout-independent codes
// have been tried.
struct NamedKey {
    const char* name; // KeyboardEvent.key
    int key;
};

const NamedKey kNamedKeys[] = {
    {"Backspace", vk::Back},   {"Tab", vk::Tab},           {"Clear", vk::Clear},
    {"Enter", vk::Return},     {"Escape", vk::Escape},     {" ", vk::Space},
    {"PageUp", vk::PageUp},    {"PageDown", vk::PageDown}, {"End", vk::End},
    {"Home", vk::Home},        {"ArrowLeft", vk::Left},    {"ArrowUp", vk::Up},
    {"ArrowRight", vk::Right}, {"ArrowDown", vk::Down},    {"Delete", vk::Delete},
};

// rfind starting at position 0 can only match there, so this is true exactly when the text begins
// with the prefix.
bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

// "KeyQ" gives vk::LetterA + 16 even where the Russian layout types a Cyrillic letter. The size
// check turns away longer codes that start with "Key".
int editKeyOf(const std::string& code, const std::string& key) {
    // The letter and digit keys by their place on the keyboard, whatever the layout types.
    if (code.size() == 4 && startsWith(code, "Key") && code[3] >= 'A' && code[3] <= 'Z')
        return vk::LetterA + (code[3] - 'A');
    // "Digit7" gives vk::Digit0 + 7.
    if (code.size() == 6 && startsWith(code, "Digit") && code[5] >= '0' && code[5] <= '9')
        return vk::Digit0 + (code[5] - '0');
    // A keypad digit with Num Lock on; with it off the key says which move it makes.
    if (code.size() == 7 && startsWith(code, "Numpad") && key.size() == 1 && key[0] >= '0' &&
        key[0] <= '9')
        return vk::Numpad0 + (key[0] - '0');
    // With Num Lock off, "Numpad5" arrives with key "Clear" and so maps to vk::Clear here. " " is
    // the space bar. Any other key gives vk::Other.
    for (const NamedKey& named : kNamedKeys)
        if (key == named.name) return named.key;
    return vk::Other;
}

// entry_ is declared after model_, updates_ and owner_, so they are bound before entry_ is built
// with this object as its host; the members must keep that order.
PageGrids::PageGrids(ControllerModel& model, PageUpdates& updates, PageGridsOwner& owner)
    : model_(model), updates_(updates), owner_(owner), entry_(model, *this) {}

// Builds a new map rather than editing the old one, so tables missing from the view are dropped.
// Views whose control has no key-table shape are skipped.
void PageGrids::fill(const PageView& view, bool fresh) {
    std::map<std::string, Grid> filled;
    for (const PageTable& table : view.tables) {
        const KeyTableShape* shape = shapeNamed(table.control.c_str());
        if (!shape) continue;
        // Row 0 holds the header in the owner's language, and view row r becomes grid row r + 1.
        Grid g{shape->table, {}, {1, 1}};
        std::vector<std::string> header;
        for (const BilingualText& text : table.header)
            header.push_back(text.in(owner_.languageFlag()));
        g.cells.push_back(std::move(header));
        for (const auto& row : table.rows) {
            std::vector<std::string> texts;
            for (const PageCell& cell : row)
                texts.push_back(cell.text);
            g.cells.push_back(std::move(texts));
        }
        // The old current cell carries over only on a refill of a table already shown; otherwise
        // it stays {1, 1}.
        if (const auto old = grids_.find(table.control); !fresh && old != grids_.end())
            g.current = old->second.current;
        filled.emplace(table.control, std::move(g));
    }
    grids_ = std::move(filled);
    if (!fresh) return;

    // A fresh model drops all digit-field entry state and sends the next captured key to the key
    // table first.
    digitEntries_.clear();
    const ControllerType type = owner_.shownType();
    targets_.startAtKeyTable(type);
    if (const auto table = placementTable(type, owner_.shownDs1995Form())) {
        if (Grid* g = grid(*table)) {
            // Set directly rather than through setCurrentCell, so no currentCell update is queued
            // and entry_.cellChanged is not called. Slot 0 is taken to have a cell.
            g->current = *cellOfSlot(*table, 0);
            updates_.focus(shapeOf(*table).name);
            entry_.focusEntered(*table);
        }
    }
    showReceiver();
}

void PageGrids::clear() {
    grids_.clear();
    digitEntries_.clear();
}

// Gives nullptr for a name that has no grid.
PageGrids::Grid* PageGrids::grid(const std::string& name) {
    const auto it = grids_.find(name);
    return it == grids_.end() ? nullptr : &it->second;
}

PageGrids::Grid* PageGrids::grid(KeyTable table) {
    return grid(std::string(shapeOf(table).name));
}

const PageGrids::Grid* PageGrids::grid(KeyTable table) const {
    const auto it = grids_.find(shapeOf(table).name);
    return it == grids_.end() ? nullptr : &it->second;
}

// An unknown table name gives an empty text, and current() below gives {1, 1}.
std::string PageGrids::cellText(const std::string& table, CellPos cell) const {
    const KeyTableShape* shape = shapeNamed(table.c_str());
    return shape ? cellText(shape->table, cell) : std::string();
}

CellPos PageGrids::current(const std::string& table) const {
    const KeyTableShape* shape = shapeNamed(table.c_str());
    return shape ? currentCell(shape->table) : CellPos{1, 1};
}

// A table receiver comes before a master-key field. The field is the first whose type is the shown
// type, and "" means nothing receives.
std::string PageGrids::receiver() const {
    const ControllerType type = owner_.shownType();
    if (!isValidType(type)) return {};
    const KeyReceiver receiver = keyReceiver(type, owner_.shownDs1995Form(), targets_);
    if (receiver.table) return shapeOf(*receiver.table).name;
    if (receiver.masterKey)
        for (const MasterKeyField& field : masterKeyFields())
            if (field.type == type) return field.name;
    return {};
}

void PageGrids::showReceiver() {
    updates_.receiver(receiver());
}

// ---- The user's moves --------------------------------------------------------------------------

void PageGrids::tableFocus(const std::string& name, bool entered, bool byUser) {
    const Grid* g = grid(name);
    if (!g) return;
    const KeyTable table = g->table;
    // Leaving only ends the entry. Entering also moves the capture target and queues the new
    // receiver.
    if (!entered) {
        entry_.focusLeft(table);
        return;
    }
    entry_.focusEntered(table);
    targets_.tableEntered(table, byUser);
    showReceiver();
}

bool PageGrids::tableKey(const std::string& name, int key, bool release, bool command) {
    Grid* g = grid(name);
    if (!g) return false;
    const KeyTable table = g->table;
    // keyEvent gives the key it passes on, or vk::None when it used the key itself. A release is
    // reported as used only in that case, and any other release stops here.
    const int passed = entry_.keyEvent(table, key, release ? KeyPhase::Release : KeyPhase::Press);
    if (passed == vk::None || release) return passed == vk::None;

    const CellPos at = g->current;
    // Counts leave out the header row and column: a header of 4 cells over 6 rows gives 3 columns
    // and 6 rows.
    const int rows = static_cast<int>(g->cells.size()) - 1;
    const int columns = g->cells.empty() ? 0 : static_cast<int>(g->cells[0].size()) - 1;
    auto moveTo = [&](int column, int row) {
        // max(..., 1) keeps the upper bound from falling below 1, since std::clamp needs lo <= hi.
        // An empty grid clamps to {1, 1}.
        setCurrentCell(table, {std::clamp(column, 1, std::max(columns, 1)),
                               std::clamp(row, 1, std::max(rows, 1))});
        return true;
    };
    switch (passed) {
    case vk::Up:
        return moveTo(at.column, at.row - 1);
    case vk::Down:
        return moveTo(at.column, at.row + 1);
    case vk::Left:
        return moveTo(at.column - 1, at.row);
    case vk::Right:
        return moveTo(at.column + 1, at.row);
    case vk::Home:
        // Home goes to column 1 of the row; with a modifier it goes to row 1 of the column. End
        // does the same with the last column and the last row.
        return moveTo(command ? at.column : 1, command ? 1 : at.row);
    case vk::End:
        return moveTo(command ? at.column : columns, command ? rows : at.row);
    case vk::PageUp:
        // Moves ten rows, clamped, e.g. from row 4 it reaches row 1.
        return moveTo(at.column, at.row - kPageRows);
    case vk::PageDown:
        return moveTo(at.column, at.row + kPageRows);
    case vk::Back: {
        // An empty cell stays empty but is still written, so the update is queued.
        std::string text = cellText(table, at);
        if (!text.empty()) text.pop_back();
        setCellText(table, at, text);
        return true;
    }
    default:
        break;
    }
    // With Control, Alt or Meta no character is typed, and false leaves the key to the browser.
    if (command) return false;
    // A digit goes into the cell as the hex digit of its physical key.
    if (passed >= vk::Numpad0 && passed <= vk::Numpad9) {
        // Keypad digit n is appended as the character '0' + n.
        setCellText(table, at, cellText(table, at) + static_cast<char>('0' + passed - vk::Numpad0));
        return true;
    }
    if (vk::isHex(passed)) {
        // Appends the key number itself as a character, so the hex key numbers must equal their
        // characters.
        setCellText(table, at, cellText(table, at) + static_cast<char>(passed));
        return true;
    }
    // Any other key passed on counts as used without touching the cell, except Tab and vk::Other,
    // which the browser keeps.
    return passed != vk::Tab && passed != vk::Other;
}

void PageGrids::cellClicked(const std::string& name, CellPos cell) {
    Grid* g = grid(name);
    // Only the header row and column are refused; no upper bound is checked here.
    if (!g || cell.column < 1 || cell.row < 1) return;
    setCurrentCell(g->table, cell);
}

void PageGrids::masterKeyFocus(const std::string& control) {
    // Every field with that name moves the capture target. The receiver is queued even when no
    // name matched.
    for (const MasterKeyField& field : masterKeyFields())
        if (control == field.name) targets_.focusEntered(field.control);
    showReceiver();
}

bool PageGrids::masterKeyKey(int key) {
    // A key the field does not use changes nothing and is not marked as a change.
    if (!masterKeyFieldKey(model_, key)) return false;
    showMasterKey(formatKeyText(model_.masterKey));
    owner_.markModified();
    return true;
}

DigitKeyAnswer PageGrids::digitKey(const std::string& control, int key, bool release,
                                   const std::string& text) {
    const DigitFieldDef* def = digitField(control);
    if (!def) return DigitKeyAnswer::PassOn;
    // operator[] creates an empty entry the first time a control gets a key.
    DigitFieldEntry& entry = digitEntries_[control];
    // A release updates the entry but always leaves the field to edit itself.
    if (release) {
        entry.keyRelease(model_, *def, key, text);
        return DigitKeyAnswer::PassOn;
    }
    // Any key in a field counts as a change, even one that changes nothing.
    owner_.markModified();
    switch (entry.keyPress(model_, *def, key, text)) {
    case DigitFieldEntry::Action::PassOn:
        return DigitKeyAnswer::PassOn;
    case DigitFieldEntry::Action::ShowStored:
        // Rewrites the field from the model's stored value, undoing what the page shows.
        updates_.field(control, storedDigitText(model_, *def));
        return DigitKeyAnswer::Swallowed;
    case DigitFieldEntry::Action::Confirmed:
        updates_.field(control, storedDigitText(model_, *def));
        if (def->next) updates_.focus(def->next);
        // The focus moves on only when the field names a next control.
        return DigitKeyAnswer::Confirmed;
    }
    // Reached only for an Action value outside the three cases.
    return DigitKeyAnswer::PassOn;
}

void PageGrids::digitFocusLeft(const std::string& control, const std::string& text) {
    const DigitFieldDef* def = digitField(control);
    if (!def) return;
    // A control that never had a key gets a fresh entry here, before focusLeft runs.
    const auto action = digitEntries_[control].focusLeft(model_, *def, text);
    if (action != DigitFieldEntry::Action::PassOn)
        updates_.field(control, storedDigitText(model_, *def));
}

void PageGrids::clickOption(const std::string& control, bool checked) {
    const auto click =
        okran::clickOption(model_, owner_.shownType(), owner_.shownDs1995Form(), control, checked);
    // An empty result means the click changed nothing, so nothing is marked or queued.
    if (!click) return;
    owner_.markModified();
    // The box is queued with its new state, always enabled, and the caption chosen in the owner's
    // language.
    updates_.option(control, checked, true, click->caption.in(owner_.languageFlag()));
    if (!click->follower.empty()) updates_.enable(click->follower, click->followerEnabled);
}

void PageGrids::spinValue(const std::string& control, int value) {
    // The model is marked as changed only when the value was applied.
    if (applySpinValue(model_, control, value)) owner_.markModified();
}

bool PageGrids::abandonEntries() {
    bool abandoned = false;
    // Goes through every table, not just the first one with an active entry.
    for (const auto& [name, g] : grids_) {
        if (!entry_.entryActive(g.table)) continue;
        entry_.focusLeft(g.table);
        abandoned = true;
    }
    return abandoned;
}

void PageGrids::placeKey(const std::array<std::uint8_t, 3>& received, KeyByteOrder order) {
    const ControllerType type = owner_.shownType();
    PlacementRequest request;
    request.type = type;
    request.ds1995Form = owner_.shownDs1995Form();
    request.order = order;
    request.received = received;
    // The request takes a copy of the capture targets as they are now.
    request.targets = targets_;
    // Formatted before the page check, so the no-page notice can name the key.
    const std::string keyText = formatKeyText(receivedKey(order, received));
    if (!isValidType(type)) {
        const Notice notice = windowNotice(WindowMessage::NoPageForKey, keyText);
        owner_.showStatus(notice.text(Language::Russian), notice.text(Language::English));
        return;
    }
    const PlacementResult result = placeKeyOnPage(model_, request, *this);
    // The callback reads this object's own cells while the status text is built; it is used only
    // inside this call.
    const ShownCell shown = [this](KeyTable table, CellPos cell) { return cellText(table, cell); };
    auto status = [&](Language language) {
        return placementStatus(result, type, request.ds1995Form, keyText, shown, language);
    };
    // The status is built in both languages, and the owner is handed both.
    owner_.showStatus(status(Language::Russian), status(Language::English));
}

// ---- TableEntryHost ----------------------------------------------------------------------------

CellPos PageGrids::currentCell(KeyTable table) const {
    const Grid* g = grid(table);
    // An unknown table gives {1, 1}.
    return g ? g->current : CellPos{1, 1};
}

void PageGrids::setCurrentCell(KeyTable table, CellPos cell) {
    Grid* g = grid(table);
    // Moving to the cell already current queues nothing and does not tell entry_.
    if (!g || g->current == cell) return;
    g->current = cell;
    updates_.currentCell(shapeOf(table).name, cell);
    // entry_ hears of the move only after the page update is queued.
    entry_.cellChanged(table, cell);
}

std::string PageGrids::cellText(KeyTable table, CellPos cell) const {
    const Grid* g = grid(table);
    // Row 0 and column 0 can be read, so header texts come back too. Any position outside the grid
    // gives "".
    if (!g || cell.row < 0 || cell.row >= static_cast<int>(g->cells.size())) return {};
    const auto& row = g->cells[static_cast<std::size_t>(cell.row)];
    if (cell.column < 0 || cell.column >= static_cast<int>(row.size())) return {};
    return row[static_cast<std::size_t>(cell.column)];
}

void PageGrids::setCellText(KeyTable table, CellPos cell, const std::string& text) {
    Grid* g = grid(table);
    // A position outside the grid is ignored without queuing anything.
    if (!g || cell.row < 0 || cell.row >= static_cast<int>(g->cells.size())) return;
    auto& row = g->cells[static_cast<std::size_t>(cell.row)];
    if (cell.column < 0 || cell.column >= static_cast<int>(row.size())) return;
    row[static_cast<std::size_t>(cell.column)] = text;
    updates_.cell(shapeOf(table).name, cell, text);
}

void PageGrids::focusTable(KeyTable table) {
    if (grid(table)) updates_.focus(shapeOf(table).name);
}

void PageGrids::showMasterKey(const std::string& text) {
    for (const MasterKeyField& field : masterKeyFields())
        if (field.type == owner_.shownType()) updates_.field(field.name, text);
}

void PageGrids::showReaderMessage() {
    owner_.showNotice(windowNotice(WindowMessage::KeyTypeNotSelected));
}

// The page filled from the model again; the tables keep their current cells.
void PageGrids::showModel() {
    const ControllerType type = owner_.shownType();
    // When describePage gives no view, nothing changes.
    if (const auto view = describePage(model_, type, owner_.shownDs1995Form())) {
        for (const PageTable& table : view->tables) {
            Grid* g = grid(table.control);
            if (!g) continue;
            for (std::size_t r = 0; r < table.rows.size(); ++r)
                for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
                    // View row r is grid row r + 1, while view column c stays column c, as in
                    // fill().
                    const CellPos at{static_cast<int>(c), static_cast<int>(r) + 1};
                    // Only cells whose text differs are rewritten, so only real changes are queued
                    // and the current cells stay.
                    if (cellText(g->table, at) != table.rows[r][c].text)
                        setCellText(g->table, at, table.rows[r][c].text);
                }
        }
    }
}

} // namespace okran::web
