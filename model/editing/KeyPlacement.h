#pragma once
// Where a typed or captured key goes in the model of the selected controller type: the
// selected key cell, the first free slot when that one is taken, the master key, a guard key
// or a system key, depending on which table or field of the page last had the focus. A key
// that is already stored is refused.

#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "editing/KeyTables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace okran {

// The reader kind decides the byte order: a Touch Memory reader sends the key number least
// significant byte first, an RFID reader most significant byte first. A typed key arrives as
// r0 = the least significant byte of the typed number.
enum class KeyByteOrder { TouchMemory, Rfid };

// r0 r1 r2 as received, as the key slot holds them in chip memory.
KeyCode receivedKey(KeyByteOrder order, const std::array<std::uint8_t, 3>& received);

// The controls whose focus chooses where the next key goes.
enum class CaptureControl {
    SGrid1,
    StringGrid1,
    SGrid2,
    Edit2,
    SGrid3,
    SGrid9,
    SGrid10,
    SGrid5,
    Edit3,
    SGrid11,
    Edit4,
    SGrid12,
};

// One byte a page, set when a table or master-key field of the page receives the focus and
// never reset. TabSheet2 and TabSheet7 share one byte.
struct CaptureTargets {
    std::uint8_t sheet1 = 0;      // 1 SGrid1, 2 StringGrid1
    std::uint8_t sheets2And7 = 0; // 0 SGrid2, 1 SGrid9, 2 Edit2 or SGrid10, 3 SGrid3
    std::uint8_t sheet3 = 0;      // 0 SGrid5, 1 Edit3
    std::uint8_t sheet8 = 0;      // 0 SGrid11, 2 Edit4, 3 SGrid12

    void focusEntered(CaptureControl control);
    // A table of the page took the focus: a key table receives the next key from then on, a
    // guard or system key table only when the user chose it (a click, Tab), never when the
    // page put the focus there. Tables whose focus chooses nothing are passed over.
    void tableEntered(KeyTable table, bool chosenByUser);
    // A page of `type` was filled with a fresh model: the next key goes to its key table again,
    // whichever field the user chose for the model before.
    void startAtKeyTable(ControllerType type);
};

// The master-key fields of the pages, which take a presented key once the user chose them.
struct MasterKeyField {
    const char* name; // "Edit2"
    CaptureControl control;
    ControllerType type;
};
const std::vector<MasterKeyField>& masterKeyFields();

// What receives the next key of a type: a table (the key table, or its guard or system key
// table), the master key, or nothing (the key is then not placed).
struct KeyReceiver {
    std::optional<KeyTable> table;
    bool masterKey = false;

    bool none() const { return !table && !masterKey; }
};
KeyReceiver keyReceiver(ControllerType type, bool ds1995Form, const CaptureTargets& targets);

enum class PlacementSignal {
    None,
    Ok,    // stored in the selected cell
    Error, // refused: the key is already stored
    Beep,  // stored elsewhere: another slot, the master key, a guard or a system key
};

struct PlacementRequest {
    ControllerType type = kNoType;
    bool ds1995Form = false; // type 5 read from a DS1995: the StringGrid2 form
    KeyByteOrder order = KeyByteOrder::TouchMemory;
    std::array<std::uint8_t, 3> received{}; // r0 r1 r2
    CaptureTargets targets;
    CellPos tableCell; // current cell of the type's key table
    CellPos extraCell; // current cell of its guard or system key table
};

// Why a key was not stored.
enum class PlacementMiss {
    None,
    Duplicate,   // already stored: `storedAt` says where
    NoReceiver,  // the page's choice of receiver places nothing for this type
    NotAKeyCell, // the current cell is a code or label cell, or outside the table
    NoFreeSlot,  // the selected slot is taken and no free one was found
};

// A place a key is stored in: a key slot (keys[index]), an extra key (guard or system key,
// extraKeys[index]) or the master key.
struct KeyPlace {
    enum class Store { Keys, ExtraKeys, MasterKey } store = Store::Keys;
    int index = 0;

    bool operator==(const KeyPlace& o) const { return store == o.store && index == o.index; }
};

struct PlacementResult {
    PlacementSignal signal = PlacementSignal::None;
    PlacementMiss miss = PlacementMiss::None;
    std::optional<KeyPlace> storedAt;   // Duplicate: where the key already is
    bool modified = false;              // the unsaved-changes flag is to be set
    std::optional<KeyTable> table;      // the table whose cells changed or whose cell moves
    bool masterKey = false;             // masterKey changed: its field shows the new key
    std::vector<CellPos> changedCells;  // cells of `table` to show from the model again
    std::optional<CellPos> currentCell; // where the current cell of `table` goes
};

// The key table that receives keys for a type (SGrid1, SGrid2 ...).
std::optional<KeyTable> placementTable(ControllerType type, bool ds1995Form);
// Its guard or system key table (SGrid3, SGrid12, SGrid10, StringGrid1), if it has one.
std::optional<KeyTable> extraKeyTable(ControllerType type);

// Places one key into `model` for the request's type. keyCount rises with every key stored
// in a key table, up to the type's limit.
PlacementResult placeKey(ControllerModel& model, const PlacementRequest& request);

// The page a placement shows itself on.
class PlacementView {
public:
    virtual ~PlacementView() = default;
    virtual CellPos currentCell(KeyTable table) const = 0;
    virtual void setCurrentCell(KeyTable table, CellPos cell) = 0;
    virtual void setCellText(KeyTable table, CellPos cell, const std::string& text) = 0;
    virtual void showMasterKey(const std::string& text) = 0;
    virtual void markModified() = 0;
    virtual void giveSignal(PlacementSignal signal) = 0;
};

// PlaceKey: takes the current cells of the type's tables from `view`, places the key, and
// shows the outcome: the changed cells and the master key from the model, then the current
// cell's move, then the signal.
PlacementResult placeKeyOnPage(ControllerModel& model, PlacementRequest request,
                               PlacementView& view);

} // namespace okran
