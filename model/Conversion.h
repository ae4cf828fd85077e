#pragma once
// Relabelling a model for another controller type. The record is not rearranged: every type
// reads the same slots with its own layout, so a conversion only changes the type name, the
// option bits and the extra keys that mean something else for the target.

#include "ControllerModel.h"
#include "ControllerTypes.h"

#include <array>
#include <cstdint>

namespace okran {

enum class FlagsRule : std::uint8_t {
    Mask, // configFlags &= value
    Set,  // configFlags := value
};

constexpr unsigned chipBit(ChipKind kind) {
    return 1u << static_cast<unsigned>(kind);
}

struct ConversionRule {
    ControllerType target;
    const char* action;      // the conversion's action name, "toTA6" ...
    const char* menuCaption; // its menu item; the last one shows the action's caption
    FlagsRule flagsRule;
    std::uint8_t flagsValue;
    int firstEmptiedExtraKey; // extra keys from here to the end are emptied; 28 keeps them all
    int tabSheet;             // the target's page, TabSheetN
    unsigned writeChips;      // chipBit()s of the write commands left enabled
};

// In menu order. There is no conversion to type 8 ("TB7").
extern const std::array<ConversionRule, 9> kConversionRules;

// The rule of a target type; nullptr when there is no conversion to it.
const ConversionRule* conversionRuleFor(ControllerType target);

// The selection that a conversion reads and changes; `ds1995Form` is true while a type-5 model
// is in its DS1995 form. Neither is stored in the record.
struct TypeSelection {
    ControllerType type = kNoType;
    bool ds1995Form = false;
};

enum class ConversionOutcome {
    NoSuchConversion, // nothing changed
    FlagsOnly,        // the model already was of the target type: only the flags rule applied
    Converted,
};

// Converts `model` to `target` as the conversion menu does. A type-5 model in its DS1995 form
// counts as another type for a conversion to type 5 and is switched to the DS1996 form.
ConversionOutcome convertModel(ControllerModel& model, TypeSelection& selection,
                               ControllerType target);

} // namespace okran
