/*
 * Holds the conversion table and applies one rule to a model. The rule for the target is looked up
 * and its flags rule applied to configFlags. Unless the model already is of the target type, the
 * TypeSelection, the stored type name and the extra keys from the rule's start onward are then
 * changed. Whether the model already is of that type is decided from the caller's TypeSelection,
 * not from the record, so the caller must pass the selection that belongs to the model.
 */
#include "Conversion.h"

namespace okran {

namespace {

constexpr unsigned k24C16 = chipBit(ChipKind::C24C16);
constexpr unsigned k24C64 = chipBit(ChipKind::C24C64);
constexpr unsigned kDS1996 = chipBit(ChipKind::DS1996);
// Equal to kExtraKeySlots, so the clearing loop in convertModel starts past the last slot and
// every extra key is kept.
constexpr int kKeepExtraKeys = kExtraKeySlots;
constexpr ControllerType kTD8 = 5;

} // namespace

// Rows are in menu order, not target order, so conversionRuleFor searches the table instead of
// indexing it by type.
const std::array<ConversionRule, 9> kConversionRules = {{
    {0, "toTA6", "to TA6", FlagsRule::Mask, 0x5F, kKeepExtraKeys, 1, k24C16},
    {1, "toZEB51", "to ZEB51", FlagsRule::Mask, 0x10, kKeepExtraKeys, 1, k24C16},
    {3, "toZEB64", "to ZEB64", FlagsRule::Set, 0x00, kKeepExtraKeys, 3, k24C16 | k24C64},
    // Guard keys 1 to 8 stay; the LOR types use no more.
    {2, "toLOR32", "to LOR32", FlagsRule::Set, 0x00, 8, 2, k24C16},
    {4, "toZEB66", "to ZEB66", FlagsRule::Mask, 0x1F, kKeepExtraKeys, 4, k24C64},
    {kTD8, "toTD8", "to TD8", FlagsRule::Mask, 0xBB, kKeepExtraKeys, 5, kDS1996},
    // The ZEB-52R system keys mean something else than any other type's extra keys.
    {6, "toZEB52R", "to ZEB52R", FlagsRule::Mask, 0x5F, 0, 7, k24C64},
    {7, "toLOR3x_4450", "to LOR3x_4450", FlagsRule::Set, 0x00, 8, 8, k24C64},
    {9, "toZEB52S", "toZEB52S", FlagsRule::Mask, 0x5F, kKeepExtraKeys, 1, k24C16},
}};

const ConversionRule* conversionRuleFor(ControllerType target) {
    for (const auto& rule : kConversionRules)
        if (rule.target == target) return &rule;
    return nullptr;
}

ConversionOutcome convertModel(ControllerModel& model, TypeSelection& selection,
                               ControllerType target) {
    const ConversionRule* rule = conversionRuleFor(target);
    if (!rule) return ConversionOutcome::NoSuchConversion;

    // The flags rule applies even when the model already has the target type; for example,
    // configFlags 0xFF under Mask 0x5F becomes 0x5F, and under Set 0x00 becomes 0.
    if (rule->flagsRule == FlagsRule::Mask)
        model.configFlags &= rule->flagsValue;
    else
        model.configFlags = rule->flagsValue;

    // A type-5 model in its DS1995 form does not count as already converted, so converting it to
    // type 5 renames it and switches it to the DS1996 form.
    const bool alreadyTarget =
        selection.type == target && !(target == kTD8 && selection.ds1995Form);
    if (alreadyTarget) return ConversionOutcome::FlagsOnly;

    selection.type = target;
    if (target == kTD8) selection.ds1995Form = false;
    setTypeName(model, typeListText(target));
    // For the LOR rules (start 8) slots 8..27 are emptied; for ZEB52R (start 0) all 28 are.
    for (int g = rule->firstEmptiedExtraKey; g < kExtraKeySlots; ++g)
        model.extraKeys[g].clear();
    return ConversionOutcome::Converted;
}

} // namespace okran
