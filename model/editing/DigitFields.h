#pragma once
// The masked digit fields of the pages (passwords, common code, concierge numbers): which model
// field each one edits, how typed digits become its value, and the rules of their keys. A
// value is stored only when every position holds a digit; an unfinished one is thrown away.

#include "ControllerModel.h"

#include <string>
#include <string_view>

namespace okran {

enum class DigitTarget {
    ServicePassword,
    SystemPassword,
    CommonCode,
    AuxByte,         // ZEB-64 concierge apartment, two BCD digits
    ConciergeNumber, // ZEB-66 concierge apartment, two BCD digits kept in servicePassword
};

struct DigitFieldDef {
    const char* control; // "MaskEdit1"
    int positions;       // 4 or 2
    DigitTarget target;
    const char* next; // the field that takes the focus after a confirmed value; nullptr: stays
};

// nullptr for a control that is no digit field.
const DigitFieldDef* digitField(std::string_view control);

// The stored value as the field shows it ("%04X", or "%02X" for the two-digit fields).
std::string storedDigitText(const ControllerModel& model, const DigitFieldDef& field);

// True when `text` (blank positions as anything but a digit) has a digit in every position.
bool digitsComplete(const DigitFieldDef& field, std::string_view text);

// Stores a complete text into the field's model value; false, changing nothing, when the text
// is not complete. The ZEB-66 concierge number goes into the low byte as plain BCD with a high
// byte 0, so the chip holds two valid BCD bytes and reads back the same number.
bool commitDigits(ControllerModel& model, const DigitFieldDef& field, std::string_view text);

// The edited flag and the key rules of one field.
class DigitFieldEntry {
public:
    enum class Action {
        PassOn,     // the masked edit handles the key
        ShowStored, // the field shows the stored value again; nothing stored
        Confirmed,  // the value is stored; the focus moves to the next field
    };

    // Key press (every key marks the data modified). `text` is the field's text before the key.
    Action keyPress(ControllerModel& model, const DigitFieldDef& field, int key,
                    std::string_view text);
    // Key release. `text` is the field's text after the key; true when a value was stored.
    bool keyRelease(ControllerModel& model, const DigitFieldDef& field, int key,
                    std::string_view text);
    // The focus leaves the field: the Return rule without the focus move. Confirmed means the
    // value was stored; otherwise the field shows the stored value again.
    Action focusLeft(ControllerModel& model, const DigitFieldDef& field, std::string_view text);

    bool edited() const { return edited_; }

private:
    Action confirm(ControllerModel& model, const DigitFieldDef& field, std::string_view text);

    bool edited_ = false;
};

} // namespace okran
