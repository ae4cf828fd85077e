/*
 * Draws per-apartment access codes from an injected uniform source and writes them into a model.
 * individualCodeCount looks the apartment count up in kCodeTables, drawIndividualCode turns one
 * draw into a packed four-digit code, and fillIndividualCodes repeats that draw for each
 * apartment. SeededDraw supplies uniform draws from a seeded mt19937.
 */
#include "IndividualCodes.h"

namespace okran {

namespace {

struct CodeTable {
    ControllerType type;
    int apartments;
};

constexpr CodeTable kCodeTables[] = {
    {0, 100}, {1, 100}, {8, 100}, {9, 100}, {4, 200}, {5, 200}, {6, 200},
};

constexpr unsigned kDrawBound = 10000;
constexpr unsigned kLowestFourDigits = 1000;
constexpr unsigned kShiftOfShortDraws = 6000;

// Packs each decimal digit into one nibble, so 1234 becomes 0x1234; callers pass values below
// 10000.
DigitWord digitWordOf(unsigned fourDigits) {
    const unsigned d1 = fourDigits / 1000, d2 = fourDigits / 100 % 10, d3 = fourDigits / 10 % 10,
                   d4 = fourDigits % 10;
    return static_cast<DigitWord>((d1 << 12) | (d2 << 8) | (d3 << 4) | d4);
}

} // namespace

unsigned SeededDraw::operator()(unsigned bound) {
    // Bounds 0 and 1 return 0 without drawing.
    if (bound <= 1) return 0;
    // Rejecting the top partial range keeps every value equally likely.
    const std::uint64_t range = std::uint64_t(std::mt19937::max()) + 1;
    // With 2^32 engine values and bound 10000, limit is 4294967296 - 7296 = 4294960000; any draw
    // at or above it is redrawn.
    const std::uint64_t limit = range - range % bound;
    std::uint64_t value;
    do {
        value = engine_();
    } while (value >= limit);
    return static_cast<unsigned>(value % bound);
}

int individualCodeCount(ControllerType type) {
    for (const auto& table : kCodeTables)
        if (table.type == type) return table.apartments;
    return 0;
}

DigitWord drawIndividualCode(const DrawBelow& draw) {
    unsigned x;
    do {
        x = draw(kDrawBound) % kDrawBound;
    } while (x % 10 == 0);
    // e.g. 37 becomes 6037, word 0x6037; redrawing multiples of 10 keeps the last digit nonzero.
    if (x < kLowestFourDigits) x += kShiftOfShortDraws;
    return digitWordOf(x);
}

int fillIndividualCodes(ControllerModel& model, ControllerType type, const DrawBelow& draw) {
    const int count = individualCodeCount(type);
    for (int r = 0; r < count; ++r)
        model.individualCodes[r] = drawIndividualCode(draw);
    return count;
}

} // namespace okran
