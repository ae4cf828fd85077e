/*
 * Holds the fixed tables of chip kinds and controller type names and looks entries up in them by
 * value or by name, comparing names without regard to ASCII letter case.
 */
#include "ControllerTypes.h"

#include <cctype>

namespace okran {

namespace {

constexpr ChipKindInfo kChipKinds[] = {
    {ChipKind::C24C16, "24c16", "24C16", 2048},   {ChipKind::C24C32, "24c32", "24C32", 4096},
    {ChipKind::C24C64, "24c64", "24C64", 8192},   {ChipKind::DS1995, "ds1995", "DS1995", 2048},
    {ChipKind::DS1996, "ds1996", "DS1996", 8192},
};

// A text's position in this array is its ControllerType value, so reordering the array changes
// what every type index and conversion target means.
constexpr const char* kTypeListTexts[kTypeCount] = {
    "TA6_TB6_OKRAN-TC6", "ZEB-51",      "LOR 30_31_32", "ZEB-64",           "ZEB-66", "TD8",
    "ZEB-52R",           "LOR 3x-4450", "TB7",          "ZEB-52S_ZEB52S-6",
};

} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char keeps bytes above 0x7F, such as Windows-1251 letters, out of
        // the negative range that tolower does not accept.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

const ChipKindInfo& chipKindInfo(ChipKind kind) {
    for (const auto& info : kChipKinds)
        if (info.kind == kind) return info;
    // A kind that is missing from the table falls back to the first entry, 24C16.
    return kChipKinds[0];
}

std::optional<ChipKind> chipKindFromName(std::string_view name) {
    for (const auto& info : kChipKinds)
        if (equalsIgnoringCase(name, info.name)) return info.kind;
    return std::nullopt;
}

bool isValidType(ControllerType type) {
    return type >= 0 && type < kTypeCount;
}

const char* typeListText(ControllerType type) {
    return isValidType(type) ? kTypeListTexts[type] : nullptr;
}

std::optional<ControllerType> typeFromName(std::string_view name) {
    for (int t = 0; t < kTypeCount; ++t)
        if (equalsIgnoringCase(name, kTypeListTexts[t])) return t;
    return std::nullopt;
}

} // namespace okran
