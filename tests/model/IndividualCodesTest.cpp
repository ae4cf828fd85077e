// Individual-code generation: the drawing rule, the apartments of each type, the seed.
#include "IndividualCodes.h"

#include <gtest/gtest.h>

#include <deque>

namespace okran {
namespace {

// Hands out the given draws in order, then 1.
DrawBelow scripted(std::deque<unsigned> draws) {
    // Mutable so the lambda pops from its own copy of the draws. Each call also checks that the
    // bound asked for is 10000.
    return [draws](unsigned bound) mutable {
        EXPECT_EQ(bound, 10000u);
        // Once the script is used up it hands out 1, so an extra draw shows as a 0x6001 code
        // instead of popping an empty deque.
        if (draws.empty()) return 1u;
        const unsigned next = draws.front();
        draws.pop_front();
        return next;
    };
}

// A draw is written as four decimal digits, one per nibble: 1234 gives 0x1234. Multiples of ten
// are drawn again, so 0, 10 and 9990 are passed over and 4321 is used. In the cases shown, a draw
// under 1000 becomes 6000 plus the draw: 1 gives 0x6001 and 999 gives 0x6999. After the rejected
// 100, 77 gives 0x6077.
TEST(IndividualCodes, DrawRejectsMultiplesOfTenAndLiftsShortDraws) {
    struct Case {
        std::deque<unsigned> draws;
        DigitWord code;
    };
    const Case cases[] = {
        {{1234}, 0x1234}, {{9999}, 0x9999}, {{1001}, 0x1001}, {{0, 10, 9990, 4321}, 0x4321},
        {{1}, 0x6001},    {{999}, 0x6999},  {{5}, 0x6005},    {{100, 77}, 0x6077},
    };
    // Failures are labelled with the first draw of the case.
    for (const auto& c : cases)
        EXPECT_EQ(drawIndividualCode(scripted(c.draws)), c.code) << c.draws.front();
}

// Types 0, 1, 8 and 9 fill 100 codes, types 4, 5 and 6 fill 200, and types 2, 3 and 7 fill none.
// The 0x0042 placed in slot 199 must survive for the 100-code and no-code types, because
// everything except the filled codes has to match the copy.
TEST(IndividualCodes, FillsTheApartmentsOfTheTypeOnly) {
    struct Case {
        ControllerType type;
        int filled;
    };
    const Case cases[] = {{0, 100}, {1, 100}, {8, 100}, {9, 100}, {4, 200},
                          {5, 200}, {6, 200}, {2, 0},   {3, 0},   {7, 0}};
    for (const auto& c : cases) {
        ControllerModel model = programStartModel();
        resetModel(model, c.type);
        model.individualCodes[199] = 0x0042;
        ControllerModel expected = model;
        SeededDraw draw(7);
        EXPECT_EQ(fillIndividualCodes(model, c.type, std::ref(draw)), c.filled);
        for (int r = 0; r < kCodeSlots; ++r) {
            if (r < c.filled) {
                // Each filled code must have been drawn. It is then put back from the copy, so the
                // final compare sees only fields that must not change.
                EXPECT_NE(model.individualCodes[r], kEmptyDigitWord);
                model.individualCodes[r] = expected.individualCodes[r];
            }
        }
        EXPECT_EQ(model, expected) << "type " << c.type << ": only the codes may change";
    }
}

TEST(IndividualCodes, EveryCodeHasFourDigitsWithoutZeroAtEitherEnd) {
    SeededDraw draw(20240101);
    for (int i = 0; i < 20000; ++i) {
        const DigitWord code = drawIndividualCode(std::ref(draw));
        // Splits the code into its four nibbles, most significant first. The first and last digits
        // must be 1..9 and the middle two 0..9.
        const unsigned d1 = code >> 12, d2 = code >> 8 & 0xF, d3 = code >> 4 & 0xF, d4 = code & 0xF;
        ASSERT_TRUE(d1 >= 1 && d1 <= 9 && d2 <= 9 && d3 <= 9 && d4 >= 1 && d4 <= 9)
            << std::hex << code;
    }
}

// Equal seeds must give equal models; refilling b from the next seed must change it.
TEST(IndividualCodes, TheSameSeedGivesTheSameCodes) {
    ControllerModel a = programStartModel(), b = programStartModel();
    SeededDraw first(1700000000), second(1700000000), other(1700000001);
    fillIndividualCodes(a, 4, std::ref(first));
    fillIndividualCodes(b, 4, std::ref(second));
    EXPECT_EQ(a, b);
    fillIndividualCodes(b, 4, std::ref(other));
    EXPECT_NE(a, b);
}

// Over 2000 draws with bound 10, every value stays below 10 and both 0 and 9 turn up.
TEST(IndividualCodes, SeededDrawStaysBelowItsBoundAndReachesBothEnds) {
    SeededDraw draw(3);
    bool sawZero = false, sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        const unsigned x = draw(10);
        ASSERT_LT(x, 10u);
        sawZero |= x == 0;
        sawTop |= x == 9;
    }
    EXPECT_TRUE(sawZero && sawTop);
    // With bound 1 the only value below it is 0.
    EXPECT_EQ(draw(1), 0u);
}

} // namespace
} // namespace okran
