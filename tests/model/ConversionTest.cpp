// Conversions between controller types: the flags rule, the extra keys, the type name and the
// already-that-type case.
#include "Conversion.h"
#include "DataFile.h"

#include <gtest/gtest.h>

namespace okran {
namespace {

// A type-0 model with every option bit set and every slot of interest used.
ControllerModel fullType0Model() {
    ControllerModel model = programStartModel();
    resetModel(model, 0);
    model.configFlags = 0xFF;
    for (int g = 0; g < kExtraKeySlots; ++g)
        model.extraKeys[g] = KeyCode::fromMemory(0x10, 0x20, static_cast<std::uint8_t>(g));
    for (int i = 0; i < kKeySlots; ++i)
        model.keys[i] = KeyCode::fromMemory(1, static_cast<std::uint8_t>(i), 3);
    model.individualCodes[5] = 0x1234;
    model.masterKey = KeyCode::fromMemory(7, 8, 9);
    model.servicePassword = 0x4321;
    return model;
}

// Returns the index of the first empty extra key, or kExtraKeySlots when none is empty. Since
// fullType0Model fills every slot, this tells how many leading slots a conversion kept.
int firstEmptyExtraKey(const ControllerModel& model) {
    for (int g = 0; g < kExtraKeySlots; ++g)
        if (model.extraKeys[g].isEmpty()) return g;
    return kExtraKeySlots;
}

TEST(Conversion, EachTargetAppliesItsFlagsRuleExtraKeysAndName) {
    struct Case {
        ControllerType target;
        std::uint8_t flagsFromFF;
        std::uint8_t flagsFrom00;
        int extraKeysKept;
    };
    // For each target the table gives the flags after converting from FF and from 00 (00 always
    // stays 00). It also gives the first extra-key slot left empty, for example 8 for types 2 and
    // 7 and 0 for type 6.
    const Case cases[] = {
        {0, 0x5F, 0x00, 28}, {1, 0x10, 0x00, 28}, {3, 0x00, 0x00, 28},
        {2, 0x00, 0x00, 8},  {4, 0x1F, 0x00, 28}, {5, 0xBB, 0x00, 28},
        {6, 0x5F, 0x00, 0},  {7, 0x00, 0x00, 8},  {9, 0x5F, 0x00, 28},
    };
    for (const auto& c : cases) {
        for (std::uint8_t flags : {std::uint8_t{0xFF}, std::uint8_t{0x00}}) {
            ControllerModel model = fullType0Model();
            model.configFlags = flags;
            // Selecting type 8 makes every target differ from the selected type, so each case must
            // take the full Converted path rather than FlagsOnly.
            TypeSelection selection{8, false}; // TB7: a type no conversion leads to
            const ControllerModel before = model;

            EXPECT_EQ(convertModel(model, selection, c.target), ConversionOutcome::Converted);
            EXPECT_EQ(model.configFlags, flags ? c.flagsFromFF : c.flagsFrom00) << c.target;
            EXPECT_EQ(firstEmptyExtraKey(model), c.extraKeysKept) << c.target;
            EXPECT_EQ(typeNameOf(model), typeListText(c.target));
            // Conversion also moves the selection to the target type.
            EXPECT_EQ(selection.type, c.target);

            // Nothing else moves: restore the three fields and compare the whole record.
            model.configFlags = before.configFlags;
            // Restoring the flags, extra keys and type name and then comparing whole models shows
            // the conversion touched no other field, including keys, codes and passwords.
            std::copy(std::begin(before.extraKeys), std::end(before.extraKeys), model.extraKeys);
            std::copy(std::begin(before.typeName), std::end(before.typeName), model.typeName);
            EXPECT_EQ(model, before) << "target " << c.target;
        }
    }
}

TEST(Conversion, ToTheSelectedTypeOnlyAppliesTheFlagsRule) {
    ControllerModel model = fullType0Model();
    // The damaged name shows that converting to the already selected type leaves the name alone,
    // while the flags still go from FF to 5F.
    setTypeName(model, "damaged");
    TypeSelection selection{0, false};
    EXPECT_EQ(convertModel(model, selection, 0), ConversionOutcome::FlagsOnly);
    EXPECT_EQ(model.configFlags, 0x5F);
    EXPECT_EQ(typeNameOf(model), "damaged");

    model = fullType0Model();
    TypeSelection lor{2, false};
    EXPECT_EQ(convertModel(model, lor, 2), ConversionOutcome::FlagsOnly);
    // Slot 27 survives here, although converting to type 2 from another type empties the extra
    // keys from slot 8 on.
    EXPECT_FALSE(model.extraKeys[27].isEmpty()) << "the extra keys stay when already LOR";
}

TEST(Conversion, Ds1995FormOfTd8IsConvertedToTheDs1996Form) {
    ControllerModel model = fullType0Model();
    // The DS1995 form of type 5 counts as a different type: converting returns Converted, clears
    // ds1995Form and applies the 0xBB flags. A second call on the DS1996 form returns only
    // FlagsOnly.
    TypeSelection selection{5, true};
    EXPECT_EQ(convertModel(model, selection, 5), ConversionOutcome::Converted);
    EXPECT_FALSE(selection.ds1995Form);
    EXPECT_EQ(model.configFlags, 0xBB);

    TypeSelection ds1996{5, false};
    EXPECT_EQ(convertModel(model, ds1996, 5), ConversionOutcome::FlagsOnly);
}

TEST(Conversion, ThereIsNoConversionToTb7OrToNoType) {
    // For targets 8, kNoType and 10 the call returns NoSuchConversion and changes neither the
    // model nor the selection.
    for (ControllerType target : {8, kNoType, 10}) {
        ControllerModel model = fullType0Model();
        TypeSelection selection{0, false};
        EXPECT_EQ(convertModel(model, selection, target), ConversionOutcome::NoSuchConversion);
        EXPECT_EQ(model, fullType0Model());
        EXPECT_EQ(selection.type, 0);
    }
}

TEST(Conversion, SavedAfterConversionTheFileNamesTheTarget) {
    ControllerModel model = fullType0Model();
    TypeSelection selection{0, false};
    convertModel(model, selection, 7);
    // The type name written by conversion is the one typeOfStoredName reads back from a saved
    // file, here giving 7.
    EXPECT_EQ(typeOfStoredName(typeNameOf(model)), 7);
}

} // namespace
} // namespace okran
