#pragma once
// What a click on an option box and a move of a spin edit write into the model.

#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "PageView.h"

#include <optional>
#include <string>
#include <string_view>

namespace okran {

struct OptionClick {
    BilingualText caption; // the box's caption for its new state
    // Another box whose enabled state follows this one (the TD8 beep box follows the list
    // order box): its name and whether it is enabled now.
    std::string follower;
    bool followerEnabled = false;
};

// Sets or clears the bit of `control` on the page of `type` in configFlags; nullopt, changing
// nothing, for a box that page does not have. The DS1995 form's boxes write the bits of their
// own state, as the DS1996 form's boxes do.
std::optional<OptionClick> clickOption(ControllerModel& model, ControllerType type, bool ds1995Form,
                                       std::string_view control, bool checked);

// Writes a spin edit's value into the model field it stands for; true when that changed the
// model. A spin edit that writes nothing answers false.
bool applySpinValue(ControllerModel& model, std::string_view control, int value);

} // namespace okran
