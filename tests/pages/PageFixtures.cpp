/*
 * Builds the models and views that the page tests and screenshots show. pageFixtures lists the
 * type and form of each page once. fixtureModel gives a partly filled model of a given type.
 * numberedModel fills every slot with a value derived from its index, so a cell's text tells which
 * slot it shows. viewOf and pageNumberOf turn a model into the view and page number that
 * createPage and showView take.
 */
#include "PageFixtures.h"

#include <cstdlib>
#include <string>

namespace okran {

const std::vector<PageFixture>& pageFixtures() {
    // A function-local static, built on the first call and shared after. Type 5 appears twice,
    // once for each form, giving ten rows in this order.
    static const std::vector<PageFixture> fixtures{
        {0, false, "type0"},        {1, false, "type1"},       {9, false, "type9"},
        {2, false, "type2"},        {3, false, "type3"},       {4, false, "type4"},
        {5, false, "type5-ds1996"}, {5, true, "type5-ds1995"}, {6, false, "type6"},
        {7, false, "type7"},
    };
    return fixtures;
}

namespace {

// The first byte cycles through 0x11, 0x22 … 0xFF, and the other two carry n's low and high bytes.
// For example, n = 1000 gives 0x11 * 11 = 0xBB, then 0xE8 and 0x03.
KeyCode key(int n) {
    return KeyCode::fromMemory(static_cast<std::uint8_t>(0x11 * (n % 15 + 1)),
                               static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8));
}

// Spreads n over four decimal digits and packs them one per nibble. For example, n = 2 gives 15838
// % 10000 = 5838 and the word 0x5838; n = 0 gives 0x0000.
DigitWord code(int n) {
    const int digits = (n * 7919) % 10000;
    return static_cast<DigitWord>(((digits / 1000) << 12) | (((digits / 100) % 10) << 8) |
                                  (((digits / 10) % 10) << 4) | (digits % 10));
}

} // namespace

ControllerModel fixtureModel(ControllerType type) {
    ControllerModel model = programStartModel();
    resetModel(model, type);
    // Every third slot in use on the first pages of any table, a few codes.
    for (int i = 0; i < 240; i += 3)
        model.keys[i] = key(i);
    for (int a = 0; a < 40; a += 2)
        model.individualCodes[a] = code(a);
    for (int g = 0; g < 5; ++g)
        model.extraKeys[g] = key(1000 + g);
    model.masterKey = KeyCode::fromMemory(0x12, 0x34, 0x56);
    model.configFlags = 0x5A;
    model.auxByte = 0x12;
    model.lockOpenTime = 3;
    model.volumeLevel = 5;
    model.conciergeApartment = 57;
    // The type 3 lock-time spin edit (CSpinEdit1) reads commonCode, as the tests expect, so it
    // shows 4 rather than lockOpenTime's 3.
    if (type == 3) model.commonCode = 4;
    return model;
}

// Starts from programStartModel without resetModel. Key i holds bytes (i low, i high, 0x50), extra
// key g holds (g, 0, 0xE0), and code a holds 1 followed by a's three digits. For example, a = 42
// gives 0x1042.
ControllerModel numberedModel() {
    ControllerModel model = programStartModel();
    for (int i = 0; i < kKeySlots; ++i)
        model.keys[i] = KeyCode::fromMemory(static_cast<std::uint8_t>(i),
                                            static_cast<std::uint8_t>(i >> 8), 0x50);
    for (int g = 0; g < kExtraKeySlots; ++g)
        model.extraKeys[g] = KeyCode::fromMemory(static_cast<std::uint8_t>(g), 0x00, 0xE0);
    for (int a = 0; a < kCodeSlots; ++a)
        model.individualCodes[a] =
            static_cast<DigitWord>(0x1000 + ((a / 100) << 8) + (((a / 10) % 10) << 4) + a % 10);
    return model;
}

PageView viewOf(const ControllerModel& model, ControllerType type, bool ds1995Form) {
    // A model that describePage cannot describe gives a default PageView, whose id yields page 0
    // in pageNumberOf.
    return describePage(model, type, ds1995Form).value_or(PageView{});
}

int pageNumberOf(const PageView& view) {
    const std::string prefix = "TabSheet";
    // rfind at position 0 tests only for the prefix. Any other id gives 0, and so does a prefix
    // followed by no digits, through atoi.
    if (view.id.rfind(prefix, 0) != 0) return 0;
    return std::atoi(view.id.c_str() + prefix.size());
}

} // namespace okran
