#pragma once
// The `show` output: a model's fields, keys and codes as the pages write them, as plain text or
// as one JSON object.

#include "ControllerModel.h"
#include "DataFile.h"

#include <string>

namespace okran::cli {

std::string modelAsText(const ControllerModel& model, DataFileForm form);
std::string modelAsJson(const ControllerModel& model, DataFileForm form);

} // namespace okran::cli
