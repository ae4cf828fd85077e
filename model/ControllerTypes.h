#pragma once
// The ten controller types of the type list and the chip kinds they live on.

#include <cstddef>
#include <optional>
#include <string_view>

namespace okran {

// Index into the type list, 0..9; -1 means no type is selected.
using ControllerType = int;
constexpr ControllerType kNoType = -1;
constexpr int kTypeCount = 10;

enum class ChipKind { C24C16, C24C32, C24C64, DS1995, DS1996 };

struct ChipKindInfo {
    ChipKind kind;
    const char* name;    // as typed on the command line: "24c16"
    const char* caption; // as shown to the user: "24C16"
    std::size_t size;    // bytes of the whole memory
};

const ChipKindInfo& chipKindInfo(ChipKind kind);
// "24c16", "24C16", "ds1996" ... ; nullopt for anything else.
std::optional<ChipKind> chipKindFromName(std::string_view name);

bool isValidType(ControllerType type);
// The type-list text, e.g. "TA6_TB6_OKRAN-TC6"; nullptr for an invalid index.
const char* typeListText(ControllerType type);
// Looks a type up by its type-list text, ignoring letter case.
std::optional<ControllerType> typeFromName(std::string_view name);

// Type names are compared without regard to ASCII letter case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace okran
