// Decoding and encoding of every chip layout with every key slot and code in use: a chip read,
// an Open of a raw image and every save run one of these, so each must stay far below what a
// person notices.
#include "Layouts.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using namespace okran;

constexpr LayoutId kLayouts[] = {
    LayoutId::Apartment16, LayoutId::SystemKey16,       LayoutId::KeyList16, LayoutId::Concierge16,
    LayoutId::Concierge64, LayoutId::DoubleApartment64, LayoutId::IButton96, LayoutId::IButton95,
    LayoutId::SystemKey64, LayoutId::KeyList64,
};

ControllerModel fullModel() {
    std::mt19937 rng(7);
    ControllerModel m = programStartModel();
    for (KeyCode& key : m.keys)
        key =
            KeyCode::fromMemory(static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                                static_cast<std::uint8_t>(rng()));
    for (KeyCode& key : m.extraKeys)
        key = KeyCode::fromMemory(1, 2, 3);
    for (DigitWord& code : m.individualCodes)
        code = static_cast<DigitWord>(0x1000 + rng() % 0x900);
    m.servicePassword = m.systemPassword = 0x5807;
    m.commonCode = 0x6915;
    return m;
}

// What the loader reads: the saved image, or random bytes for a layout that is never written
// (the DS1995 then also runs its damaged-header path).
ChipImage imageFor(LayoutId layout) {
    if (auto image = saveLayout(layout, fullModel())) return *image;
    std::mt19937 rng(11);
    ChipImage image(chipKindInfo(layoutChip(layout)).size);
    for (auto& byte : image)
        byte = static_cast<std::uint8_t>(rng());
    return image;
}

void decode(benchmark::State& state, LayoutId layout) {
    const ChipImage image = imageFor(layout);
    ControllerModel model = programStartModel();
    LoadContext context;
    context.continueAfterDamage = [] { return true; };
    for (auto _ : state) {
        loadLayout(layout, image, model, context);
        benchmark::DoNotOptimize(model.keys[0]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

void encode(benchmark::State& state, LayoutId layout) {
    const ControllerModel model = fullModel();
    for (auto _ : state) {
        auto image = saveLayout(layout, model);
        benchmark::DoNotOptimize(image);
    }
}

const bool registered = [] {
    for (LayoutId layout : kLayouts) {
        const std::string name = layoutName(layout);
        benchmark::RegisterBenchmark(("BM_Decode/" + name).c_str(), decode, layout);
        if (saveLayout(layout, programStartModel()))
            benchmark::RegisterBenchmark(("BM_Encode/" + name).c_str(), encode, layout);
    }
    return true;
}();

} // namespace
