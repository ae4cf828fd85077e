// Digit fields and option controls: what typing into a password field, clicking an option
// box or moving a spin edit writes into the model.
#include "editing/DigitFields.h"
#include "editing/EditKeys.h"
#include "editing/OptionEntry.h"

#include "DigitCoding.h"
#include "Layouts.h"

#include <gtest/gtest.h>

#include <string>

namespace okran {
namespace {

// resetModel fills the defaults of the type, so passwords start at 5807, the common code at 6915
// and the aux byte at 7. An entry that is not stored shows these.
ControllerModel newModel(ControllerType type) {
    ControllerModel model = programStartModel();
    resetModel(model, type);
    return model;
}

// ---- Digit fields ------------------------------------------------------------------------

struct DigitCase {
    // The name of the masked edit control, used to look up its field definition.
    const char* control;
    // The field text at the Return key. A space marks a blank position, which makes the text
    // incomplete.
    const char* text;
    // Whether the text has every position filled, deciding Confirmed versus ShowStored.
    bool complete;
    // the model value it writes and where it is read back
    unsigned value;
    // Reads back the model field that the control writes.
    unsigned (*read)(const ControllerModel&);
    // The text storedDigitText gives after the key, from the value now stored.
    const char* shownAfter;
    // The control that focus moves to, or nullptr when the field names none.
    const char* next;
};

unsigned service(const ControllerModel& m) {
    return m.servicePassword;
}
unsigned system(const ControllerModel& m) {
    return m.systemPassword;
}
unsigned common(const ControllerModel& m) {
    return m.commonCode;
}
unsigned aux(const ControllerModel& m) {
    return m.auxByte;
}

// Focus moves in rings: 1→3→1, 2→3, 5→4→6→5, 8→9→10→8, 11→12→13→11 and 14→15→16→14. MaskEdit6
// takes two digits, stored as 0x0042 for "42", and MaskEdit7 writes the two-digit aux byte. The
// last three rows are incomplete, so the defaults 0x5807 and 0x07 stay.
const DigitCase kDigitCases[] = {
    {"MaskEdit1", "3906", true, 0x3906, service, "3906", "MaskEdit3"},
    {"MaskEdit2", "0001", true, 0x0001, system, "0001", "MaskEdit3"},
    {"MaskEdit3", "1200", true, 0x1200, common, "1200", "MaskEdit1"},
    {"MaskEdit4", "9999", true, 0x9999, common, "9999", "MaskEdit6"},
    {"MaskEdit5", "4455", true, 0x4455, system, "4455", "MaskEdit4"},
    {"MaskEdit6", "42", true, 0x0042, service, "42", "MaskEdit5"},
    {"MaskEdit7", "42", true, 0x42, aux, "42", nullptr},
    {"MaskEdit8", "1111", true, 0x1111, service, "1111", "MaskEdit9"},
    {"MaskEdit9", "2222", true, 0x2222, system, "2222", "MaskEdit10"},
    {"MaskEdit10", "3333", true, 0x3333, common, "3333", "MaskEdit8"},
    {"MaskEdit11", "1111", true, 0x1111, service, "1111", "MaskEdit12"},
    {"MaskEdit12", "2222", true, 0x2222, system, "2222", "MaskEdit13"},
    {"MaskEdit13", "3333", true, 0x3333, common, "3333", "MaskEdit11"},
    {"MaskEdit14", "0690", true, 0x0690, service, "0690", "MaskEdit15"},
    {"MaskEdit15", "5050", true, 0x5050, system, "5050", "MaskEdit16"},
    {"MaskEdit16", "0000", true, 0x0000, common, "0000", "MaskEdit14"},
    {"MaskEdit1", "39 6", false, 0x5807, service, "5807", "MaskEdit3"},
    {"MaskEdit7", "4 ", false, 0x07, aux, "07", nullptr},
    {"MaskEdit6", "4", false, 0x5807, service, "5807", "MaskEdit5"},
};

class DigitFields : public testing::TestWithParam<DigitCase> {};

TEST_P(DigitFields, ReturnStoresACompleteValueOrShowsTheStoredOne) {
    const DigitCase& c = GetParam();
    ControllerModel model = newModel(0);
    const DigitFieldDef* field = digitField(c.control);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->next ? std::string(field->next) : "", c.next ? std::string(c.next) : "");

    DigitFieldEntry entry;
    // A digit key passes on to the control and only marks the entry as edited; nothing is stored
    // until Return or a release.
    EXPECT_EQ(entry.keyPress(model, *field, '1', ""), DigitFieldEntry::Action::PassOn);
    EXPECT_TRUE(entry.edited());
    const auto action = entry.keyPress(model, *field, vk::Return, c.text);
    EXPECT_EQ(action, c.complete ? DigitFieldEntry::Action::Confirmed
                                 : DigitFieldEntry::Action::ShowStored);
    // Return ends the edit whether the text was stored or not.
    EXPECT_FALSE(entry.edited());
    EXPECT_EQ(c.read(model), c.value);
    EXPECT_EQ(storedDigitText(model, *field), c.shownAfter);
}

INSTANTIATE_TEST_SUITE_P(EveryField, DigitFields, testing::ValuesIn(kDigitCases));

TEST(DigitFields, ReleaseOfTheLastDigitStoresTheValue) {
    ControllerModel model = newModel(0);
    const DigitFieldDef& field = *digitField("MaskEdit1");
    DigitFieldEntry entry;
    // Releasing a digit over "390 " stores nothing, because one position is still blank.
    EXPECT_FALSE(entry.keyRelease(model, field, '0', "390 "));
    EXPECT_EQ(model.servicePassword, 0x5807);
    // vk::Numpad0 + 6 is the keypad 6. Its release completes "3906", which is stored at once and
    // reported as true.
    EXPECT_TRUE(entry.keyRelease(model, field, vk::Numpad0 + 6, "3906"));
    EXPECT_EQ(model.servicePassword, 0x3906);
    // Only digit and delete releases store: a release of an arrow over a complete text does not.
    EXPECT_FALSE(entry.keyRelease(model, field, vk::Left, "1111"));
    EXPECT_EQ(model.servicePassword, 0x3906);
}

TEST(DigitFields, ReturnWithoutAnEditStoresNothingAndLeavingShowsTheStoredValue) {
    ControllerModel model = newModel(0);
    const DigitFieldDef& field = *digitField("MaskEdit3");
    DigitFieldEntry entry;
    // Without a prior key in this entry, Return is passed on and the text "1234" is not stored.
    EXPECT_EQ(entry.keyPress(model, field, vk::Return, "1234"), DigitFieldEntry::Action::PassOn);
    EXPECT_EQ(entry.focusLeft(model, field, "1234"), DigitFieldEntry::Action::ShowStored);
    EXPECT_EQ(model.commonCode, 0x6915);

    // Delete and Backspace each blank a position: the value is not stored, and is shown again.
    for (const int blanking : {vk::Delete, vk::Back}) {
        // The press marks the entry as edited. The following release sees the blanked text "69 5"
        // and stores nothing.
        entry.keyPress(model, field, blanking, "6915");
        EXPECT_FALSE(entry.keyRelease(model, field, blanking, "69 5"));
        EXPECT_EQ(entry.keyPress(model, field, vk::Return, "69 5"),
                  DigitFieldEntry::Action::ShowStored);
        entry.keyPress(model, field, blanking, "6915");
        EXPECT_EQ(entry.focusLeft(model, field, "69 5"), DigitFieldEntry::Action::ShowStored);
        EXPECT_EQ(model.commonCode, 0x6915);
    }
}

// The ZEB-66 concierge number survives the chip: saved and loaded it reads the same.
TEST(DigitFields, ConciergeNumberOfZeb66SurvivesTheChip) {
    // Type 4 keeps the concierge number in servicePassword. commitDigits returns true when the
    // digits were stored.
    ControllerModel model = newModel(4);
    ASSERT_TRUE(commitDigits(model, *digitField("MaskEdit6"), "42"));
    EXPECT_EQ(model.servicePassword, 0x0042);
    ControllerModel loaded = newModel(4);
    // The loading model starts with a different value, so 0x0042 afterwards can only have come
    // from the image.
    loaded.servicePassword = 0x1234;
    const auto image = saveImage(4, ChipKind::C24C64, model);
    ASSERT_TRUE(image.has_value());
    LoadContext context;
    ASSERT_TRUE(loadImage(4, ChipKind::C24C64, *image, loaded, context));
    EXPECT_EQ(loaded.servicePassword, 0x0042);
    EXPECT_EQ(storedDigitText(loaded, *digitField("MaskEdit6")), "42");
}

// ---- Option boxes ------------------------------------------------------------------------

struct OptionCase {
    // The type whose options page holds the control.
    ControllerType type;
    // Selects the DS1995 form of the type's options, whose boxes differ from the usual page of the
    // same type.
    bool ds1995;
    const char* control;
    // configFlags before the click; only one bit may change.
    std::uint8_t before;
    // The state the box is clicked into.
    bool checked;
    // Expected flags after the click.
    std::uint8_t after;
    // The caption of the box for its new state, in English and Russian.
    const char* english;
    const char* russian;
};

// Each row changes one bit. For example, type 0 CB2 turns 0x1F into 0x5F, setting 0x40, and type 8
// CB4 turns 0x5F into 0x4F, clearing 0x10. On type 6, CB70 drives bit 0x40 and its caption names
// EL when set and ML when clear.
const OptionCase kOptionCases[] = {
    {0, false, "CB2", 0x1F, true, 0x5F, "lock type - EL", "EML - замок"},
    {8, false, "CB4", 0x5F, false, 0x4F, "unlocked state - 1s", "время открывания замка - 1с"},
    {9, false, "CB8", 0x00, true, 0x01, "3 digits in general access code",
     "Кол-во цифр в общем коде доступа - 3"},
    {4, false, "CB12", 0x10, false, 0x00, "usinng key DS1991 - disable", "Запрет спецключа DS1991"},
    {3, false, "CheckBox6", 0x00, true, 0x04, "enable keys memorizing using subscriber device",
     "Разрешено программирование ключей с трубки"},
    {3, false, "CheckBox8", 0x07, false, 0x06, "lock type - EL", "тип замка - EL"},
    {5, false, "CheckBox9", 0xFF, false, 0x7F, "continuous list mode",
     "Сплошная организация списка"},
    {5, false, "CheckBox16", 0x00, true, 0x01, "priority - A", "Приоритет устройства - А"},
    // The DS1995 form's boxes keep the captions of their form whatever their state.
    {5, true, "CheckBox2", 0x00, true, 0x20,
     "enable beep at subscriber device to signal DS1990A use",
     "Разрешена звуковая сигнализация в УКП квартир при использовании DS1990A"},
    {5, true, "CheckBox3", 0xFF, false, 0xF7, "enable individual access codes (for all ap.)",
     "Разрешение индивидуальных кодов доступа для всех квартир"},
    {5, true, "CheckBox4", 0x00, true, 0x02, "enable general access code",
     "Разрешение общего кода доступа"},
    {5, true, "CheckBox5", 0x01, false, 0x00, "priority - A", "Приоритет устройства - А"},
    {6, false, "CB74", 0x10, false, 0x00, "usinng key DS1991 - disable",
     "Использование спецключа DS1991 - запрещено"},
    {6, false, "CB70", 0x00, true, 0x40, "lock type - EL", "EML - замок"},
    {6, false, "CB70", 0xFF, false, 0xBF, "lock type - ML", "ML - замок"},
};

class OptionBoxes : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionBoxes, ClickWritesOneBitAndTheCaptionOfTheNewState) {
    const OptionCase& c = GetParam();
    ControllerModel model = newModel(c.type);
    model.configFlags = c.before;
    // clickOption returns nothing for a control that is not on the given page; otherwise it
    // returns the caption and any follower box.
    const auto click = clickOption(model, c.type, c.ds1995, c.control, c.checked);
    ASSERT_TRUE(click.has_value());
    EXPECT_EQ(model.configFlags, c.after);
    EXPECT_EQ(click->caption.english, c.english);
    EXPECT_EQ(click->caption.russian, c.russian);
}

INSTANTIATE_TEST_SUITE_P(EveryPage, OptionBoxes, testing::ValuesIn(kOptionCases));

TEST(OptionBoxes, ListOrderBoxEnablesTheBeepBox) {
    ControllerModel model = newModel(5);
    // 0xA0 holds the list-order bit 0x80 and the beep bit 0x20.
    model.configFlags = 0xA0;
    auto click = clickOption(model, 5, false, "CheckBox9", false);
    ASSERT_TRUE(click);
    EXPECT_EQ(click->follower, "CheckBox11");
    // Unchecking the list-order box disables CheckBox11 and clears only 0x80, leaving 0x20.
    EXPECT_FALSE(click->followerEnabled);
    EXPECT_EQ(model.configFlags, 0x20); // the beep box keeps its bit
    click = clickOption(model, 5, false, "CheckBox9", true);
    EXPECT_TRUE(click->followerEnabled);
}

TEST(OptionBoxes, ABoxOfAnotherPageChangesNothing) {
    ControllerModel model = newModel(0);
    model.configFlags = 0x1F;
    // CB70 is on the type 6 page, so on type 0 the click is refused and returns nothing.
    EXPECT_FALSE(clickOption(model, 0, false, "CB70", true));
    EXPECT_FALSE(clickOption(model, 1, false, "CB2", true)); // type 1 shows no options
    EXPECT_EQ(model.configFlags, 0x1F);
}

// ---- Spin edits --------------------------------------------------------------------------

TEST(SpinEdits, EachWritesItsFieldAndTellsWhetherItChanged) {
    // Type 6 has all six spin edits. Edits 2 and 5 both write lockOpenTime, and edits 4 and 6 both
    // write volumeLevel.
    ControllerModel model = newModel(6);
    EXPECT_TRUE(applySpinValue(model, "CSpinEdit1", 12));
    // The spin value is stored as a plain number, not digit-coded: 12 becomes 0x000C, not 0x0012.
    EXPECT_EQ(model.commonCode, 0x000C);
    EXPECT_TRUE(applySpinValue(model, "CSpinEdit3", 57));
    EXPECT_EQ(model.conciergeApartment, 57u);
    EXPECT_TRUE(applySpinValue(model, "CSpinEdit2", 20));
    EXPECT_EQ(model.lockOpenTime, 20);
    EXPECT_TRUE(applySpinValue(model, "CSpinEdit6", 3));
    EXPECT_EQ(model.volumeLevel, 3);
    EXPECT_TRUE(applySpinValue(model, "CSpinEdit5", 9));
    EXPECT_EQ(model.lockOpenTime, 9);
    EXPECT_TRUE(applySpinValue(model, "CSpinEdit4", 8));
    EXPECT_EQ(model.volumeLevel, 8);
    // The same value again reports no change, so the caller can skip marking the model as
    // modified.
    EXPECT_FALSE(applySpinValue(model, "CSpinEdit4", 8));
    const ControllerModel before = model;
    // This call is refused with false, and no field of the model changes.
    EXPECT_FALSE(applySpinValue(model, "CSpinEdit7", 300));
    EXPECT_TRUE(model == before);
}

} // namespace
} // namespace okran
