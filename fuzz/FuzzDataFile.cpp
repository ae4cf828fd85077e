// The data-file reader over files of every length and content (a typeName without its zero
// among them), then what the programs do with what it read: the type lookup, the page and the
// report, okran show, the conversions and the writer.

#include "FuzzInput.h"

#include "Conversion.h"
#include "DataFile.h"
#include "Merge.h"
#include "Report.h"
#include "ShowOutput.h"

#include <cstring>

using namespace okran;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ControllerModel model = programStartModel();
    const auto form = decodeDataFile(data, size, model);
    if (!form) return 0;

    const std::string_view name(model.typeName, ::strnlen(model.typeName, sizeof model.typeName));
    const std::optional<ControllerType> type = typeOfStoredName(name);
    // One consumer an input, picked by the file's last bytes (part of the record, so a file of
    // any accepted length can pick any of them).
    const std::uint8_t pick = data[size - 1];
    cli::ShowOptions options;
    options.languageFlag = pick & 0x10 ? 0 : 1;
    options.allRows = (pick & 0x20) != 0;
    options.ds1995Form = (pick & 0x40) != 0;
    switch (pick % 5) {
    case 0:
        (void)cli::modelAsText(model, *form, options);
        break;
    case 1:
        (void)cli::modelAsJson(model, *form, options);
        break;
    case 2:
        if (type) (void)reportText(model, *type, options.ds1995Form, options.languageFlag);
        break;
    case 3: {
        TypeSelection selection{type.value_or(kNoType), options.ds1995Form};
        convertModel(model, selection, data[size - 2] % kTypeCount);
        setTypeNameOfSelection(model, selection.type);
        (void)encodeDataFile(model);
        break;
    }
    case 4:
        (void)countUserKeys(model);
        (void)encodeDataFile(model);
        break;
    }
    return 0;
}
