#pragma once
// The decoded contents of one intercom controller. The record is also, byte for byte, the
// ".okr" data file, so its layout is a file format: natural alignment gives no padding and
// the offsets are checked below.

#include <cstddef>
#include <cstdint>
#include <string>

namespace okran {

// Four decimal digits held as hexadecimal nibbles ("%04X" reads as the digits).
using DigitWord = std::uint16_t;
constexpr DigitWord kEmptyDigitWord = 0xFFFF;

// One key slot: bytes 0..2 as they stand in chip memory, byte 3 always 0xFF.
struct KeyCode {
    std::uint8_t bytes[4];

    static constexpr KeyCode empty() { return KeyCode{{0xFF, 0xFF, 0xFF, 0xFF}}; }
    static constexpr KeyCode fromMemory(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
        return KeyCode{{b0, b1, b2, 0xFF}};
    }
    bool isEmpty() const {
        return bytes[0] == 0xFF && bytes[1] == 0xFF && bytes[2] == 0xFF && bytes[3] == 0xFF;
    }
    void clear() { *this = empty(); }
    bool operator==(const KeyCode& o) const {
        return bytes[0] == o.bytes[0] && bytes[1] == o.bytes[1] && bytes[2] == o.bytes[2] &&
               bytes[3] == o.bytes[3];
    }
    bool operator!=(const KeyCode& o) const { return !(*this == o); }
};
static_assert(sizeof(KeyCode) == 4);

constexpr int kKeySlots = 2680;
constexpr int kCodeSlots = 200;
constexpr int kExtraKeySlots = 28;
constexpr int kTypeNameSize = 40;
constexpr int kApartmentBytes = 800;

struct ControllerModel {
    KeyCode keys[kKeySlots];
    DigitWord individualCodes[kCodeSlots];
    KeyCode extraKeys[kExtraKeySlots];
    std::uint32_t conciergeApartment;
    KeyCode masterKey;
    char typeName[kTypeNameSize]; // zero-terminated, Windows-1251
    DigitWord servicePassword;
    DigitWord systemPassword;
    DigitWord commonCode;
    std::uint8_t configFlags;
    std::uint8_t auxByte;
    std::uint16_t keyCount;
    std::uint16_t codeCount;
    std::uint8_t apartmentBytes[kApartmentBytes];
    std::uint8_t reserved30[30];
    std::uint8_t reserved200[200];
    std::uint8_t volumeLevel;
    std::uint8_t lockOpenTime;
};

constexpr std::size_t kModelSize = 12324;
static_assert(sizeof(ControllerModel) == kModelSize);
static_assert(offsetof(ControllerModel, keys) == 0);
static_assert(offsetof(ControllerModel, individualCodes) == 10720);
static_assert(offsetof(ControllerModel, extraKeys) == 11120);
static_assert(offsetof(ControllerModel, conciergeApartment) == 11232);
static_assert(offsetof(ControllerModel, masterKey) == 11236);
static_assert(offsetof(ControllerModel, typeName) == 11240);
static_assert(offsetof(ControllerModel, servicePassword) == 11280);
static_assert(offsetof(ControllerModel, systemPassword) == 11282);
static_assert(offsetof(ControllerModel, commonCode) == 11284);
static_assert(offsetof(ControllerModel, configFlags) == 11286);
static_assert(offsetof(ControllerModel, auxByte) == 11287);
static_assert(offsetof(ControllerModel, keyCount) == 11288);
static_assert(offsetof(ControllerModel, codeCount) == 11290);
static_assert(offsetof(ControllerModel, apartmentBytes) == 11292);
static_assert(offsetof(ControllerModel, reserved30) == 12092);
static_assert(offsetof(ControllerModel, reserved200) == 12122);
static_assert(offsetof(ControllerModel, volumeLevel) == 12322);
static_assert(offsetof(ControllerModel, lockOpenTime) == 12323);
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the record is stored as it lies in memory; a big-endian host needs byte swapping");

// The model of a program that has just started: every key slot, extra key and the master key
// empty, every other byte 0.
ControllerModel programStartModel();

// Defaults of a new controller of `type` (the New command).
void resetModel(ControllerModel& model, int type);

// typeName as a string (stops at the terminator or at 40 bytes).
std::string typeNameOf(const ControllerModel& model);
// Stores `name` zero-terminated; longer names are cut to 39 bytes.
void setTypeName(ControllerModel& model, const std::string& name);

// Empties keys[first] .. keys[kKeySlots - 1].
void emptyKeysFrom(ControllerModel& model, int first);

bool operator==(const ControllerModel& a, const ControllerModel& b);
inline bool operator!=(const ControllerModel& a, const ControllerModel& b) {
    return !(a == b);
}

} // namespace okran
