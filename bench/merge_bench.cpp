// Merging two full key tables (2680 keys each) and writing the offered record: the merge
// utility runs this on every second block load, so it must stay far below what a person notices
// (the target is well under 50 ms).
#include "Merge.h"

#include <benchmark/benchmark.h>

namespace {

okran::ControllerModel fullBlock(unsigned first) {
    okran::ControllerModel block = okran::mergeStartModel();
    for (int i = 0; i < okran::kKeySlots; ++i) {
        const unsigned n = first + static_cast<unsigned>(i);
        block.keys[i] = okran::KeyCode::fromMemory(static_cast<std::uint8_t>(n),
                                                   static_cast<std::uint8_t>(n >> 8),
                                                   static_cast<std::uint8_t>(n >> 16));
    }
    return block;
}

// Half of block 2 repeats block 1: every key is compared, half of them are added (and overflow).
void BM_MergeTwoFullBlocks(benchmark::State& state) {
    const okran::ControllerModel block1 = fullBlock(0x10000);
    const okran::ControllerModel block2 = fullBlock(0x10000 + okran::kKeySlots / 2);
    for (auto _ : state) {
        const okran::MergedKeys merged = okran::mergeBlocks(block1, block2);
        const auto offers = okran::offeredTypes(merged.total);
        benchmark::DoNotOptimize(merged.total);
        benchmark::DoNotOptimize(offers.size());
    }
}
BENCHMARK(BM_MergeTwoFullBlocks)->Unit(benchmark::kMillisecond);

// Block 2 all repeats: nothing is added, so the total fits and a record is made.
void BM_MergeAndMakeRecord(benchmark::State& state) {
    const okran::ControllerModel block = fullBlock(0x20000);
    for (auto _ : state) {
        const okran::MergedKeys merged = okran::mergeBlocks(block, block);
        const okran::ControllerModel record =
            okran::resultRecordFor(merged, *okran::outputTypeOf(7));
        benchmark::DoNotOptimize(record.keys[0]);
    }
}
BENCHMARK(BM_MergeAndMakeRecord)->Unit(benchmark::kMillisecond);

} // namespace
