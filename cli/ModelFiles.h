#pragma once
// Reading and writing the tool's input and output files, with the failures as messages that
// name the file.

#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "DataFile.h"
#include "ImageStream.h"

#include <string>

namespace okran::cli {

struct LoadedModel {
    ControllerModel model;
    DataFileForm form;
};

// A data file in the full or short form; Failure otherwise.
LoadedModel readModelFile(const std::string& path);
void writeModelFile(const std::string& path, const ControllerModel& model);

// An image of the chip kind: 1 byte up to the chip's size (missing bytes read as erased cells);
// an empty file or one larger than the chip is a Failure.
ChipImage readImageFile(const std::string& path, ChipKind chip);
void writeImageFile(const std::string& path, const ChipImage& image);

// The chip a raw image file of `type` is read as when the user names none: rawImageChip(type),
// but a ZEB-64 image larger than its 24C16 is one of its 24C64.
ChipKind rawImageChipOfFile(const std::string& path, ControllerType type);

// True for a ".bin" name in any letter case: such a file is a raw chip image.
bool isRawImageName(const std::string& path);

} // namespace okran::cli
