#pragma once
// The ".okr" data file: the ControllerModel record written out whole (full form, 12324 bytes),
// and the shorter record of earlier versions (11120 bytes: 2400 key slots, 7 extra keys), which
// is still read but never written.

#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "FileIo.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace okran {

constexpr std::size_t kDataFileSize = kModelSize;
constexpr std::size_t kShortDataFileSize = 11120;
constexpr int kShortKeySlots = 2400;
constexpr int kShortExtraKeySlots = 7;

enum class DataFileForm { Full, Short };

enum class DataFileStatus {
    Ok,
    CannotOpen,   // missing, unreadable or a folder
    WrongLength,  // neither the short form nor at least the full form
    CannotCreate, // the file could not be written
};

struct DataFileResult {
    DataFileStatus status = DataFileStatus::Ok;
    DataFileForm form = DataFileForm::Full; // meaningful when status is Ok after a load
    std::string detail; // what went wrong, e.g. the system's reason or the length found
    explicit operator bool() const { return status == DataFileStatus::Ok; }
};

// The message the programs show for a status (language 0 Russian, 1 English); "" for Ok.
const char* dataFileMessage(DataFileStatus status, int language);

// Decodes data-file bytes. At least 12324 bytes: the full form (bytes after the record are
// ignored); exactly 11120: the short form, with key slots 2400..2679 and extra keys 7..27
// empty. Any other length: nullopt, and `model` is not touched.
std::optional<DataFileForm> decodeDataFile(const std::uint8_t* data, std::size_t size,
                                           ControllerModel& model);
// The full form.
std::vector<std::uint8_t> encodeDataFile(const ControllerModel& model);

// Reads a data file into `model`; on any failure `model` is not touched. `kinds` says what
// besides a regular file may be read (a window refuses a FIFO rather than wait on it).
DataFileResult loadDataFile(const std::string& path, ControllerModel& model,
                            FileKinds kinds = FileKinds::Any);
// Writes the full form; the file is replaced whole or not at all.
DataFileResult saveDataFile(const std::string& path, const ControllerModel& model);

// The controller type a stored typeName names: a type-list text, ignoring letter case, or the
// spelling "ZEB52S_ZEB52S-6" that merge tools used to write for type 9.
std::optional<ControllerType> typeOfStoredName(std::string_view name);

// What Open does after choosing the type: typeName := the list text of `selected` (empty when
// no type is selected), so a name in other letter case or a damaged name is written back
// as the list spells it.
void setTypeNameOfSelection(ControllerModel& model, ControllerType selected);

} // namespace okran
