// The core as a browser page uses it, linked into one WebAssembly module so that
// bench/wasm_size.sh can weigh it: every type's new model through each of its chips (encode,
// decode), the data file, the page, the report in both languages, a merge and each conversion.
// The link and the chip transfers join it once a port backend for the browser exists. Run under
// Node it prints one line a type, so a size build is also seen to work.

#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "Conversion.h"
#include "DataFile.h"
#include "Layouts.h"
#include "Merge.h"
#include "PageView.h"
#include "Report.h"

#include <cstdio>

using namespace okran;

int main() {
    constexpr ChipKind kChips[] = {ChipKind::C24C16, ChipKind::C24C32, ChipKind::C24C64,
                                   ChipKind::DS1995, ChipKind::DS1996};
    int failures = 0;
    for (ControllerType type = 0; type < kTypeCount; ++type) {
        ControllerModel model = programStartModel();
        resetModel(model, type);
        int chips = 0;
        for (ChipKind chip : kChips) {
            const auto image = saveImage(type, chip, model);
            if (!image) continue;
            ControllerModel loaded = programStartModel();
            LoadContext context;
            if (loadImage(type, chip, *image, loaded, context)) ++chips;
        }
        const auto file = encodeDataFile(model);
        ControllerModel stored = programStartModel();
        if (!decodeDataFile(file.data(), file.size(), stored)) ++failures;

        const auto page = describePage(model, type);
        const std::size_t report = reportText(page ? &*page : nullptr, 0).size() +
                                   reportText(page ? &*page : nullptr, 1).size();
        const MergedKeys merged = mergeBlocks(model, stored);
        for (ControllerType target = 0; target < kTypeCount; ++target) {
            ControllerModel converted = model;
            TypeSelection selection{type, false};
            convertModel(converted, selection, target);
        }
        std::printf("%s: %d chips, report %zu bytes, %d keys merged\n", typeListText(type), chips,
                    report, merged.total);
    }
    return failures == 0 ? 0 : 1;
}
