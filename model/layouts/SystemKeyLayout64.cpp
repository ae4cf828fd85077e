// SystemKeyLayout64: a SystemKeyLayout16 in the first 2048 bytes (keys 1..6 of apartments
// 0..99), then keys 7..12 of apartments 0..99, and both halves of apartments 100..199 with their
// codes, each run separated by reserved bytes.

#include "LayoutFunctions.h"
#include "LayoutParts.h"

namespace okran {

namespace {

constexpr std::size_t kChipSize = 8192;
constexpr int kRunKeys = 600;
constexpr int kRunCodes = 100;

// What follows the first 2048 bytes, in memory order: a reserved gap, then keys or codes.
struct Run {
    std::size_t gapBefore;
    enum { Keys, Codes } what;
    int first;
};

constexpr Run kUpperRuns[] = {
    {8, Run::Keys, 600},    // 2056: keys 7..12 of apartments 0..99
    {248, Run::Keys, 1200}, // 4104: keys 1..6 of apartments 100..199
    {42, Run::Codes, 100},  // 5946: codes of apartments 100..199
    {8, Run::Keys, 1800},   // 6154: keys 7..12 of apartments 100..199
};
constexpr int kKeys = 2400;

} // namespace

void loadSystemKeyLayout64(ImageReader& in, ControllerModel& model, LoadContext& context) {
    layout::readApartmentHeader(in, model, layout::FirstWord::DigitCoded);
    model.auxByte = 0;
    layout::readKeys(in, model.keys, kRunKeys);
    layout::readSystemArea(in, model);
    layout::readCodes(in, model.individualCodes, kRunCodes);
    for (const Run& run : kUpperRuns) {
        in.skip(run.gapBefore);
        if (run.what == Run::Keys)
            layout::readKeys(in, model.keys + run.first, kRunKeys);
        else
            layout::readCodes(in, model.individualCodes + run.first, kRunCodes);
    }
    emptyKeysFrom(model, kKeys);
    context.abortLoad = false;
}

void saveSystemKeyLayout64(const ControllerModel& model, ImageWriter& out) {
    layout::writeApartmentHeader(model, out, layout::FirstWord::DigitCoded);
    layout::writeKeys(out, model.keys, kRunKeys);
    layout::writeSystemArea(model, out);
    layout::writeCodes(out, model.individualCodes, kRunCodes);
    for (const Run& run : kUpperRuns) {
        layout::writeFill(out, run.gapBefore);
        if (run.what == Run::Keys)
            layout::writeKeys(out, model.keys + run.first, kRunKeys);
        else
            layout::writeCodes(out, model.individualCodes + run.first, kRunCodes);
    }
    layout::padTo(out, kChipSize); // 238 reserved bytes after the last keys
}

} // namespace okran
