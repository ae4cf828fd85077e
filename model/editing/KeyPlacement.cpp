/*
 * Places a key code, received from a Touch Memory or RFID reader, into the model according to the
 * controller type. receivedKey orders the three bytes, and keyReceiver picks the destination (main
 * key table, an extra guard or system key table, or the master key) from the focus state kept in
 * CaptureTargets. placeByType checks for duplicates per type and then stores the key.
 * placeKeyOnPage wraps placeKey for the page: it first reads the view's current cells into the
 * request, then writes the changed cell texts, the new current cell, the master key text and the
 * signal back to the view.
 */
#include "editing/KeyPlacement.h"

#include "DigitCoding.h"

namespace okran {

namespace {

// This decides where the current cell moves once a key has been stored in the table's last
// reachable slot.
enum class AfterLast {
    First,        // the current cell goes back to slot 0
    Stay,         // the current cell stays on the last slot
    ReadingOrder, // the next cell in reading order, from the last one back to the first
};

// How keys are placed into the key table of a type.
struct TablePlacement {
    KeyTable table;
    // The bounds here are slot numbers. For kApartment16, slots 0 to 599 are searched; slot 599 is
    // the only one at or past wrapFrom, so a key stored there sends the current cell back to slot
    // 0. keyCount stops rising at 599.
    int searched;   // slots 0 .. searched - 1 are checked for duplicates and searched for room
    int countLimit; // keyCount rises up to this
    int wrapFrom;   // from this slot on (up to `searched`) the next slot is AfterLast's
    AfterLast afterLast;
};

// Types 0, 1, 8 and 9 share the apartment table; the ZEB-64 search covers the 480 slots of the
// 24C16 layout and one more.
const TablePlacement kApartment16{KeyTable::SGrid1, 600, 599, 599, AfterLast::First};
const TablePlacement kKeyList16{KeyTable::SGrid2, 670, 669, 669, AfterLast::Stay};
const TablePlacement kConcierge{KeyTable::SGrid5, 481, 479, 479, AfterLast::First};
const TablePlacement kDoubleApartment{KeyTable::SGrid4, 1200, 1199, 1199, AfterLast::First};
const TablePlacement kIButton96{KeyTable::SGrid6, 1800, 1799, 1799, AfterLast::First};
const TablePlacement kIButton95{KeyTable::StringGrid2, 400, 399, 399, AfterLast::First};
const TablePlacement kZeb52r{KeyTable::SGrid9, 2400, 2399, 2399, AfterLast::ReadingOrder};
const TablePlacement kKeyList64{KeyTable::SGrid11, 2680, 2679, 2679, AfterLast::Stay};

// Type 5 is the only type whose table depends on the form. Any type not listed gives nullptr, and
// callers then place nothing.
const TablePlacement* tablePlacement(ControllerType type, bool ds1995Form) {
    switch (type) {
    case 0:
    case 1:
    case 8:
    case 9:
        return &kApartment16;
    case 2:
        return &kKeyList16;
    case 3:
        return &kConcierge;
    case 4:
        return &kDoubleApartment;
    case 5:
        return ds1995Form ? &kIButton95 : &kIButton96;
    case 6:
        return &kZeb52r;
    case 7:
        return &kKeyList64;
    default:
        return nullptr;
    }
}

std::optional<KeyPlace> findKey(const KeyCode* slots, int count, KeyPlace::Store store,
                                const KeyCode& key) {
    // Returns the first slot holding an equal key among the first `count`, tagged with which store
    // it came from.
    for (int i = 0; i < count; ++i)
        if (slots[i] == key) return KeyPlace{store, i};
    return std::nullopt;
}

std::optional<KeyPlace> findInKeys(const ControllerModel& model, int count, const KeyCode& key) {
    return findKey(model.keys, count, KeyPlace::Store::Keys, key);
}

std::optional<KeyPlace> findInExtraKeys(const ControllerModel& model, int count,
                                        const KeyCode& key) {
    return findKey(model.extraKeys, count, KeyPlace::Store::ExtraKeys, key);
}

void countKey(ControllerModel& model, int limit) {
    // keyCount saturates at the limit: with a limit of 599 and a count of 599, storing another key
    // leaves it at 599.
    if (model.keyCount < limit) ++model.keyCount;
}

CellPos firstCell(KeyTable table) {
    // When slot 0 has no cell, this falls back to a default-constructed CellPos.
    return cellOfSlot(table, 0).value_or(CellPos{});
}

// The cell the current cell goes to after a key was stored in `cell` (slot `slot`).
CellPos nextCell(const TablePlacement& p, CellPos cell, int slot) {
    // For reading-order tables the slot bounds are ignored: the cell after `cell` is taken, and
    // past the last key cell the first cell is used.
    if (p.afterLast == AfterLast::ReadingOrder)
        return nextKeyCell(p.table, cell).value_or(firstCell(p.table));
    // Example: in kKeyList16, slot 669 lies in [669, 670), so the current cell stays put; in
    // kApartment16, slot 599 goes back to the first cell. Any lower slot moves to the cell of the
    // next slot.
    if (slot >= p.wrapFrom && slot < p.searched)
        return p.afterLast == AfterLast::Stay ? cell : firstCell(p.table);
    return cellOfSlot(p.table, slot + 1).value_or(firstCell(p.table));
}

void store(ControllerModel& model, const TablePlacement& p, const KeyCode& key, int slot,
           CellPos cell, PlacementResult& result) {
    // This is called only for a slot found empty, so each call adds one stored key to the count,
    // up to the limit.
    model.keys[slot] = key;
    countKey(model, p.countLimit);
    result.changedCells.push_back(cell);
    result.currentCell = nextCell(p, cell, slot);
}

// Steps 4 to 7 of a placement into the key table: the selected cell when its slot is free,
// else the first free slot (ZEB-52R: the next free cell in reading order).
void placeInTable(ControllerModel& model, const TablePlacement& p, const KeyCode& key, CellPos cell,
                  bool setsModified, PlacementResult& result) {
    result.table = p.table;
    // The table is recorded first, so even a miss tells the caller which table was meant.
    const std::optional<int> slot = keySlotOf(p.table, cell);
    if (!slot) {
        // A cell that maps to no key slot changes nothing, not even the modified flag.
        result.miss = PlacementMiss::NotAKeyCell;
        return;
    }
    if (setsModified) result.modified = true;

    // The selected cell wins when its slot is free; the Ok signal tells the key went exactly where
    // the user pointed.
    if (model.keys[*slot].isEmpty()) {
        store(model, p, key, *slot, cell, result);
        result.signal = PlacementSignal::Ok;
        return;
    }

    if (p.afterLast == AfterLast::ReadingOrder) {
        // The scan runs forward from the selected cell to the last key cell and does not wrap to
        // the start. Each cell from nextKeyCell is assumed to have a slot, since the result is
        // dereferenced unchecked.
        for (std::optional<CellPos> at = cell; at; at = nextKeyCell(p.table, *at)) {
            const int s = *keySlotOf(p.table, *at);
            if (model.keys[s].isEmpty()) {
                store(model, p, key, s, *at, result);
                result.signal = PlacementSignal::Ok;
                return;
            }
        }
        // Even with no free cell, the current cell still advances, so the next attempt starts
        // further on.
        result.currentCell = nextCell(p, cell, *slot);
        result.miss = PlacementMiss::NoFreeSlot;
        return;
    }

    // The first empty slot in 0 to searched-1 takes the key. The Beep signal, rather than Ok,
    // marks that it went somewhere other than the selected cell.
    for (int j = 0; j < p.searched; ++j) {
        if (!model.keys[j].isEmpty()) continue;
        const std::optional<CellPos> at = cellOfSlot(p.table, j);
        // An empty slot that has no cell ends the search, and the placement then reports
        // NoFreeSlot.
        if (!at) break;
        store(model, p, key, j, *at, result);
        result.signal = PlacementSignal::Beep;
        return;
    }
    result.miss = PlacementMiss::NoFreeSlot;
}

// Guard and system keys: the current row of the table takes the key, whatever it held, and
// the current cell goes one row down, from the last row back to the first.
void placeInExtraTable(ControllerModel& model, KeyTable table, const KeyCode& key, CellPos cell,
                       PlacementResult& result) {
    result.table = table;
    // Rows are 1-based, and row r holds extraKeys[r - 1]. The key overwrites that row without any
    // duplicate check of its own.
    const int rows = shapeOf(table).rows;
    if (cell.row < 1 || cell.row > rows) {
        result.miss = PlacementMiss::NotAKeyCell;
        return;
    }
    model.extraKeys[cell.row - 1] = key;
    result.changedCells.push_back({1, cell.row});
    // Example: with 7 rows, a key stored in row 7 moves the current cell to row 1, and one stored
    // in row 3 moves it to row 4.
    result.currentCell = CellPos{1, cell.row == rows ? 1 : cell.row + 1};
    result.signal = PlacementSignal::Beep;
}

// Only the first five extra keys are checked for system-key duplicates.
constexpr int kSystemKeys = 5;

// Types 6 and 9: system keys refuse a key that is already one of them.
void placeSystemKey(ControllerModel& model, KeyTable table, const KeyCode& key, CellPos cell,
                    PlacementResult& result) {
    // A duplicate is refused before any write, and storedAt points the caller at the existing
    // copy.
    if (const auto place = findInExtraKeys(model, kSystemKeys, key)) {
        result.signal = PlacementSignal::Error;
        result.miss = PlacementMiss::Duplicate;
        result.storedAt = place;
        return;
    }
    placeInExtraTable(model, table, key, cell, result);
}

void placeMasterKey(ControllerModel& model, const KeyCode& key, PlacementResult& result) {
    // This overwrites any previous master key. No table changes, so result.table stays empty and
    // the view only updates the master key text.
    model.masterKey = key;
    result.masterKey = true;
    result.signal = PlacementSignal::Beep;
}

// A refusal changes nothing in the model and leaves modified false.
PlacementResult refused(const KeyPlace& storedAt) {
    PlacementResult result;
    result.signal = PlacementSignal::Error;
    result.miss = PlacementMiss::Duplicate;
    result.storedAt = storedAt;
    return result;
}

// Unlike refused, this carries no signal and only the NoReceiver miss.
PlacementResult notPlaced() {
    PlacementResult result;
    result.miss = PlacementMiss::NoReceiver;
    return result;
}

} // namespace

KeyCode receivedKey(KeyByteOrder order, const std::array<std::uint8_t, 3>& r) {
    // Touch Memory bytes are passed in received order, and any other order reverses them: {a, b,
    // c} becomes fromMemory(c, b, a).
    if (order == KeyByteOrder::TouchMemory) return KeyCode::fromMemory(r[0], r[1], r[2]);
    return KeyCode::fromMemory(r[2], r[1], r[0]);
}

void CaptureTargets::focusEntered(CaptureControl control) {
    // Each page keeps one small number saying which control last had the focus, and keyReceiver
    // reads it to choose the destination. sheets2And7 is shared by types 2 and 6, where the value
    // 2 means the master key for type 2 but the system key table for type 6.
    switch (control) {
    case CaptureControl::SGrid1:
        sheet1 = 1;
        break;
    case CaptureControl::StringGrid1:
        sheet1 = 2;
        break;
    case CaptureControl::SGrid2:
        sheets2And7 = 0;
        break;
    case CaptureControl::SGrid9:
        sheets2And7 = 1;
        break;
    case CaptureControl::Edit2:
    case CaptureControl::SGrid10:
        sheets2And7 = 2;
        break;
    case CaptureControl::SGrid3:
        sheets2And7 = 3;
        break;
    case CaptureControl::SGrid5:
        sheet3 = 0;
        break;
    case CaptureControl::Edit3:
        sheet3 = 1;
        break;
    case CaptureControl::SGrid11:
        sheet8 = 0;
        break;
    case CaptureControl::Edit4:
        sheet8 = 2;
        break;
    case CaptureControl::SGrid12:
        sheet8 = 3;
        break;
    }
}

void CaptureTargets::tableEntered(KeyTable table, bool chosenByUser) {
    // The tables whose focus chooses where the next key goes.
    static const std::pair<KeyTable, CaptureControl> capturing[] = {
        {KeyTable::SGrid1, CaptureControl::SGrid1},
        {KeyTable::StringGrid1, CaptureControl::StringGrid1},
        {KeyTable::SGrid2, CaptureControl::SGrid2},
        {KeyTable::SGrid3, CaptureControl::SGrid3},
        {KeyTable::SGrid9, CaptureControl::SGrid9},
        {KeyTable::SGrid10, CaptureControl::SGrid10},
        {KeyTable::SGrid5, CaptureControl::SGrid5},
        {KeyTable::SGrid11, CaptureControl::SGrid11},
        {KeyTable::SGrid12, CaptureControl::SGrid12},
    };
    // Tables that store into the main keys always capture the focus. Extra-key tables capture it
    // only when the user chose them, so a programmatic focus change does not redirect incoming
    // keys.
    const bool keyTable = shapeOf(table).store == SlotStore::Keys;
    for (const auto& [candidate, control] : capturing)
        if (candidate == table && (keyTable || chosenByUser)) focusEntered(control);
}

const std::vector<MasterKeyField>& masterKeyFields() {
    // The numbers 2, 3 and 7 match the types whose receivers can be the master key in keyReceiver.
    static const std::vector<MasterKeyField> fields{
        {"Edit2", CaptureControl::Edit2, 2},
        {"Edit3", CaptureControl::Edit3, 3},
        {"Edit4", CaptureControl::Edit4, 7},
    };
    return fields;
}

void CaptureTargets::startAtKeyTable(ControllerType type) {
    // This resets the capture target to the main key table for each type that has a choice. Types
    // 4 and 5 keep no target, since keyReceiver always sends their keys to their key table.
    switch (type) {
    case 0:
    case 1:
    case 8:
    case 9:
        focusEntered(CaptureControl::SGrid1);
        break;
    case 2:
        focusEntered(CaptureControl::SGrid2);
        break;
    case 3:
        focusEntered(CaptureControl::SGrid5);
        break;
    case 6:
        focusEntered(CaptureControl::SGrid9);
        break;
    case 7:
        focusEntered(CaptureControl::SGrid11);
        break;
    default:
        break; // the other types place every key into their key table
    }
}

KeyReceiver keyReceiver(ControllerType type, bool ds1995Form, const CaptureTargets& targets) {
    const TablePlacement* p = tablePlacement(type, ds1995Form);
    // An unknown type gives an empty receiver: no table and no master key.
    if (!p) return {};
    const auto table = [](KeyTable t) { return KeyReceiver{t, false}; };
    const KeyReceiver masterKey{std::nullopt, true};
    switch (type) {
    case 2:
    case 7: {
        // Type 2 reads the shared sheets2And7 value and type 7 reads sheet8. A target of 1, or one
        // never set, gives no receiver.
        const std::uint8_t target = type == 2 ? targets.sheets2And7 : targets.sheet8;
        if (target == 0) return table(p->table);
        if (target == 2) return masterKey;
        if (target == 3) return table(*extraKeyTable(type));
        return {};
    }
    case 3:
        if (targets.sheet3 == 0) return table(p->table);
        if (targets.sheet3 == 1) return masterKey;
        return {};
    case 6:
        // For type 6 the value 1 means the main table (SGrid9) and 2 means the system keys
        // (SGrid10); SGrid10 and Edit2 both set 2.
        if (targets.sheets2And7 == 1) return table(p->table);
        if (targets.sheets2And7 == 2) return table(KeyTable::SGrid10);
        return {};
    case 9:
        if (targets.sheet1 == 1) return table(p->table);
        if (targets.sheet1 == 2) return table(KeyTable::StringGrid1);
        return {};
    default:
        // Types 0, 1, 4, 5 and 8 always receive into their key table, whatever the focus.
        return table(p->table);
    }
}

std::optional<KeyTable> placementTable(ControllerType type, bool ds1995Form) {
    const TablePlacement* p = tablePlacement(type, ds1995Form);
    if (!p) return std::nullopt;
    return p->table;
}

std::optional<KeyTable> extraKeyTable(ControllerType type) {
    switch (type) {
    case 2:
        return KeyTable::SGrid3;
    case 6:
        return KeyTable::SGrid10;
    case 7:
        return KeyTable::SGrid12;
    case 9:
        return KeyTable::StringGrid1;
    default:
        return std::nullopt;
    }
}

PlacementResult placeKeyOnPage(ControllerModel& model, PlacementRequest request,
                               PlacementView& view) {
    // The current cells are read from the view before placing, because placeKey works only on the
    // cells carried in the request.
    if (const auto table = placementTable(request.type, request.ds1995Form))
        request.tableCell = view.currentCell(*table);
    if (const auto table = extraKeyTable(request.type))
        request.extraCell = view.currentCell(*table);

    const PlacementResult result = placeKey(model, request);
    if (result.modified) view.markModified();
    if (result.table) {
        const KeyTableShape& shape = shapeOf(*result.table);
        for (const CellPos& cell : result.changedCells) {
            // The slot is recovered from each changed cell, and the text is read back from keys or
            // extraKeys according to the table's store. This relies on every changed cell having a
            // slot.
            const int slot = *keySlotOf(*result.table, cell);
            view.setCellText(*result.table, cell,
                             formatKeyText(shape.store == SlotStore::Keys ? model.keys[slot]
                                                                          : model.extraKeys[slot]));
        }
        // The view is updated in a fixed order: modified flag, cell texts, current cell, master
        // key text, then the signal.
        if (result.currentCell) view.setCurrentCell(*result.table, *result.currentCell);
    }
    if (result.masterKey) view.showMasterKey(formatKeyText(model.masterKey));
    if (result.signal != PlacementSignal::None) view.giveSignal(result.signal);
    return result;
}

namespace {

PlacementResult placeByType(ControllerModel& model, const PlacementRequest& request) {
    const TablePlacement* p = tablePlacement(request.type, request.ds1995Form);
    // Without a placement for the type, an empty result is returned and the model is untouched.
    if (!p) return {};
    const KeyCode key = receivedKey(request.order, request.received);
    const KeyReceiver receiver = keyReceiver(request.type, request.ds1995Form, request.targets);
    PlacementResult result;

    switch (request.type) {
    case 2:
    case 7: {
        // Types 2 and 7 refuse a key held anywhere: in the searched key slots, in the first 7
        // (type 2) or 28 (type 7) guard keys, or as the master key.
        const int guardKeys = request.type == 2 ? 7 : 28;
        std::optional<KeyPlace> held = findInKeys(model, p->searched, key);
        if (!held) held = findInExtraKeys(model, guardKeys, key);
        if (!held && model.masterKey == key) held = KeyPlace{KeyPlace::Store::MasterKey, 0};
        if (held) return refused(*held);
        // Here modified is set before placing, so it stays true even when the cell is no key cell
        // or no slot is free.
        result.modified = true;
        if (receiver.masterKey)
            placeMasterKey(model, key, result);
        else if (receiver.table == p->table)
            placeInTable(model, *p, key, request.tableCell, false, result);
        else if (receiver.table)
            placeInExtraTable(model, *receiver.table, key, request.extraCell, result);
        else
            result.miss = PlacementMiss::NoReceiver;
        return result;
    }
    case 3:
        // Type 3 checks only the key table for duplicates. A table receiver always uses the type's
        // own table, and with neither receiver nothing is stored.
        if (const auto held = findInKeys(model, p->searched, key)) return refused(*held);
        result.modified = true;
        if (receiver.table)
            placeInTable(model, *p, key, request.tableCell, false, result);
        else if (receiver.masterKey)
            placeMasterKey(model, key, result);
        return result;
    case 6:
        // Type 6 marks the result modified even when the key is then refused or has no receiver.
        result.modified = true;
        if (receiver.table == p->table) {
            // For type 6, main-table keys are checked only against the key table, and system keys
            // only against the first five extra keys, inside placeSystemKey.
            if (const auto held = findInKeys(model, p->searched, key)) {
                result.signal = PlacementSignal::Error;
                result.miss = PlacementMiss::Duplicate;
                result.storedAt = held;
                return result;
            }
            placeInTable(model, *p, key, request.tableCell, false, result);
        } else if (receiver.table) {
            placeSystemKey(model, *receiver.table, key, request.extraCell, result);
        } else {
            result.miss = PlacementMiss::NoReceiver;
        }
        return result;
    case 9:
        // Type 9 checks the key table before choosing a receiver, so a key already in it is
        // refused even when the system keys have the focus.
        if (const auto held = findInKeys(model, p->searched, key)) return refused(*held);
        if (receiver.table == p->table)
            placeInTable(model, *p, key, request.tableCell, true, result);
        else if (receiver.table)
            placeSystemKey(model, *receiver.table, key, request.extraCell, result);
        else
            return notPlaced();
        return result;
    default:
        if (const auto held = findInKeys(model, p->searched, key)) return refused(*held);
        // Types 0, 1, 4, 5 and 8 pass setsModified as true, so modified is set only once the
        // selected cell proves to be a key cell.
        placeInTable(model, *p, key, request.tableCell, true, result);
        return result;
    }
}

} // namespace

PlacementResult placeKey(ControllerModel& model, const PlacementRequest& request) {
    PlacementResult result = placeByType(model, request);
    // A stored key is a change the user would lose by closing, whichever table took it (the
    // system keys of type 9 once went unmarked and were lost on Exit without a question).
    if (!result.changedCells.empty() || result.masterKey) result.modified = true;
    return result;
}

} // namespace okran
