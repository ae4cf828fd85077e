// The page view: which slot each cell of each type's page shows, how the fields are formatted,
// and which option boxes a page shows with which caption.
#include "PageView.h"

#include "Conversion.h"
#include "DigitCoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace okran {
namespace {

// Every key slot, extra key and code distinct, so a cell names the slot it shows.
KeyCode slotKey(int slot) {
    // The slot's low and high bytes fill the first two key bytes, so slots up to 0xFFFF give
    // distinct keys. The fixed 0x50 third byte keeps every slot key apart from extraKey's 0xE0.
    return KeyCode::fromMemory(static_cast<std::uint8_t>(slot),
                               static_cast<std::uint8_t>(slot >> 8), 0x50);
}
// Only the first byte varies, so extra keys below 256 stay distinct. The 0xE0 third byte means no
// extra key equals a slot key, so a cell cannot pass by showing the wrong kind of slot.
KeyCode extraKey(int g) {
    return KeyCode::fromMemory(static_cast<std::uint8_t>(g), 0x00, 0xE0);
}
// Writes the apartment's hundreds, tens and units as the low three hex digits under a leading 1.
// Apartment 199 gives 0x1000 + 0x100 + 0x90 + 0x9 = 0x1199, and apartment 7 gives 0x1007. So codes
// of apartments below 1000 all differ, and a code cell names its apartment.
DigitWord apartmentCode(int a) {
    return static_cast<DigitWord>(0x1000 + ((a / 100) << 8) + (((a / 10) % 10) << 4) + a % 10);
}

// Starts from the program-start model and overwrites every key, extra key and individual code slot
// with a distinct value. A test can then read from a cell's text which slot the page put there.
ControllerModel numberedModel() {
    ControllerModel model = programStartModel();
    for (int i = 0; i < kKeySlots; ++i)
        model.keys[i] = slotKey(i);
    for (int g = 0; g < kExtraKeySlots; ++g)
        model.extraKeys[g] = extraKey(g);
    for (int a = 0; a < kCodeSlots; ++a)
        model.individualCodes[a] = apartmentCode(a);
    return model;
}

// When describePage yields no page, this fails the current test but still returns an empty
// PageView instead of throwing. The caller's later table or field lookups then report the missing
// control rather than crashing.
PageView pageOf(const ControllerModel& model, ControllerType type, bool ds1995 = false) {
    const auto view = describePage(model, type, ds1995);
    EXPECT_TRUE(view.has_value()) << "type " << type;
    return view.value_or(PageView{});
}

// Linear search by control name that returns null when the page has no such table. The pointer
// points into view and stays valid only while that view lives, so callers keep the view in a
// local.
const PageTable* tableNamed(const PageView& view, const std::string& control) {
    for (const auto& table : view.tables)
        if (table.control == control) return &table;
    return nullptr;
}
// Same lookup as tableNamed, over the page's fields.
const PageField* fieldNamed(const PageView& view, const std::string& control) {
    for (const auto& field : view.fields)
        if (field.control == control) return &field;
    return nullptr;
}
// Same lookup as tableNamed, over the page's option boxes.
const PageOption* optionNamed(const PageView& view, const std::string& control) {
    for (const auto& option : view.options)
        if (option.control == control) return &option;
    return nullptr;
}

// Every type that has a conversion rule must get the page TabSheet followed by the rule's tabSheet
// number, with the DS1995 flag off.
TEST(PageView, EachTypeHasItsPageAndNoPageOutsideTheList) {
    for (ControllerType type = 0; type < kTypeCount; ++type) {
        const ConversionRule* rule = conversionRuleFor(type);
        if (!rule) continue; // TB7 has no conversion; it shares TabSheet1 with type 0
        EXPECT_EQ(pageOf(programStartModel(), type).id, "TabSheet" + std::to_string(rule->tabSheet))
            << "type " << type;
    }
    // Type 8 is checked by hand. Type 5 reaches TabSheet6 only when the DS1995 flag is set, which
    // the loop above never does.
    EXPECT_EQ(pageOf(programStartModel(), 8).id, "TabSheet1");
    EXPECT_EQ(pageOf(programStartModel(), 5, true).id, "TabSheet6");
    // Both the no-type value and one past the last type must yield an empty optional, tested
    // through its bool conversion.
    EXPECT_FALSE(describePage(programStartModel(), kNoType));
    EXPECT_FALSE(describePage(programStartModel(), kTypeCount));
}

// columns counts the label column too. SGrid1's eight columns are the apartment number, the code
// and six keys, so its last header reads key 6.
struct ShapeCase {
    ControllerType type;
    bool ds1995;
    const char* table;
    std::size_t rows; // below the header
    std::size_t columns;
    const char* lastHeaderEnglish;
    const char* lastHeaderRussian;
};

// Row count times key columns gives the slot total each grid must reach. SGrid2's 134 rows of five
// keys cover slots 0 to 669, and SGrid5's 40 rows of thirty cover 0 to 1199, matching the last
// slots in the cell test.
TEST(PageView, TablesHaveTheRowsAndHeadersOfTheirGrid) {
    const ShapeCase cases[] = {
        {0, false, "SGrid1", 100, 8, "key 6", "ключ 6"},
        {9, false, "StringGrid1", 5, 2, "key", "ключ"},
        {2, false, "SGrid2", 134, 6, "key", "ключ"},
        {2, false, "SGrid3", 7, 2, "key", "ключ"},
        {7, false, "SGrid11", 536, 6, "key", "ключ"},
        {7, false, "SGrid12", 28, 2, "key", "ключ"},
        {3, false, "SGrid5", 40, 31, "key 30", "ключ 30"},
        {4, false, "SGrid4", 200, 8, "key 6", "ключ 6"},
        {5, false, "SGrid6", 300, 8, "key 6", "ключ 6"},
        {5, true, "StringGrid2", 100, 6, "key 4", "ключ 4"},
        {6, false, "SGrid9", 200, 14, "key 12", "ключ 12"},
        {6, false, "SGrid10", 5, 2, "key", "ключ"},
    };
    for (const auto& c : cases) {
        // All cases share one test, so each failure is tagged with the type and table it came
        // from.
        SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " " + c.table);
        const PageView view = pageOf(programStartModel(), c.type, c.ds1995);
        const PageTable* table = tableNamed(view, c.table);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rows.size(), c.rows);
        // An ASSERT rather than an EXPECT, because header.back() below is undefined on an empty
        // header.
        ASSERT_EQ(table->header.size(), c.columns);
        EXPECT_EQ(table->header.back().english, c.lastHeaderEnglish);
        EXPECT_EQ(table->header.back().russian, c.lastHeaderRussian);
        // Every row must be exactly as wide as the header, including SGrid6's rows past 200, whose
        // number and code cells are empty.
        for (const auto& row : table->rows)
            ASSERT_EQ(row.size(), c.columns);
    }
    // The system keys exist only on the type-9 form of TabSheet1.
    EXPECT_EQ(tableNamed(pageOf(programStartModel(), 0), "StringGrid1"), nullptr);
}

// Tells how a cell's expected text is built. Label compares the case's literal text, and the other
// three format the numbered model's slot of that kind at index.
enum class Shows { Label, Code, Key, ExtraKey };

// row is 1-based like the grid, while column is 0-based with the label in column 0.
struct CellCase {
    ControllerType type;
    bool ds1995;
    const char* table;
    int row; // grid row, 1 = first row under the header
    int column;
    Shows shows;
    int index;         // slot, extra key or apartment
    const char* label; // Shows::Label only
};

// The cases pin each grid's slot formula. On SGrid1 a key cell shows slot (row - 1) * 6 + (column
// - 2), so row 100, column 7 gives 99 * 6 + 5 = 599. On the key lists a row holds five slots
// starting at (row - 1) * 5 and is labelled with that slot plus one. Row 134 is labelled 666 and
// ends at slot 669.
TEST(PageView, CellsShowTheSlotsOfTheirApartmentOrRow) {
    // ZEB-52R's SGrid9 splits apartments into blocks. Apartments 0 to 99 keep keys 1 to 6 from
    // slot 0 and keys 7 to 12 from slot 600. Apartments 100 to 199 start at 1200 and 1800 instead,
    // so row 200, column 13 is 1800 + 99 * 6 + 5 = 2399. SGrid6's rows past 200 continue the keys
    // from slot 1200.
    const CellCase cases[] = {
        // Apartment page: apartments from 0, code in column 1, six keys a row.
        {0, false, "SGrid1", 1, 0, Shows::Label, 0, "0"},
        {0, false, "SGrid1", 1, 1, Shows::Code, 0, nullptr},
        {0, false, "SGrid1", 1, 2, Shows::Key, 0, nullptr},
        {0, false, "SGrid1", 100, 0, Shows::Label, 0, "99"},
        {0, false, "SGrid1", 100, 7, Shows::Key, 599, nullptr},
        {9, false, "StringGrid1", 1, 1, Shows::ExtraKey, 0, nullptr},
        {9, false, "StringGrid1", 5, 0, Shows::Label, 0, "5"},
        {9, false, "StringGrid1", 5, 1, Shows::ExtraKey, 4, nullptr},
        // Key lists: five keys a row labelled with the number of the first.
        {2, false, "SGrid2", 1, 0, Shows::Label, 0, "1"},
        {2, false, "SGrid2", 2, 0, Shows::Label, 0, "6"},
        {2, false, "SGrid2", 134, 0, Shows::Label, 0, "666"},
        {2, false, "SGrid2", 134, 5, Shows::Key, 669, nullptr},
        {2, false, "SGrid3", 7, 1, Shows::ExtraKey, 6, nullptr},
        {7, false, "SGrid11", 536, 0, Shows::Label, 0, "2676"},
        {7, false, "SGrid11", 536, 5, Shows::Key, 2679, nullptr},
        {7, false, "SGrid12", 28, 1, Shows::ExtraKey, 27, nullptr},
        // ZEB-64: apartments from 1, thirty keys, no code.
        {3, false, "SGrid5", 1, 0, Shows::Label, 0, "1"},
        {3, false, "SGrid5", 1, 1, Shows::Key, 0, nullptr},
        {3, false, "SGrid5", 16, 30, Shows::Key, 479, nullptr},
        {3, false, "SGrid5", 40, 30, Shows::Key, 1199, nullptr},
        // ZEB-66: 200 apartments.
        {4, false, "SGrid4", 200, 0, Shows::Label, 0, "199"},
        {4, false, "SGrid4", 200, 1, Shows::Code, 199, nullptr},
        {4, false, "SGrid4", 200, 7, Shows::Key, 1199, nullptr},
        // TD8 DS1996: 200 apartments, then 100 rows of further keys without number or code.
        {5, false, "SGrid6", 200, 7, Shows::Key, 1199, nullptr},
        {5, false, "SGrid6", 201, 0, Shows::Label, 0, ""},
        {5, false, "SGrid6", 201, 1, Shows::Label, 0, ""},
        {5, false, "SGrid6", 201, 2, Shows::Key, 1200, nullptr},
        {5, false, "SGrid6", 300, 7, Shows::Key, 1799, nullptr},
        // TD8 DS1995: four keys an apartment.
        {5, true, "StringGrid2", 1, 5, Shows::Key, 3, nullptr},
        {5, true, "StringGrid2", 2, 2, Shows::Key, 4, nullptr},
        {5, true, "StringGrid2", 100, 1, Shows::Code, 99, nullptr},
        {5, true, "StringGrid2", 100, 5, Shows::Key, 399, nullptr},
        // ZEB-52R: keys 7 to 12 and apartments 100 on lie in blocks of their own.
        {6, false, "SGrid9", 1, 7, Shows::Key, 5, nullptr},
        {6, false, "SGrid9", 1, 8, Shows::Key, 600, nullptr},
        {6, false, "SGrid9", 100, 13, Shows::Key, 1199, nullptr},
        {6, false, "SGrid9", 101, 0, Shows::Label, 0, "100"},
        {6, false, "SGrid9", 101, 1, Shows::Code, 100, nullptr},
        {6, false, "SGrid9", 101, 2, Shows::Key, 1200, nullptr},
        {6, false, "SGrid9", 101, 8, Shows::Key, 1800, nullptr},
        {6, false, "SGrid9", 200, 13, Shows::Key, 2399, nullptr},
        {6, false, "SGrid10", 5, 1, Shows::ExtraKey, 4, nullptr},
    };
    // Built once outside the loop, since every case only reads it.
    const ControllerModel model = numberedModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " " + c.table + " row " +
                     std::to_string(c.row) + " column " + std::to_string(c.column));
        const PageView view = pageOf(model, c.type, c.ds1995);
        const PageTable* table = tableNamed(view, c.table);
        ASSERT_NE(table, nullptr);
        // Keeps rows[c.row - 1] inside the table. at() on the row then throws if the column is
        // past its end, and gtest reports that as a failure.
        ASSERT_LE(static_cast<std::size_t>(c.row), table->rows.size());
        const PageCell& cell = table->rows[c.row - 1].at(c.column);
        switch (c.shows) {
        case Shows::Label:
            EXPECT_EQ(cell.text, c.label);
            EXPECT_FALSE(cell.holdsData);
            break;
        case Shows::Code:
            // The expected text goes through the same formatters as the page, so these cases check
            // where a value lands, not how it is printed.
            EXPECT_EQ(cell.text, formatDigitWord(apartmentCode(c.index)));
            EXPECT_TRUE(cell.holdsData);
            break;
        case Shows::Key:
            EXPECT_EQ(cell.text, formatKeyText(slotKey(c.index)));
            EXPECT_TRUE(cell.holdsData);
            break;
        case Shows::ExtraKey:
            EXPECT_EQ(cell.text, formatKeyText(extraKey(c.index)));
            EXPECT_TRUE(cell.holdsData);
            break;
        }
    }
}

// Clears every code, then sets key slot 6 * 42 + 3 = 255, which is apartment 42's fourth key, and
// apartment 7's code. Only those two rows must count as holding data, in grid order. The last
// checks show how empty slots read: an empty code as FFFF, and an untouched program-start key as
// FF FF FF.
TEST(PageView, OnlyRowsWithAKeyOrACodeHoldData) {
    ControllerModel model = programStartModel();
    for (auto& code : model.individualCodes)
        code = kEmptyDigitWord;
    model.keys[6 * 42 + 3] = KeyCode::fromMemory(0, 0, 0); // zero bytes are a key, not a gap
    model.individualCodes[7] = 0x1234;

    const PageView view = pageOf(model, 0);
    // Takes the first table, relying on SGrid1 being listed first on type 0's page.
    const PageTable& grid = view.tables.at(0);
    std::vector<std::string> rowsWithData;
    for (const auto& row : grid.rows)
        if (rowHoldsData(row)) rowsWithData.push_back(row[0].text);
    EXPECT_EQ(rowsWithData, (std::vector<std::string>{"7", "42"}));
    // rows[42] is apartment 42 because the rows start at apartment 0. Column 5 is the key column 2
    // plus the fourth key's offset 3.
    EXPECT_EQ(grid.rows[42][5].text, "00 00 00");
    EXPECT_EQ(grid.rows[0][1].text, "FFFF");
    EXPECT_EQ(grid.rows[0][2].text, "FF FF FF");
}

// set is a captureless lambda converted to a plain function pointer, so the cases fit an aggregate
// array. inRange tells whether the value lies within the control's bounds, while text keeps the
// raw value either way.
struct FieldCase {
    ControllerType type;
    const char* control;
    void (*set)(ControllerModel&);
    FieldKind kind;
    const char* text;
    bool inRange;
};

// Key edits print the memory bytes in reverse, so fromMemory(1, 2, 3) reads 03 02 01. Mask edits
// print hex at the control's width, as 0x0012 reads 12 in MaskEdit6. A wider word such as 0xFFFF
// still shows all four digits.
TEST(PageView, FieldsShowTheirValueInTheFormatOfTheirControl) {
    const FieldCase cases[] = {
        {0, "MaskEdit3", [](ControllerModel& m) { m.commonCode = 0x6915; }, FieldKind::MaskEdit,
         "6915", true},
        {0, "MaskEdit1", [](ControllerModel& m) { m.servicePassword = 0xFFFF; },
         FieldKind::MaskEdit, "FFFF", true},
        // ZEB-64: the lock time is a plain number in commonCode; the concierge is auxByte.
        {3, "CSpinEdit1", [](ControllerModel& m) { m.commonCode = 12; }, FieldKind::SpinEdit, "12",
         true},
        {3, "CSpinEdit1", [](ControllerModel& m) { m.commonCode = 255; }, FieldKind::SpinEdit,
         "255", false},
        {3, "CSpinEdit1", [](ControllerModel& m) { m.commonCode = 0; }, FieldKind::SpinEdit, "0",
         false},
        {3, "MaskEdit7", [](ControllerModel& m) { m.auxByte = 0x05; }, FieldKind::MaskEdit, "05",
         true},
        {3, "MaskEdit7", [](ControllerModel& m) { m.auxByte = 0xFF; }, FieldKind::MaskEdit, "FF",
         true},
        {3, "Edit3", [](ControllerModel& m) { m.masterKey = KeyCode::fromMemory(1, 2, 3); },
         FieldKind::Edit, "03 02 01", true},
        // ZEB-66: the concierge number is the plain-BCD servicePassword in two digits.
        {4, "MaskEdit6", [](ControllerModel& m) { m.servicePassword = 0x0012; },
         FieldKind::MaskEdit, "12", true},
        {4, "MaskEdit6", [](ControllerModel& m) { m.servicePassword = 0xFFFF; },
         FieldKind::MaskEdit, "FFFF", true},
        {4, "MaskEdit5", [](ControllerModel& m) { m.systemPassword = 0x1005; }, FieldKind::MaskEdit,
         "1005", true},
        {2, "Edit2", [](ControllerModel& m) { m.masterKey = KeyCode::empty(); }, FieldKind::Edit,
         "FF FF FF", true},
        {7, "Edit4", [](ControllerModel& m) { m.masterKey = KeyCode::fromMemory(0xAB, 0, 0x10); },
         FieldKind::Edit, "10 00 AB", true},
        // ZEB-52R spin edits and their bounds.
        {6, "CSpinEdit3", [](ControllerModel& m) { m.conciergeApartment = 199; },
         FieldKind::SpinEdit, "199", true},
        {6, "CSpinEdit3", [](ControllerModel& m) { m.conciergeApartment = 0x01000000; },
         FieldKind::SpinEdit, "16777216", false},
        {6, "CSpinEdit2", [](ControllerModel& m) { m.lockOpenTime = 20; }, FieldKind::SpinEdit,
         "20", true},
        {6, "CSpinEdit2", [](ControllerModel& m) { m.lockOpenTime = 21; }, FieldKind::SpinEdit,
         "21", false},
        {6, "CSpinEdit4", [](ControllerModel& m) { m.volumeLevel = 0; }, FieldKind::SpinEdit, "0",
         false},
        {6, "MaskEdit16", [](ControllerModel& m) { m.commonCode = 0x1530; }, FieldKind::MaskEdit,
         "1530", true},
        // ZEB-52S shows the model's lock time and volume.
        {9, "CSpinEdit5", [](ControllerModel& m) { m.lockOpenTime = 3; }, FieldKind::SpinEdit, "3",
         true},
        {9, "CSpinEdit6", [](ControllerModel& m) { m.volumeLevel = 9; }, FieldKind::SpinEdit, "9",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " " + c.control + " " +
                     c.text);
        ControllerModel model = programStartModel();
        // resetModel runs before set, so the type's defaults cannot overwrite the value under
        // test.
        resetModel(model, c.type);
        c.set(model);
        const PageView view = pageOf(model, c.type);
        const PageField* field = fieldNamed(view, c.control);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->kind, c.kind);
        EXPECT_EQ(field->text, c.text);
        EXPECT_EQ(field->inRange, c.inRange);
    }
}

// shown is the value the spin edit displays, clamped into its bounds, while text keeps the raw
// value. ZEB-64's lock time of 255 shows 12 and 0 shows 1, so its bounds are 1 to 12. ZEB-52R's
// CSpinEdit3 clamps 0xFFFFFFFF to 199 and keeps 0.
TEST(PageView, SpinEditsShowTheModelValueBroughtIntoTheirBounds) {
    const struct {
        ControllerType type;
        const char* control;
        void (*set)(ControllerModel&);
        int shown;
    } cases[] = {
        {3, "CSpinEdit1", [](ControllerModel& m) { m.commonCode = 255; }, 12},
        {3, "CSpinEdit1", [](ControllerModel& m) { m.commonCode = 0; }, 1},
        {3, "CSpinEdit1", [](ControllerModel& m) { m.commonCode = 0xFFFF; }, 12},
        {6, "CSpinEdit3", [](ControllerModel& m) { m.conciergeApartment = 0x00FFFFFF; }, 199},
        {6, "CSpinEdit3", [](ControllerModel& m) { m.conciergeApartment = 0xFFFFFFFF; }, 199},
        {6, "CSpinEdit3", [](ControllerModel& m) { m.conciergeApartment = 0; }, 0},
        {6, "CSpinEdit2", [](ControllerModel& m) { m.lockOpenTime = 255; }, 20},
        {6, "CSpinEdit4", [](ControllerModel& m) { m.volumeLevel = 0xFF; }, 9},
        {6, "CSpinEdit4", [](ControllerModel& m) { m.volumeLevel = 4; }, 4},
        {9, "CSpinEdit5", [](ControllerModel& m) { m.lockOpenTime = 0; }, 1},
        {9, "CSpinEdit6", [](ControllerModel& m) { m.volumeLevel = 0xFF; }, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " " + c.control);
        ControllerModel model = programStartModel();
        resetModel(model, c.type);
        c.set(model);
        const PageView view = pageOf(model, c.type);
        const PageField* field = fieldNamed(view, c.control);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->shown, c.shown);
        // bound marks a spin edit that follows a model member. Every case here must be bound.
        EXPECT_TRUE(field->bound);
    }
}

// CSpinEdit7 on ZEB-52S is not bound to conciergeApartment. With the member at 57 it still shows
// 1, with a maximum of 400.
TEST(PageView, ZEB52SConciergeSpinEditFollowsNoField) {
    ControllerModel model = programStartModel();
    model.conciergeApartment = 57;
    const PageView view = pageOf(model, 9);
    const PageField* concierge = fieldNamed(view, "CSpinEdit7");
    ASSERT_NE(concierge, nullptr);
    EXPECT_FALSE(concierge->bound);
    EXPECT_EQ(concierge->text, "1");
    EXPECT_EQ(concierge->maximum, 400);
    EXPECT_EQ(concierge->labelControl, "Label34");
    EXPECT_EQ(concierge->label.in(1), "concierge");
    EXPECT_EQ(concierge->label.in(0), "Консьерж");
}

// Among these types only ZEB-66 hides the option group, and only ZEB-64 has labels of its own,
// compared in page order.
TEST(PageView, PagesNameTheirFocusGroupAndOwnCaptions) {
    const struct {
        ControllerType type;
        bool ds1995;
        const char* focus;
        bool groupVisible;
        std::vector<std::string> labels;
    } cases[] = {
        // The focus starts on the key table, where a presented key goes.
        {0, false, "SGrid1", true, {}},
        {1, false, "SGrid1", true, {}},
        {9, false, "SGrid1", true, {}},
        {2, false, "SGrid2", true, {}},
        {3, false, "SGrid5", true, {"GroupBox4", "Label29"}},
        {4, false, "SGrid4", false, {}},
        {5, false, "SGrid6", true, {}},
        {5, true, "StringGrid2", true, {}},
        {6, false, "SGrid9", true, {}},
        {7, false, "SGrid11", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        const PageView view = pageOf(programStartModel(), c.type, c.ds1995);
        EXPECT_EQ(view.focusControl, c.focus);
        EXPECT_EQ(view.optionGroupVisible, c.groupVisible);
        std::vector<std::string> labels;
        for (const auto& label : view.labels)
            labels.push_back(label.control);
        EXPECT_EQ(labels, c.labels);
    }
    const PageView zeb64 = pageOf(programStartModel(), 3);
    // Label texts are read through in(1) for English and in(0) for Russian.
    EXPECT_EQ(zeb64.labels.at(0).text.in(1), "System area");
    EXPECT_EQ(zeb64.labels.at(0).text.in(0), "Системная область");
    EXPECT_EQ(zeb64.labels.at(1).text.in(0), "ZEB64");
}

// Captions are checked against the page that shows them. ZEB-64's lock time sits under Label2, and
// the LOR page's first field and key table carry their own texts.
TEST(PageView, FieldLabelsFollowTheirPage) {
    const PageView zeb64 = pageOf(programStartModel(), 3);
    EXPECT_EQ(fieldNamed(zeb64, "CSpinEdit1")->label.english, "unlocked state, sec");
    EXPECT_EQ(fieldNamed(zeb64, "CSpinEdit1")->labelControl, "Label2");
    const PageView zeb66 = pageOf(programStartModel(), 4);
    EXPECT_EQ(fieldNamed(zeb66, "MaskEdit6")->label.english, "Concierje");
    EXPECT_EQ(fieldNamed(zeb66, "MaskEdit6")->label.russian, "Консьерж");
    const PageView lor = pageOf(programStartModel(), 7);
    EXPECT_EQ(lor.fields.at(0).label.russian, "МАСТЕР-КЛЮЧ");
    EXPECT_EQ(tableNamed(lor, "SGrid11")->caption.in(0), "LOR3x-4450");
}

// Boxes are compared as ordered lists, so the page's order matters. Types 1, 2 and 7 show none,
// and type 9 shows type 0's boxes without CB4.
TEST(PageView, PagesShowTheirOwnOptionBoxes) {
    const struct {
        ControllerType type;
        bool ds1995;
        std::vector<std::string> boxes;
    } cases[] = {
        {0, false, {"CB2", "CB3", "CB4", "CB5", "CB6", "CB7", "CB8"}},
        {8, false, {"CB2", "CB3", "CB4", "CB5", "CB6", "CB7", "CB8"}},
        {1, false, {}},
        {9, false, {"CB2", "CB3", "CB5", "CB6", "CB7", "CB8"}},
        {2, false, {}},
        {7, false, {}},
        {3, false, {"CheckBox6", "CheckBox7", "CheckBox8"}},
        {4, false, {"CB12"}},
        {5, false, {"CheckBox9", "CheckBox11", "CheckBox13", "CheckBox15", "CheckBox16"}},
        {5, true, {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"}},
        {6, false, {"CB72", "CB74", "CB77", "CB79", "CB70"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> boxes;
        for (const auto& option : pageOf(programStartModel(), c.type, c.ds1995).options)
            boxes.push_back(option.control);
        EXPECT_EQ(boxes, c.boxes) << "type " << c.type;
    }
}

// flags is written whole into configFlags. visible false means the box is on the page but hidden,
// as CB12 on ZEB-66 is under 0xEF.
struct OptionCase {
    ControllerType type;
    bool ds1995;
    std::uint8_t flags;
    const char* control;
    bool checked;
    bool enabled;
    bool visible;
    const char* english;
    const char* russian;
};

// Paired cases set a box's bit alone and then every bit but it. CB2 on type 0 is checked at 0x40
// and clear at 0xBF, so it reads bit 6 only, and its caption switches between EL and ML with it.
// CB4 reads bit 4 the same way. On the DS1996 page, CheckBox11 is checked but disabled at 0x20 and
// enabled but unchecked at 0x80.
TEST(PageView, OptionBoxesTakeTheirStateAndCaptionFromTheirBit) {
    const OptionCase cases[] = {
        {0, false, 0x40, "CB2", true, true, true, "lock type - EL", "EML - замок"},
        {0, false, 0xBF, "CB2", false, true, true, "lock type - ML", "ML - замок"},
        {0, false, 0x10, "CB4", true, true, true, "unlocked state - 5s",
         "Время открывания замка - 5с"},
        {0, false, 0xEF, "CB4", false, true, true, "unlocked state - 1s",
         "время открывания замка - 1с"},
        {8, false, 0x01, "CB8", true, true, true, "3 digits in general access code",
         "Кол-во цифр в общем коде доступа - 3"},
        {9, false, 0x00, "CB7", false, true, true, "disable general access code",
         "запрет общего кода доступа"},
        {3, false, 0x04, "CheckBox6", true, true, true,
         "enable keys memorizing using subscriber devices",
         "Разрешено программирование ключей с трубки"},
        {3, false, 0xFE, "CheckBox8", false, true, true, "lock type - EL", "тип замка - EL"},
        {4, false, 0xEF, "CB12", false, true, false, "usinng key DS1991 - disable",
         "Запрет спецключа DS1991"},
        {5, false, 0x20, "CheckBox11", true, false, true,
         "disable beep at subscriber device to signal DS1990A use",
         "запрет звуковой сигнализации в УКП квартир при использовании DS1990A"},
        {5, false, 0x80, "CheckBox11", false, true, true,
         "enable beep at subscriber device to signal DS1990A use",
         "Разрешение звуковой сигнализации в УКП квартир при использовании DS1990A"},
        {5, false, 0x00, "CheckBox16", false, true, true, "priority - B",
         "Приоритет устройства - В"},
        {5, true, 0x80, "CheckBox1", true, false, true, "apartment numbers order",
         "Поквартирная организация списка"},
        // The DS1995 form's captions stay as its form has them, whatever the state.
        {5, true, 0x20, "CheckBox2", true, true, true,
         "enable beep at subscriber device to signal DS1990A use",
         "Разрешена звуковая сигнализация в УКП квартир при использовании DS1990A"},
        {5, true, 0x00, "CheckBox2", false, true, true,
         "enable beep at subscriber device to signal DS1990A use",
         "Разрешена звуковая сигнализация в УКП квартир при использовании DS1990A"},
        {5, true, 0x00, "CheckBox1", false, false, true, "apartment numbers order",
         "Поквартирная организация списка"},
        {5, true, 0x00, "CheckBox3", false, true, true,
         "enable individual access codes (for all ap.)",
         "Разрешение индивидуальных кодов доступа для всех квартир"},
        {5, true, 0x00, "CheckBox4", false, true, true, "enable general access code",
         "Разрешение общего кода доступа"},
        {5, true, 0x00, "CheckBox5", false, true, true, "priority - A", "Приоритет устройства - А"},
        {6, false, 0x40, "CB70", true, true, true, "lock type - EL", "EML замок"},
        {6, false, 0x00, "CB74", false, true, true, "using key DS1991 - disable",
         "Использование спецключа DS1991 - запрещено"},
        {6, false, 0x08, "CB77", true, true, true, "enable individual access codes (for all ap.)",
         "Разрешение индивидуальных кодов доступа (для всех квартир)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " " + c.control + " flags " +
                     std::to_string(c.flags));
        ControllerModel model = programStartModel();
        // Only configFlags changes, so every other input stays at its program-start value.
        model.configFlags = c.flags;
        const PageView view = pageOf(model, c.type, c.ds1995);
        const PageOption* option = optionNamed(view, c.control);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->checked, c.checked);
        EXPECT_EQ(option->enabled, c.enabled);
        EXPECT_EQ(option->visible, c.visible);
        EXPECT_EQ(option->caption.in(1), c.english);
        EXPECT_EQ(option->caption.in(0), c.russian);
    }
}

// in(0) picks the Russian text, and any other flag, such as 7, picks the English.
TEST(PageView, AnyLanguageFlagButZeroReadsEnglish) {
    const BilingualText text{"key", "ключ"};
    EXPECT_EQ(text.in(0), "ключ");
    EXPECT_EQ(text.in(1), "key");
    EXPECT_EQ(text.in(7), "key");
}

} // namespace
} // namespace okran
