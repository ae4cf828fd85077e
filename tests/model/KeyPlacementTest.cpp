// Key placement: which slot a typed or captured key goes to for each type and focused table,
// the byte order of the two readers, refusals, the first free slot and where the current cell
// goes next.
#include "editing/KeyPlacement.h"

#include "DigitCoding.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>

namespace okran {
namespace {

// Differs from the received key in both byte orders. It occupies master and extra slots so that
// storing over them shows up as a change.
constexpr KeyCode kOther = KeyCode::fromMemory(0x11, 0x22, 0x33);

// Program start model with every individual code set to the empty word; each placement case starts
// from it.
ControllerModel emptyModel() {
    ControllerModel model = programStartModel();
    for (auto& code : model.individualCodes)
        code = kEmptyDigitWord;
    return model;
}

// Fills slots from..to inclusive with a key per slot built from the index's low and high byte plus
// 0x77. The received key ends in 01 or 3C, never 77, so no filler ever equals it.
void fill(ControllerModel& m, int from, int to) {
    for (int i = from; i <= to; ++i)
        m.keys[i] = KeyCode::fromMemory(static_cast<std::uint8_t>(i),
                                        static_cast<std::uint8_t>(i >> 8), 0x77);
}

// Sets the four focus bytes. The default-built value kAtStart stands for no table having had the
// focus on any page.
CaptureTargets targets(std::uint8_t sheet1, std::uint8_t sheets2And7, std::uint8_t sheet3,
                       std::uint8_t sheet8) {
    CaptureTargets t;
    t.sheet1 = sheet1;
    t.sheets2And7 = sheets2And7;
    t.sheet3 = sheet3;
    t.sheet8 = sheet8;
    return t;
}

// Where a case expects the key to land: nowhere, a keys slot, an extraKeys slot, or the master
// key.
enum class Into { Nothing, Slot, Extra, Master };

// One parameterised case: the request inputs, a prepare step run on the empty model, and the
// expected outcome.
struct PlacementCase {
    const char* name;
    ControllerType type;
    bool ds1995;
    KeyByteOrder order;
    CaptureTargets targets;
    // Column and row of the selected table cell. Row 1 with the first key column is slot 0.
    CellPos tableCell;
    // Selected cell of the system or guard key table. Its row picks the extraKeys index, so row 1
    // is index 0.
    CellPos extraCell;
    std::function<void(ControllerModel&)> prepare;
    // expected
    PlacementSignal signal;
    // Expected modified flag. Several cases expect it true even though nothing is stored.
    bool modified;
    Into into;
    // Receiving slot in keys or extraKeys; unused for Nothing and Master.
    int index;
    // Where the current cell moves next; empty when it is not moved.
    std::optional<CellPos> current;
    // Expected keyCount afterwards. Only Slot cases count a key, and a count of 599 stays at 599.
    int keyCountAfter;
};

// The received bytes of every case; Touch Memory stores them as they come, RFID reversed.
constexpr std::array<std::uint8_t, 3> kReceived{0x3C, 0x7A, 0x01};
constexpr KeyCode kAsTouchMemory = KeyCode::fromMemory(0x3C, 0x7A, 0x01);
// Because the two orders give different keys, a stored Touch Memory key does not block the same
// bytes read by RFID.
constexpr KeyCode kAsRfid = KeyCode::fromMemory(0x01, 0x7A, 0x3C);

// Prepare step that leaves the empty model as it is.
const auto kNone = [](ControllerModel&) {};
const KeyByteOrder TM = KeyByteOrder::TouchMemory;
const KeyByteOrder RF = KeyByteOrder::Rfid;
const CaptureTargets kAtStart{};

// For types 0, 1, 4, 5 and 8 the key columns are 2..7, six to a row, so slot = (row-1)*6 +
// column-2. For example {7,100} gives 99*6+5 = 599 and {4,250} gives 249*6+2 = 1496. Type 5's
// DS1995 form has four per row in columns 2..5, so {5,2} gives 4+3 = 7. Type 2 and type 7 use
// columns 1..5, so {5,134} gives 669. Type 3 uses 30 columns, so {1,17} gives 480.
const PlacementCase kCases[] = {
    // Apartment tables: the selected cell, then the next slot.
    {"type 0 selected empty cell, Touch Memory",
     0,
     false,
     TM,
     kAtStart,
     {2, 1},
     {},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     0,
     CellPos{3, 1},
     1},
    {"type 0 selected empty cell, RFID",
     0,
     false,
     RF,
     kAtStart,
     {2, 1},
     {},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     0,
     CellPos{3, 1},
     1},
    {"type 1 last key of a row goes on to the next row",
     1,
     false,
     TM,
     kAtStart,
     {7, 4},
     {},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     23,
     CellPos{2, 5},
     1},
    {"type 8 taken cell: first free slot, beep",
     8,
     false,
     TM,
     kAtStart,
     {3, 2},
     {},
     [](ControllerModel& m) {
         // Slots 0..4 and 7 are taken. The selected {3,2} is slot 7, so the key goes to the first
         // free slot, 5 (row 1, column 7), and the current cell moves on to {2,2}.
         fill(m, 0, 4);
         fill(m, 7, 7);
     },
     PlacementSignal::Beep,
     true,
     Into::Slot,
     5,
     CellPos{2, 2},
     1},
    {"type 0 last slot wraps to the first cell",
     0,
     false,
     TM,
     kAtStart,
     {7, 100},
     {},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     599,
     CellPos{2, 1},
     1},
    {"type 0 keyCount stops at its limit",
     0,
     false,
     TM,
     kAtStart,
     {2, 1},
     {},
     [](ControllerModel& m) { m.keyCount = 599; },
     PlacementSignal::Ok,
     true,
     Into::Slot,
     0,
     CellPos{3, 1},
     599},
    {"type 0 code column drops the key",
     0,
     false,
     TM,
     kAtStart,
     {1, 5},
     {},
     kNone,
     PlacementSignal::None,
     false,
     Into::Nothing,
     0,
     std::nullopt,
     0},
    {"type 0 full table drops the key",
     0,
     false,
     TM,
     kAtStart,
     {2, 1},
     {},
     [](ControllerModel& m) { fill(m, 0, 599); },
     PlacementSignal::None,
     true,
     Into::Nothing,
     0,
     std::nullopt,
     0},
    {"type 0 duplicate refused",
     0,
     false,
     TM,
     kAtStart,
     {2, 1},
     {},
     [](ControllerModel& m) { m.keys[321] = kAsTouchMemory; },
     PlacementSignal::Error,
     false,
     Into::Nothing,
     0,
     std::nullopt,
     0},
    {"type 0 the RFID reading of a stored key is another key",
     0,
     false,
     RF,
     kAtStart,
     {2, 1},
     {},
     [](ControllerModel& m) { m.keys[321] = kAsTouchMemory; },
     PlacementSignal::Ok,
     true,
     Into::Slot,
     0,
     CellPos{3, 1},
     1},
    {"type 4 last slot wraps",
     4,
     false,
     TM,
     kAtStart,
     {7, 200},
     {},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     1199,
     CellPos{2, 1},
     1},
    {"type 4 duplicate in the upper half refused",
     4,
     false,
     TM,
     kAtStart,
     {2, 1},
     {},
     [](ControllerModel& m) { m.keys[1100] = kAsTouchMemory; },
     PlacementSignal::Error,
     false,
     Into::Nothing,
     0,
     std::nullopt,
     0},
    {"type 5 row past the codes",
     5,
     false,
     TM,
     kAtStart,
     {4, 250},
     {},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     1496,
     CellPos{5, 250},
     1},
    {"type 5 last slot wraps",
     5,
     false,
     TM,
     kAtStart,
     {7, 300},
     {},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     1799,
     CellPos{2, 1},
     1},
    {"type 5 DS1995 form: four keys a row",
     5,
     true,
     TM,
     kAtStart,
     {5, 2},
     {},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     7,
     CellPos{2, 3},
     1},
    {"type 5 DS1995 form: last slot wraps",
     5,
     true,
     TM,
     kAtStart,
     {5, 100},
     {},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     399,
     CellPos{2, 1},
     1},
    {"type 5 DS1995 form: taken cell, first free slot",
     5,
     true,
     TM,
     kAtStart,
     {2, 1},
     {},
     [](ControllerModel& m) { fill(m, 0, 9); },
     PlacementSignal::Beep,
     true,
     Into::Slot,
     10,
     CellPos{5, 3},
     1},
    {"type 5 DS1995 form: keys past 400 are not searched",
     5,
     true,
     TM,
     kAtStart,
     {2, 1},
     {},
     [](ControllerModel& m) {
         // All 400 slots of the DS1995 form are full, and slot 500 beyond them holds the same key.
         // No Error comes, since only the first 400 are checked, and with no free slot the key is
         // dropped.
         fill(m, 0, 399);
         m.keys[500] = kAsTouchMemory;
     },
     PlacementSignal::None,
     true,
     Into::Nothing,
     0,
     std::nullopt,
     0},

    // Type 9: the table, the system keys, or nothing before a table had the focus.
    {"type 9 before a table had the focus",
     9,
     false,
     TM,
     kAtStart,
     {2, 1},
     {1, 1},
     kNone,
     PlacementSignal::None,
     false,
     Into::Nothing,
     0,
     std::nullopt,
     0},
    {"type 9 table",
     9,
     false,
     TM,
     targets(1, 0, 0, 0),
     {2, 1},
     {1, 1},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     0,
     CellPos{3, 1},
     1},
    {"type 9 system key of the current row, not counted, modified",
     9,
     false,
     TM,
     targets(2, 0, 0, 0),
     {2, 1},
     {1, 3},
     kNone,
     PlacementSignal::Beep,
     true,
     Into::Extra,
     2,
     CellPos{1, 4},
     0},
    {"type 9 system key row 5 goes back to row 1",
     9,
     false,
     TM,
     targets(2, 0, 0, 0),
     {2, 1},
     {1, 5},
     [](ControllerModel& m) { m.extraKeys[4] = kOther; },
     PlacementSignal::Beep,
     true,
     Into::Extra,
     4,
     CellPos{1, 1},
     0},
    {"type 9 system key equal to another system key",
     9,
     false,
     TM,
     targets(2, 0, 0, 0),
     {2, 1},
     {1, 1},
     [](ControllerModel& m) { m.extraKeys[3] = kAsTouchMemory; },
     PlacementSignal::Error,
     false,
     Into::Nothing,
     0,
     std::nullopt,
     0},
    {"type 9 system key equal to an apartment key",
     9,
     false,
     TM,
     targets(2, 0, 0, 0),
     {2, 1},
     {1, 1},
     [](ControllerModel& m) { m.keys[5] = kAsTouchMemory; },
     PlacementSignal::Error,
     false,
     Into::Nothing,
     0,
     std::nullopt,
     0},

    // Key lists with master and guard keys.
    {"type 2 table",
     2,
     false,
     TM,
     kAtStart,
     {5, 1},
     {1, 1},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     4,
     CellPos{1, 2},
     1},
    {"type 2 last slot stays",
     2,
     false,
     TM,
     kAtStart,
     {5, 134},
     {1, 1},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     669,
     CellPos{5, 134},
     1},
    {"type 2 taken cell, first free slot",
     2,
     false,
     TM,
     kAtStart,
     {1, 1},
     {1, 1},
     [](ControllerModel& m) { fill(m, 0, 6); },
     PlacementSignal::Beep,
     true,
     Into::Slot,
     7,
     CellPos{4, 2},
     1},
    {"type 2 master key",
     2,
     false,
     TM,
     targets(0, 2, 0, 0),
     {1, 1},
     {1, 1},
     [](ControllerModel& m) { m.masterKey = kOther; },
     PlacementSignal::Beep,
     true,
     Into::Master,
     0,
     std::nullopt,
     0},
    {"type 2 guard key of the last row, back to row 1",
     2,
     false,
     TM,
     targets(0, 3, 0, 0),
     {1, 1},
     {1, 7},
     [](ControllerModel& m) { m.extraKeys[6] = kOther; },
     PlacementSignal::Beep,
     true,
     Into::Extra,
     6,
     CellPos{1, 1},
     0},
    {"type 2 key equal to the master key",
     2,
     false,
     TM,
     targets(0, 3, 0, 0),
     {1, 1},
     {1, 2},
     [](ControllerModel& m) { m.masterKey = kAsTouchMemory; },
     PlacementSignal::Error,
     false,
     Into::Nothing,
     0,
     std::nullopt,
     0},
    {"type 2 key equal to a guard key",
     2,
     false,
     TM,
     kAtStart,
     {1, 1},
     {1, 2},
     [](ControllerModel& m) { m.extraKeys[6] = kAsTouchMemory; },
     PlacementSignal::Error,
     false,
     Into::Nothing,
     0,
     std::nullopt,
     0},
    {"type 2 while the ZEB-52R table had the focus",
     2,
     false,
     TM,
     targets(0, 1, 0, 0),
     {1, 1},
     {1, 1},
     kNone,
     PlacementSignal::None,
     true,
     Into::Nothing,
     0,
     std::nullopt,
     0},
    {"type 7 guard key row 28",
     7,
     false,
     RF,
     targets(0, 0, 0, 3),
     {1, 1},
     {1, 28},
     kNone,
     PlacementSignal::Beep,
     true,
     Into::Extra,
     27,
     CellPos{1, 1},
     0},
    {"type 7 last slot stays",
     7,
     false,
     TM,
     kAtStart,
     {5, 536},
     {1, 1},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     2679,
     CellPos{5, 536},
     1},
    {"type 7 master key",
     7,
     false,
     RF,
     targets(0, 0, 0, 2),
     {1, 1},
     {1, 1},
     kNone,
     PlacementSignal::Beep,
     true,
     Into::Master,
     0,
     std::nullopt,
     0},
    {"type 7 guard key 28 is checked",
     7,
     false,
     TM,
     kAtStart,
     {1, 1},
     {1, 1},
     [](ControllerModel& m) { m.extraKeys[27] = kAsTouchMemory; },
     PlacementSignal::Error,
     false,
     Into::Nothing,
     0,
     std::nullopt,
     0},

    // ZEB-64: 481 slots searched, master key, no guard keys.
    {"type 3 slot 479 goes back to slot 0",
     3,
     false,
     TM,
     kAtStart,
     {30, 16},
     {},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     479,
     CellPos{1, 1},
     1},
    {"type 3 slot 480 goes back to slot 0",
     3,
     false,
     TM,
     kAtStart,
     {1, 17},
     {},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     480,
     CellPos{1, 1},
     1},
    {"type 3 taken cell: the first free of 481 slots",
     3,
     false,
     TM,
     kAtStart,
     {1, 1},
     {},
     [](ControllerModel& m) { fill(m, 0, 479); },
     PlacementSignal::Beep,
     true,
     Into::Slot,
     480,
     CellPos{1, 1},
     1},
    {"type 3 master key",
     3,
     false,
     TM,
     targets(0, 0, 1, 0),
     {1, 1},
     {},
     kNone,
     PlacementSignal::Beep,
     true,
     Into::Master,
     0,
     std::nullopt,
     0},
    {"type 3 master key refused when an apartment holds it",
     3,
     false,
     TM,
     targets(0, 0, 1, 0),
     {1, 1},
     {},
     [](ControllerModel& m) { m.keys[100] = kAsTouchMemory; },
     PlacementSignal::Error,
     false,
     Into::Nothing,
     0,
     std::nullopt,
     0},

    // ZEB-52R: four blocks, the next free cell in reading order, system keys.
    {"type 6 before a table had the focus",
     6,
     false,
     TM,
     kAtStart,
     {2, 1},
     {1, 1},
     kNone,
     PlacementSignal::None,
     true,
     Into::Nothing,
     0,
     std::nullopt,
     0},
    {"type 6 row 101 column 2 is slot 1200",
     6,
     false,
     TM,
     targets(0, 1, 0, 0),
     {2, 101},
     {1, 1},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     1200,
     CellPos{3, 101},
     1},
    {"type 6 row 100 column 8 is slot 1194",
     6,
     false,
     TM,
     targets(0, 1, 0, 0),
     {8, 100},
     {1, 1},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     1194,
     CellPos{9, 100},
     1},
    {"type 6 column 7 goes on to column 8 of the same row",
     6,
     false,
     TM,
     targets(0, 1, 0, 0),
     {7, 3},
     {1, 1},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     17,
     CellPos{8, 3},
     1},
    {"type 6 taken cell: next free cell in reading order",
     6,
     false,
     TM,
     targets(0, 1, 0, 0),
     {6, 1},
     {1, 1},
     [](ControllerModel& m) {
         // Type 6 blocks: columns 2..7 of rows 1..100 are slots 0..599, columns 8..13 of those
         // rows are 600..1199, and rows 101..200 repeat this from 1200. The selected {6,1} is slot
         // 4. Slots 4, 5 and 600 (column 8, row 1) are taken, so the key goes to column 9, slot
         // 601, and the current cell moves to column 10.
         fill(m, 4, 5);
         fill(m, 600, 600);
     },
     PlacementSignal::Ok,
     true,
     Into::Slot,
     601,
     CellPos{10, 1},
     1},
    {"type 6 last cell wraps to the first",
     6,
     false,
     TM,
     targets(0, 1, 0, 0),
     {13, 200},
     {1, 1},
     kNone,
     PlacementSignal::Ok,
     true,
     Into::Slot,
     2399,
     CellPos{2, 1},
     1},
    {"type 6 no free cell after the current one: nothing stored, one cell on",
     6,
     false,
     TM,
     targets(0, 1, 0, 0),
     {12, 200},
     {1, 1},
     [](ControllerModel& m) { fill(m, 2398, 2399); },
     PlacementSignal::None,
     true,
     Into::Nothing,
     0,
     CellPos{13, 200},
     0},
    {"type 6 duplicate refused but modified",
     6,
     false,
     TM,
     targets(0, 1, 0, 0),
     {2, 1},
     {1, 1},
     [](ControllerModel& m) { m.keys[2000] = kAsTouchMemory; },
     PlacementSignal::Error,
     true,
     Into::Nothing,
     0,
     std::nullopt,
     0},
    {"type 6 system key",
     6,
     false,
     RF,
     targets(0, 2, 0, 0),
     {2, 1},
     {1, 2},
     kNone,
     PlacementSignal::Beep,
     true,
     Into::Extra,
     1,
     CellPos{1, 3},
     0},
    {"type 6 system key may repeat an apartment key",
     6,
     false,
     TM,
     targets(0, 2, 0, 0),
     {2, 1},
     {1, 2},
     [](ControllerModel& m) { m.keys[0] = kAsTouchMemory; },
     PlacementSignal::Beep,
     true,
     Into::Extra,
     1,
     CellPos{1, 3},
     0},
    {"type 6 guard target drops the key",
     6,
     false,
     TM,
     targets(0, 3, 0, 0),
     {2, 1},
     {1, 2},
     kNone,
     PlacementSignal::None,
     true,
     Into::Nothing,
     0,
     std::nullopt,
     0},
};

// Parameterised over kCases; each case becomes its own test named after it.
class Placement : public testing::TestWithParam<PlacementCase> {};

// Places the received bytes once, then checks the signal, the modified flag, the next current
// cell, and the whole model. The model is compared against a copy with only the expected slot and
// keyCount changed. The reported changed cell must map back to the stored slot.
TEST_P(Placement, StoresWhereTheTypeAndFocusSay) {
    const PlacementCase& c = GetParam();
    ControllerModel model = emptyModel();
    // Prepare runs before the snapshot, so filled or duplicate keys belong to the expected model
    // rather than counting as changes.
    c.prepare(model);
    const ControllerModel before = model;

    PlacementRequest request;
    request.type = c.type;
    request.ds1995Form = c.ds1995;
    request.order = c.order;
    request.received = kReceived;
    request.targets = c.targets;
    request.tableCell = c.tableCell;
    request.extraCell = c.extraCell;
    // placeKey changes the model in place and reports the outcome in its result.
    const PlacementResult result = placeKey(model, request);

    EXPECT_EQ(result.signal, c.signal);
    EXPECT_EQ(result.modified, c.modified);
    // Whether a next cell is reported must match; when both exist, column and row must agree.
    EXPECT_EQ(result.currentCell.has_value(), c.current.has_value());
    if (result.currentCell && c.current) {
        EXPECT_EQ(result.currentCell->column, c.current->column);
        EXPECT_EQ(result.currentCell->row, c.current->row);
    }

    ControllerModel expected = before;
    // The stored key depends on the reader's byte order.
    const KeyCode key = c.order == TM ? kAsTouchMemory : kAsRfid;
    switch (c.into) {
    case Into::Nothing:
        break;
    case Into::Slot:
        expected.keys[c.index] = key;
        break;
    case Into::Extra:
        expected.extraKeys[c.index] = key;
        break;
    case Into::Master:
        expected.masterKey = key;
        break;
    }
    // keyCount is always set to the expected value, so Extra and Master cases (keyCountAfter 0)
    // confirm those stores are not counted.
    expected.keyCount = static_cast<std::uint16_t>(c.keyCountAfter);
    EXPECT_TRUE(model == expected);
    // The result flags the master key exactly when the master key was the one stored.
    EXPECT_EQ(result.masterKey, c.into == Into::Master);
    // For Slot and Extra, exactly one changed cell must be reported together with its table.
    // keySlotOf turns that cell back into an index, and the table's shape tells whether the index
    // is in keys or extraKeys.
    if (c.into == Into::Slot || c.into == Into::Extra) {
        ASSERT_EQ(result.changedCells.size(), 1u);
        ASSERT_TRUE(result.table.has_value());
        const KeyTableShape& shape = shapeOf(*result.table);
        const int slot = *keySlotOf(*result.table, result.changedCells[0]);
        EXPECT_EQ(slot, c.index);
        EXPECT_EQ(shape.store == SlotStore::Keys ? model.keys[slot] : model.extraKeys[slot], key);
    } else {
        // Master and Nothing report no changed cells.
        EXPECT_TRUE(result.changedCells.empty());
    }
}

// The test name keeps letters and digits and turns everything else into '_'. The cast to unsigned
// char keeps negative char values out of isalnum.
INSTANTIATE_TEST_SUITE_P(EveryType, Placement, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PlacementCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// formatKeyText prints stored bytes last first. Touch Memory stores 01 02 03 as received, so it
// prints "03 02 01". RFID stores them reversed, so it prints them in received order.
TEST(ReceivedKey, TouchMemoryKeepsTheBytesRfidReversesThem) {
    EXPECT_EQ(formatKeyText(receivedKey(TM, {0x01, 0x02, 0x03})), "03 02 01");
    EXPECT_EQ(formatKeyText(receivedKey(RF, {0x01, 0x02, 0x03})), "01 02 03");
}

// Pages 2 and 7 write the same sheets2And7 byte, so each focus change overwrites the last: SGrid3
// sets 3, SGrid9 sets 1, Edit2 sets 2 and SGrid2 sets 0. The other three bytes stay 0.
TEST(CaptureTargets, PagesTwoAndSevenShareOneByte) {
    CaptureTargets t;
    t.focusEntered(CaptureControl::SGrid3);
    EXPECT_EQ(t.sheets2And7, 3);
    t.focusEntered(CaptureControl::SGrid9);
    EXPECT_EQ(t.sheets2And7, 1);
    t.focusEntered(CaptureControl::Edit2);
    EXPECT_EQ(t.sheets2And7, 2);
    t.focusEntered(CaptureControl::SGrid2);
    EXPECT_EQ(t.sheets2And7, 0);
    EXPECT_EQ(t.sheet1, 0);
    EXPECT_EQ(t.sheet3, 0);
    EXPECT_EQ(t.sheet8, 0);
}

// A default request with no type places nothing and leaves the model unchanged, even with a key
// cell selected.
TEST(Placement, NoTypeSelectedPlacesNothing) {
    ControllerModel model = emptyModel();
    const ControllerModel before = model;
    PlacementRequest request;
    request.tableCell = {2, 1};
    const PlacementResult result = placeKey(model, request);
    EXPECT_EQ(result.signal, PlacementSignal::None);
    EXPECT_TRUE(model == before);
}

// What the page's choice of field receives, and the key table again for a fresh model.
TEST(KeyReceiver, FollowsTheChoiceAndStartsAtTheKeyTable) {
    // Each row gives the type, the control that gets focus, the table and master-key flag that
    // result, and the key table after startAtKeyTable.
    const struct {
        ControllerType type;
        CaptureControl chosen;
        std::optional<KeyTable> table;
        bool masterKey;
        KeyTable keyTable;
    } cases[] = {
        {0, CaptureControl::SGrid3, KeyTable::SGrid1, false, KeyTable::SGrid1},
        {4, CaptureControl::Edit2, KeyTable::SGrid4, false, KeyTable::SGrid4},
        {2, CaptureControl::Edit2, std::nullopt, true, KeyTable::SGrid2},
        {2, CaptureControl::SGrid3, KeyTable::SGrid3, false, KeyTable::SGrid2},
        {2, CaptureControl::SGrid9, std::nullopt, false, KeyTable::SGrid2}, // places nothing
        {3, CaptureControl::Edit3, std::nullopt, true, KeyTable::SGrid5},
        {6, CaptureControl::SGrid10, KeyTable::SGrid10, false, KeyTable::SGrid9},
        {6, CaptureControl::SGrid3, std::nullopt, false, KeyTable::SGrid9},
        {7, CaptureControl::SGrid12, KeyTable::SGrid12, false, KeyTable::SGrid11},
        {9, CaptureControl::StringGrid1, KeyTable::StringGrid1, false, KeyTable::SGrid1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        CaptureTargets t;
        t.focusEntered(c.chosen);
        const KeyReceiver chosen = keyReceiver(c.type, false, t);
        EXPECT_EQ(chosen.table, c.table);
        EXPECT_EQ(chosen.masterKey, c.masterKey);
        // startAtKeyTable resets the targets so the type's key table receives again and the master
        // key never does.
        t.startAtKeyTable(c.type);
        const KeyReceiver fresh = keyReceiver(c.type, false, t);
        EXPECT_EQ(fresh.table, c.keyTable);
        EXPECT_FALSE(fresh.masterKey);
    }
    // Before any table had the focus, ZEB-52R and ZEB-52S place nothing.
    EXPECT_TRUE(keyReceiver(6, false, {}).none());
    EXPECT_TRUE(keyReceiver(9, false, {}).none());
}

// A key that is not stored says why: where the same key is, or what kept it out.
TEST(Placement, SaysWhyAKeyWasNotStored) {
    // The key as Touch Memory stores it; the cases plant it to make duplicates.
    const KeyCode key = receivedKey(TM, kReceived);
    const struct {
        const char* name;
        ControllerType type;
        CaptureTargets targets;
        CellPos tableCell;
        CellPos extraCell;
        std::function<void(ControllerModel&)> prepare;
        // Why nothing was stored. storedAt gives the store and index holding the same key, and is
        // set only for Duplicate.
        PlacementMiss miss;
        std::optional<KeyPlace> storedAt;
    } cases[] = {
        {"stored", 0, kAtStart, {2, 1}, {}, kNone, PlacementMiss::None, std::nullopt},
        {"in a key slot",
         0,
         kAtStart,
         {2, 1},
         {},
         [&](ControllerModel& m) { m.keys[103] = key; },
         PlacementMiss::Duplicate,
         KeyPlace{KeyPlace::Store::Keys, 103}},
        {"a guard key",
         7,
         targets(0, 0, 0, 0),
         {1, 1},
         {},
         [&](ControllerModel& m) { m.extraKeys[27] = key; },
         PlacementMiss::Duplicate,
         KeyPlace{KeyPlace::Store::ExtraKeys, 27}},
        {"the master key",
         2,
         targets(0, 3, 0, 0),
         {1, 1},
         {1, 1},
         [&](ControllerModel& m) { m.masterKey = key; },
         PlacementMiss::Duplicate,
         KeyPlace{KeyPlace::Store::MasterKey, 0}},
        {"a system key",
         9,
         targets(2, 0, 0, 0),
         {2, 1},
         {1, 1},
         [&](ControllerModel& m) { m.extraKeys[4] = key; },
         PlacementMiss::Duplicate,
         KeyPlace{KeyPlace::Store::ExtraKeys, 4}},
        {"ZEB-52R, the table",
         6,
         targets(0, 1, 0, 0),
         {2, 1},
         {},
         [&](ControllerModel& m) { m.keys[2399] = key; },
         PlacementMiss::Duplicate,
         KeyPlace{KeyPlace::Store::Keys, 2399}},
        {"no receiver", 6, kAtStart, {2, 1}, {}, kNone, PlacementMiss::NoReceiver, std::nullopt},
        {"a code cell", 0, kAtStart, {1, 1}, {}, kNone, PlacementMiss::NotAKeyCell, std::nullopt},
        {"a full table",
         4,
         kAtStart,
         {2, 1},
         {},
         [](ControllerModel& m) { fill(m, 0, 1199); },
         PlacementMiss::NoFreeSlot,
         std::nullopt},
        {"ZEB-52R, nothing free from here on",
         6,
         targets(0, 1, 0, 0),
         {13, 200},
         {},
         [](ControllerModel& m) { fill(m, 2399, 2399); },
         PlacementMiss::NoFreeSlot,
         std::nullopt},
    };
    // Requests always use Touch Memory so the planted key matches the received one. For type 4,
    // all 1200 slots are full. For ZEB-52R, {13,200} is slot 2399, the last, so nothing is free
    // from there on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerModel model = emptyModel();
        c.prepare(model);
        PlacementRequest request;
        request.type = c.type;
        request.order = TM;
        request.received = kReceived;
        request.targets = c.targets;
        request.tableCell = c.tableCell;
        request.extraCell = c.extraCell;
        const PlacementResult result = placeKey(model, request);
        EXPECT_EQ(result.miss, c.miss);
        EXPECT_EQ(result.storedAt, c.storedAt);
    }
}

} // namespace
} // namespace okran
