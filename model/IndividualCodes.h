#pragma once
// Fresh pseudo-random individual codes for every apartment of a type: four digits, the first
// and the last never 0.

#include "ControllerModel.h"
#include "ControllerTypes.h"

#include <cstdint>
#include <functional>
#include <random>

namespace okran {

// Draws an integer uniformly from 0 to bound - 1.
using DrawBelow = std::function<unsigned(unsigned bound)>;

// A seedable generator with the same draws on every platform for the same seed; the command
// seeds it with the calendar time in seconds, so two runs within one second agree.
class SeededDraw {
public:
    explicit SeededDraw(std::uint32_t seed) : engine_(seed) {}
    unsigned operator()(unsigned bound);

private:
    std::mt19937 engine_;
};

// How many apartments of `type` get a code: 100 or 200; 0 for the types without codes.
int individualCodeCount(ControllerType type);

// One code: x drawn from 0..9999 until it is not a multiple of 10; below 1000 it is moved
// up by 6000. Returned as the DigitWord of its four decimal digits.
DigitWord drawIndividualCode(const DrawBelow& draw);

// Overwrites individualCodes[0 .. count-1] for the type and returns the count. Changes no
// other field (neither codeCount nor any option bit).
int fillIndividualCodes(ControllerModel& model, ControllerType type, const DrawBelow& draw);

} // namespace okran
