/*
 * Builds and edits the ControllerModel record: the state at program start, the per-type defaults
 * of a new controller, the fixed-size type name and whole-record comparison. The record is the
 * data file byte for byte, so these functions write fields directly and compare raw bytes.
 * resetModel takes the name from the type list through setTypeName, and the passwords and common
 * code from the digit-coding constants.
 */
#include "ControllerModel.h"

#include "ControllerTypes.h"
#include "DigitCoding.h"

#include <algorithm>
#include <cstring>

namespace okran {

ControllerModel programStartModel() {
    ControllerModel model;
    // The memset zeroes every field the fills below leave alone, so two fresh start models are
    // equal byte for byte.
    std::memset(&model, 0, sizeof model);
    std::fill(std::begin(model.keys), std::end(model.keys), KeyCode::empty());
    std::fill(std::begin(model.extraKeys), std::end(model.extraKeys), KeyCode::empty());
    model.masterKey = KeyCode::empty();
    return model;
}

void resetModel(ControllerModel& model, int type) {
    // An index outside 0..9 has no list text, so the name is stored empty instead of building a
    // std::string from a null pointer.
    setTypeName(model, typeListText(type) ? typeListText(type) : "");
    model.servicePassword = kDefaultPassword;
    model.systemPassword = kDefaultPassword;
    model.commonCode = kDefaultCommonCode;
    model.auxByte = 7;
    model.keyCount = 0;
    model.codeCount = 0;
    model.lockOpenTime = 1;
    model.volumeLevel = 7;
    model.conciergeApartment = 0;
    model.masterKey = KeyCode::empty();
    std::fill(std::begin(model.keys), std::end(model.keys), KeyCode::empty());
    std::fill(std::begin(model.extraKeys), std::end(model.extraKeys), KeyCode::empty());
    std::fill(std::begin(model.individualCodes), std::end(model.individualCodes), kEmptyDigitWord);
    std::fill(std::begin(model.apartmentBytes), std::end(model.apartmentBytes), 0xFF);
    std::fill(std::begin(model.reserved30), std::end(model.reserved30), 0xFF);
    std::fill(std::begin(model.reserved200), std::end(model.reserved200), 0xFF);
    // Only configFlags depends on the type: types 1 and 4 share one value, and types 0 and 5..9,
    // as well as any invalid index, take the default branch.
    switch (type) {
    case 1:
    case 4:
        model.configFlags = 0x10;
        break;
    case 2:
    case 3:
        break; // these controllers keep the options of the previous model
    default:
        model.configFlags = 0x1F;
        break;
    }
}

std::string typeNameOf(const ControllerModel& model) {
    // Stops at the first zero byte; a name that fills all 40 bytes with no terminator ends at the
    // array's end.
    const char* end = std::find(model.typeName, model.typeName + kTypeNameSize, '\0');
    return std::string(model.typeName, end);
}

void setTypeName(ControllerModel& model, const std::string& name) {
    std::memset(model.typeName, 0, sizeof model.typeName);
    // At most 39 bytes are copied, so the byte after the name, zeroed by the memset, terminates
    // it; a 45-byte name keeps its first 39 bytes.
    std::memcpy(model.typeName, name.data(), std::min<std::size_t>(name.size(), kTypeNameSize - 1));
}

void emptyKeysFrom(ControllerModel& model, int first) {
    // A negative start is treated as slot 0; a start of 2680 or more empties nothing.
    if (first < 0) first = 0;
    for (int i = first; i < kKeySlots; ++i)
        model.keys[i].clear();
}

bool operator==(const ControllerModel& a, const ControllerModel& b) {
    // Comparing raw bytes gives field equality only because the layout has no padding, which the
    // header's static_asserts check.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace okran
