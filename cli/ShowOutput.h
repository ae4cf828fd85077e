#pragma once
// The `show` output: a model as its type's tab page shows it (fields, option boxes, then the
// table rows), as plain text or as one JSON object. A model whose type name is no known type
// is listed field by field and slot by slot instead.

#include "ControllerModel.h"
#include "DataFile.h"

#include <string>

namespace okran::cli {

struct ShowOptions {
    int languageFlag = 1;    // 0 Russian, anything else English
    bool allRows = false;    // false: only the rows that hold a key or a code
    bool ds1995Form = false; // type 5 as read from a DS1995
};

std::string modelAsText(const ControllerModel& model, DataFileForm form,
                        const ShowOptions& options);
std::string modelAsJson(const ControllerModel& model, DataFileForm form,
                        const ShowOptions& options);

} // namespace okran::cli
