/*
 * Converts between data-file bytes and the ControllerModel record, and wraps this in load and save
 * functions that return a status and a detail text. The full form is a direct copy of the record.
 * The short form is spread field by field through an offset table, and the slots it lacks are
 * emptied. Loading reads at most the full size through readFileStart and writes the model only
 * after decoding succeeds; saving encodes the full form and leaves replacing the file to
 * writeFileReplacing. Stored type names are matched against the type list, including an older
 * spelling of type 9.
 */
#include "DataFile.h"

#include "FileIo.h"

#include <cstring>

namespace okran {

namespace {

// Where each field of the short form lands in the full record. Apart from the shorter key and
// extra-key tables both forms hold the same fields in the same order.
struct ShortFormField {
    std::size_t shortOffset;
    std::size_t fullOffset;
    std::size_t size;
};

// Each short offset is the previous one plus its size: 2400 keys × 4 bytes give 9600, 200 codes ×
// 2 give 10000, and 7 extra keys × 4 give 10028.
constexpr ShortFormField kShortFormFields[] = {
    {0, offsetof(ControllerModel, keys), kShortKeySlots * sizeof(KeyCode)},
    {9600, offsetof(ControllerModel, individualCodes), kCodeSlots * sizeof(DigitWord)},
    {10000, offsetof(ControllerModel, extraKeys), kShortExtraKeySlots * sizeof(KeyCode)},
    {10028, offsetof(ControllerModel, conciergeApartment), 4},
    {10032, offsetof(ControllerModel, masterKey), 4},
    {10036, offsetof(ControllerModel, typeName), kTypeNameSize},
    {10076, offsetof(ControllerModel, servicePassword), 2},
    {10078, offsetof(ControllerModel, systemPassword), 2},
    {10080, offsetof(ControllerModel, commonCode), 2},
    {10082, offsetof(ControllerModel, configFlags), 1},
    {10083, offsetof(ControllerModel, auxByte), 1},
    {10084, offsetof(ControllerModel, keyCount), 2},
    {10086, offsetof(ControllerModel, codeCount), 2},
    {10088, offsetof(ControllerModel, apartmentBytes), kApartmentBytes},
    {10888, offsetof(ControllerModel, reserved30), 30},
    {10918, offsetof(ControllerModel, reserved200), 200},
    {11118, offsetof(ControllerModel, volumeLevel), 1},
    {11119, offsetof(ControllerModel, lockOpenTime), 1},
};
static_assert(kShortFormFields[0].size == 9600);
// The last field is one byte at 11119, so the short form ends exactly at 11120 bytes.
static_assert(kShortFormFields[std::size(kShortFormFields) - 1].shortOffset + 1 ==
              kShortDataFileSize);

// Merge tools wrote type 9 with this spelling; such files must open as type 9.
constexpr std::string_view kMergeSpellingOfType9 = "ZEB52S_ZEB52S-6";
constexpr ControllerType kType9 = 9;

struct Message {
    DataFileStatus status;
    const char* russian;
    const char* english;
};

constexpr Message kMessages[] = {
    {DataFileStatus::CannotOpen, "Ошибка открытия файла", "Error: cannot open the file"},
    {DataFileStatus::WrongLength, "ошибка чтения файла", "Error: cannot read the file"},
    {DataFileStatus::CannotCreate, "Ошибка создания файла", "Failed to create file"},
};

} // namespace

const char* dataFileMessage(DataFileStatus status, int language) {
    for (const auto& m : kMessages)
        if (m.status == status) return language == 0 ? m.russian : m.english;
    return "";
}

std::optional<DataFileForm> decodeDataFile(const std::uint8_t* data, std::size_t size,
                                           ControllerModel& model) {
    // Bytes past the record are not copied; loadDataFile reads no more than kDataFileSize bytes in
    // any case.
    if (size >= kDataFileSize) {
        std::memcpy(&model, data, kDataFileSize);
        return DataFileForm::Full;
    }
    // Lengths below 11120, and from 11121 to 12323, are rejected.
    if (size != kShortDataFileSize) return std::nullopt;

    // Decoding into a local record leaves `model` untouched until the whole short form has been
    // copied.
    ControllerModel decoded;
    std::memset(&decoded, 0, sizeof decoded);
    auto* record = reinterpret_cast<std::uint8_t*>(&decoded);
    for (const auto& field : kShortFormFields)
        std::memcpy(record + field.fullOffset, data + field.shortOffset, field.size);
    // The memset left zeros in the slots the short form lacks, and zero bytes are not an empty key
    // (an empty key is all 0xFF), so those slots are cleared explicitly.
    emptyKeysFrom(decoded, kShortKeySlots);
    for (int g = kShortExtraKeySlots; g < kExtraKeySlots; ++g)
        decoded.extraKeys[g].clear();
    model = decoded;
    return DataFileForm::Short;
}

std::vector<std::uint8_t> encodeDataFile(const ControllerModel& model) {
    const auto* record = reinterpret_cast<const std::uint8_t*>(&model);
    return std::vector<std::uint8_t>(record, record + kDataFileSize);
}

DataFileResult loadDataFile(const std::string& path, ControllerModel& model, FileKinds kinds) {
    DataFileResult result;
    // At most the full size is requested; a longer file is cut and decodes as the full form.
    const FileRead file = readFileStart(path, kDataFileSize, kinds);
    if (!file.ok) {
        result.status = DataFileStatus::CannotOpen;
        result.detail = file.error;
        return result;
    }
    const auto form = decodeDataFile(file.bytes.data(), file.bytes.size(), model);
    if (!form) {
        result.status = DataFileStatus::WrongLength;
        // For example, a 500-byte file gives "500 bytes; a data file has 12324, or 11120 in the
        // older short form".
        result.detail = std::to_string(file.bytes.size()) + " bytes; a data file has " +
                        std::to_string(kDataFileSize) + ", or " +
                        std::to_string(kShortDataFileSize) + " in the older short form";
        return result;
    }
    result.form = *form;
    return result;
}

DataFileResult saveDataFile(const std::string& path, const ControllerModel& model) {
    DataFileResult result;
    // An empty returned text means success; any other text is the reason, and it becomes the
    // detail.
    const std::string error = writeFileReplacing(path, encodeDataFile(model));
    if (!error.empty()) {
        result.status = DataFileStatus::CannotCreate;
        result.detail = error;
    }
    return result;
}

std::optional<ControllerType> typeOfStoredName(std::string_view name) {
    // The list spellings are tried first; the older spelling of type 9 lacks the first hyphen, so
    // typeFromName alone does not find it.
    if (auto type = typeFromName(name)) return type;
    if (equalsIgnoringCase(name, kMergeSpellingOfType9)) return kType9;
    return std::nullopt;
}

void setTypeNameOfSelection(ControllerModel& model, ControllerType selected) {
    const char* text = typeListText(selected);
    // kNoType or any other invalid index has no list text and is stored as an empty name.
    setTypeName(model, text ? text : "");
}

} // namespace okran
