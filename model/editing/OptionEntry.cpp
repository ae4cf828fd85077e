/*
 * Turns a click on an option box into a configFlags bit and a spin edit's value into its model
 * field. clickOption finds the box on the page describePage builds for the type, then sets or
 * clears that box's bit. It builds the page again to get the caption for the new state, which
 * kClickCaptions may replace.
 */
#include "editing/OptionEntry.h"

#include <cstdint>

namespace okran {

namespace {

// A few boxes say something slightly different after a click than when the page is shown.
struct ClickCaption {
    const char* control;
    bool checked;
    BilingualText caption;
};

// Each entry is matched on both the box name and the new state, so CB70 shows an EL caption when
// checked and an ML caption when cleared.
const ClickCaption kClickCaptions[] = {
    {"CheckBox6",
     true,
     {"enable keys memorizing using subscriber device",
      "Разрешено программирование ключей с трубки"}},
    {"CB74", false, {"usinng key DS1991 - disable", "Использование спецключа DS1991 - запрещено"}},
    {"CB70", true, {"lock type - EL", "EML - замок"}},
    {"CB70", false, {"lock type - ML", "ML - замок"}},
};

const PageOption* optionNamed(const PageView& view, std::string_view control) {
    for (const PageOption& option : view.options)
        if (option.control == control) return &option;
    return nullptr;
}

// Writes only when the value differs, so the answer tells whether the model changed.
template <typename T> bool assign(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

} // namespace

std::optional<OptionClick> clickOption(ControllerModel& model, ControllerType type, bool ds1995Form,
                                       std::string_view control, bool checked) {
    const std::optional<PageView> before = describePage(model, type, ds1995Form);
    const PageOption* box = before ? optionNamed(*before, control) : nullptr;
    if (!box) return std::nullopt;

    // The box's bit number becomes a mask: bit 3 gives 0x08, which is cleared with ~0x08 when the
    // box is unchecked.
    const auto bit = static_cast<std::uint8_t>(1u << box->bit);
    model.configFlags =
        static_cast<std::uint8_t>(checked ? model.configFlags | bit : model.configFlags & ~bit);

    const PageView after = *describePage(model, type, ds1995Form);
    OptionClick click{optionNamed(after, control)->caption, "", false};
    for (const ClickCaption& special : kClickCaptions)
        if (control == special.control && checked == special.checked)
            click.caption = special.caption;
    if (control == "CheckBox9") {
        click.follower = "CheckBox11";
        click.followerEnabled = checked;
    }
    return click;
}

// Two spin edits can share one field, as CSpinEdit2 and CSpinEdit5 both write lockOpenTime. The
// cast narrows the value first, so 300 written to a uint8_t field stores 44.
bool applySpinValue(ControllerModel& model, std::string_view control, int value) {
    if (control == "CSpinEdit1") return assign(model.commonCode, static_cast<DigitWord>(value));
    if (control == "CSpinEdit2" || control == "CSpinEdit5")
        return assign(model.lockOpenTime, static_cast<std::uint8_t>(value));
    if (control == "CSpinEdit3")
        return assign(model.conciergeApartment, static_cast<std::uint32_t>(value));
    if (control == "CSpinEdit4" || control == "CSpinEdit6")
        return assign(model.volumeLevel, static_cast<std::uint8_t>(value));
    return false;
}

} // namespace okran
