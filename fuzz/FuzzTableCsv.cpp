// `okran import --csv` over arbitrary text: the first byte picks the controller type, whether
// the table is the DS1995 form and whether bad lines are skipped; the rest is the CSV file.

#include "FuzzInput.h"

#include "tables/TableCsv.h"

#include <string>

using namespace okran;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::uint8_t choice = input.byte();
    const ControllerType type = choice % kTypeCount;
    const bool ds1995Form = (choice & 0x40) != 0;
    const bool skipBad = (choice & 0x80) != 0;
    const auto bytes = input.rest();
    const std::string csv(bytes.begin(), bytes.end());

    ControllerModel model = programStartModel();
    resetModel(model, type);
    (void)importTableCsv(csv, model, type, ds1995Form, skipBad);
    return 0;
}
