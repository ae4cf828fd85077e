#pragma once
// A lost key taken out of data files and chip images: the file's bytes decoded as `okran find`
// reads them (a ".bin" name is a raw image of the given type, anything else a data file), the
// key removed as deleting it in its cell does, and the file written back whole, its old bytes
// kept beside it first. The command-line tool, the window and the web page all go through here.

#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "tables/KeySearch.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace okran {

struct KeyFileOptions {
    std::optional<ControllerType> type; // what a ".bin" image is decoded as; none: not at all
    std::optional<ChipKind> chip;       // its chip; none: told by the type and the size
    bool ds1995Form = false;            // a type-5 data file shown as read from a DS1995
};

// Why a file was left as it is.
enum class KeyFileProblem {
    None,
    CannotRead,   // missing, a folder, no permission: `detail` is the system's reason
    NotADataFile, // neither form of the data file: `detail` is the length found
    ImageNeedsType,
    ImageEmpty,
    ImageTooLarge, // `detail` is the chip's caption
    NoLayout,      // the type is not kept on that chip: `detail` "type on chip"
    DamagedImage,  // a record's check failed: writing it back would lose what it held
    ReadOnly,
    BackupFailed, // `detail` is the system's reason
    WriteFailed,  // `detail` is the system's reason
};

// The problem as a sentence, languageFlag 0 Russian, anything else English.
std::string keyFileProblemText(KeyFileProblem problem, const std::string& detail, int languageFlag);

// One file's bytes with the key taken out.
struct KeyBytesRemoval {
    KeyFileProblem problem = KeyFileProblem::None;
    std::string detail;
    std::vector<KeyLocation> places; // where the key was; empty: the file does not hold it
    std::vector<std::uint8_t> bytes; // the new file when `places` is not empty
    std::optional<ControllerType> type;
    bool ds1995Form = false;
};

bool isImageFileName(const std::string& name);

// Decodes `bytes` (the file `name`: only its ending matters), takes `key` out and encodes the
// result as saving does: a data file in the full form, an image for its chip.
KeyBytesRemoval removeKeyFromBytes(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                   const KeyCode& key, const KeyFileOptions& options);

enum class KeyFileStatus { NotPresent, Removed, WouldRemove, Skipped };

struct KeyFileOutcome {
    std::string path;
    KeyFileStatus status = KeyFileStatus::NotPresent;
    KeyFileProblem problem = KeyFileProblem::None; // Skipped: why
    std::string detail;
    std::vector<KeyLocation> places;
    std::string backup; // Removed: where the old bytes are
    std::optional<ControllerType> type;
    bool ds1995Form = false;
};

// The part of a backup's name after "NAME.bak-": the local date and time, "20261214-035600".
std::string backupStamp(std::time_t when);

// Takes `key` out of the file at `path`. Unless `dryRun`, a file that holds it is first copied
// to "path.bak-<stamp>" (with "-2", "-3" ... when that name is taken) and then replaced whole;
// a file that cannot be read, decoded, backed up or replaced is left exactly as it was.
KeyFileOutcome removeKeyFromFile(const std::string& path, const KeyCode& key,
                                 const KeyFileOptions& options, bool dryRun,
                                 const std::string& stamp);

} // namespace okran
