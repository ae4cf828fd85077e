/*
 * Maps each masked digit field by its control name to a model value and turns its text into that
 * value. Each digit becomes one nibble, and a value is written only when every position holds a
 * digit. DigitFieldEntry tracks whether the user has typed since the last confirm. keyRelease
 * stores a complete value as soon as a digit or erase key is released. keyPress on Return, or
 * focusLeft, then either confirms, so the caller moves the focus to `next`, or asks the caller to
 * redisplay the stored value. storedDigitText produces that stored text, and the instance's
 * edited_ flag ties these calls together.
 */
#include "editing/DigitFields.h"

#include "DigitCoding.h"
#include "editing/EditKeys.h"

#include <cstdio>

namespace okran {

namespace {

// The DS1995 form's fields follow their DS1996 twins, in the same focus order.
const DigitFieldDef kFields[] = {
    {"MaskEdit1", 4, DigitTarget::ServicePassword, "MaskEdit3"},
    {"MaskEdit2", 4, DigitTarget::SystemPassword, "MaskEdit3"},
    {"MaskEdit3", 4, DigitTarget::CommonCode, "MaskEdit1"},
    {"MaskEdit6", 2, DigitTarget::ConciergeNumber, "MaskEdit5"},
    {"MaskEdit5", 4, DigitTarget::SystemPassword, "MaskEdit4"},
    {"MaskEdit4", 4, DigitTarget::CommonCode, "MaskEdit6"},
    {"MaskEdit7", 2, DigitTarget::AuxByte, nullptr},
    {"MaskEdit8", 4, DigitTarget::ServicePassword, "MaskEdit9"},
    {"MaskEdit9", 4, DigitTarget::SystemPassword, "MaskEdit10"},
    {"MaskEdit10", 4, DigitTarget::CommonCode, "MaskEdit8"},
    {"MaskEdit11", 4, DigitTarget::ServicePassword, "MaskEdit12"},
    {"MaskEdit12", 4, DigitTarget::SystemPassword, "MaskEdit13"},
    {"MaskEdit13", 4, DigitTarget::CommonCode, "MaskEdit11"},
    {"MaskEdit14", 4, DigitTarget::ServicePassword, "MaskEdit15"},
    {"MaskEdit15", 4, DigitTarget::SystemPassword, "MaskEdit16"},
    {"MaskEdit16", 4, DigitTarget::CommonCode, "MaskEdit14"},
};

// Only ASCII 0 to 9 count. A blank mask position, whatever character stands for it, makes the text
// incomplete.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Keys that put a digit into a position or blank one: Backspace blanks the position before
// the cursor as Delete blanks the one after it.
bool editsDigits(int key) {
    // Decimal keys from both the main row and the numpad count, as do Delete and Backspace.
    // Arrows, Tab and Return do not, so they never set the edited flag or trigger a store on
    // release.
    return vk::isDecimal(key) || key == vk::Delete || key == vk::Back;
}

// The digits as nibbles, first digit on top: "3906" is 0x3906.
unsigned digitNibbles(std::string_view text, int positions) {
    // This must only run on text that digitsComplete accepted, since it indexes `positions`
    // characters without checking and subtracts '0' blindly. A two-digit "42" gives 0x42.
    unsigned value = 0;
    for (int i = 0; i < positions; ++i)
        value = (value << 4) | static_cast<unsigned>(text[static_cast<std::size_t>(i)] - '0');
    return value;
}

} // namespace

// A linear search by exact name. The result points into the static kFields array, so it stays
// valid for the whole program; nullptr means the control is no digit field.
const DigitFieldDef* digitField(std::string_view control) {
    for (const DigitFieldDef& field : kFields)
        if (control == field.control) return &field;
    return nullptr;
}

std::string storedDigitText(const ControllerModel& model, const DigitFieldDef& field) {
    // The 16-byte buffer is used only by the two-digit cases, whose snprintf output is bounded by
    // sizeof text.
    char text[16];
    switch (field.target) {
    case DigitTarget::ServicePassword:
        return formatDigitWord(model.servicePassword);
    case DigitTarget::SystemPassword:
        return formatDigitWord(model.systemPassword);
    case DigitTarget::CommonCode:
        return formatDigitWord(model.commonCode);
    case DigitTarget::AuxByte:
        std::snprintf(text, sizeof text, "%02X", model.auxByte);
        return text;
    case DigitTarget::ConciergeNumber:
        // The concierge number is read back from servicePassword, where commitDigits put it in the
        // low byte.
        std::snprintf(text, sizeof text, "%02X", model.servicePassword);
        return text;
    }
    // Reached only for a target value outside the enum; the field then shows an empty text.
    return {};
}

bool digitsComplete(const DigitFieldDef& field, std::string_view text) {
    // A text shorter than the field counts as incomplete; characters past `positions` are ignored.
    if (text.size() < static_cast<std::size_t>(field.positions)) return false;
    for (int i = 0; i < field.positions; ++i)
        if (!isDigit(text[static_cast<std::size_t>(i)])) return false;
    return true;
}

bool commitDigits(ControllerModel& model, const DigitFieldDef& field, std::string_view text) {
    if (!digitsComplete(field, text)) return false;
    // The value is computed once, before the switch, and every target takes it through a narrowing
    // cast. For AuxByte only two positions are read, so "42" stays 0x42.
    const unsigned value = digitNibbles(text, field.positions);
    switch (field.target) {
    case DigitTarget::ServicePassword:
        model.servicePassword = static_cast<DigitWord>(value);
        break;
    case DigitTarget::SystemPassword:
        model.systemPassword = static_cast<DigitWord>(value);
        break;
    case DigitTarget::CommonCode:
        model.commonCode = static_cast<DigitWord>(value);
        break;
    case DigitTarget::AuxByte:
        model.auxByte = static_cast<std::uint8_t>(value);
        break;
    case DigitTarget::ConciergeNumber:
        // The mask keeps only the low byte; with two positions the value never exceeds 0x99.
        model.servicePassword = static_cast<DigitWord>(value & 0xFF);
        break;
    }
    return true;
}

DigitFieldEntry::Action DigitFieldEntry::confirm(ControllerModel& model, const DigitFieldDef& field,
                                                 std::string_view text) {
    // The flag is cleared before the commit, so either outcome ends the edit. A Return right after
    // a failed confirm is then passed on rather than retried.
    edited_ = false;
    return commitDigits(model, field, text) ? Action::Confirmed : Action::ShowStored;
}

DigitFieldEntry::Action DigitFieldEntry::keyPress(ControllerModel& model,
                                                  const DigitFieldDef& field, int key,
                                                  std::string_view text) {
    // Return confirms only after a digit or erase key has been pressed since the last confirm. An
    // untouched field lets the masked edit handle Return itself.
    if (key == vk::Return && edited_) return confirm(model, field, text);
    // The flag is set on press, not release, so a digit key still held down already counts as an
    // edit if the focus leaves.
    if (editsDigits(key)) edited_ = true;
    return Action::PassOn;
}

bool DigitFieldEntry::keyRelease(ControllerModel& model, const DigitFieldDef& field, int key,
                                 std::string_view text) {
    // Other keys, such as arrows, store nothing even if the text happens to be complete.
    if (!editsDigits(key)) return false;
    // Each release of a digit or erase key writes the value into the model as soon as the text is
    // complete, without touching edited_. An incomplete text stores nothing and leaves the
    // previous value in place.
    return commitDigits(model, field, text);
}

DigitFieldEntry::Action DigitFieldEntry::focusLeft(ControllerModel& model,
                                                   const DigitFieldDef& field,
                                                   std::string_view text) {
    // Whatever changed the text (a key, the mouse, a paste), the field shows what is stored.
    if (!edited_) return Action::ShowStored;
    // After an edit, a complete text is stored and reported as Confirmed; an incomplete one gives
    // ShowStored, so the unfinished digits are discarded.
    return confirm(model, field, text);
}

} // namespace okran
