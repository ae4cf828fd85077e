// `okran import --csv` over arbitrary text: the first byte picks the controller type, whether
// the table is the DS1995 form and whether the table is replaced; the rest is the CSV file.

#include "FuzzInput.h"

#include "tables/TableCsv.h"

#include <string>

using namespace okran;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::uint8_t choice = input.byte();
    const ControllerType type = choice % kTypeCount;
    const bool ds1995Form = (choice & 0x40) != 0;
    const TableImportMode mode =
        (choice & 0x80) != 0 ? TableImportMode::Replace : TableImportMode::Merge;
    const auto bytes = input.rest();
    const std::string csv(bytes.begin(), bytes.end());

    ControllerModel model = programStartModel();
    resetModel(model, type);
    const TableImport imported = importTableCsv(csv, model, type, ds1995Form, mode);

    // Whatever went in, the table's own export reads back as exactly that table.
    const std::string exported = exportTableCsv(imported.model, type, ds1995Form, choice & 1);
    const TableImport back =
        importTableCsv(exported, imported.model, type, ds1995Form, TableImportMode::Merge);
    if (!exported.empty() && (back.refusedCount != 0 || !(back.model == imported.model)))
        __builtin_trap();
    return 0;
}
