// The emulator's protocol machine driven by arbitrary steps: bytes from the PC at arbitrary
// times, chips in and out, faults, keys and line rate. Besides not crashing, the packet log
// stays bounded.

#include "FuzzInput.h"

#include "Kx21Adapter.h"

#include <cstdlib>

using namespace okran;
using namespace okran::emu;

// Each step's first byte, taken modulo 8, picks one action on a single adapter, and the following
// bytes supply its arguments. The clock starts at zero and moves only when a step advances it, so
// all timing comes from the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    Kx21Adapter adapter;
    Kx21Adapter::Clock::time_point now{};
    while (!input.empty()) {
        switch (input.byte() % 8) {
        case 0: {
            // The count byte is taken modulo 64, so one step sends at most 63 bytes.
            const auto bytes = input.bytes(input.byte() % 64);
            (void)adapter.receive(bytes.data(), bytes.size(), now);
            break;
        }
        case 1:
            now += std::chrono::milliseconds(input.byte());
            break;
        case 2: {
            const auto kind = static_cast<ChipKind>(input.byte() % 5);
            adapter.insertChip(makeChip(kind, input.bytes(input.byte())));
            break;
        }
        case 3:
            adapter.removeChip();
            break;
        case 4: {
            Fault fault;
            fault.kind = static_cast<FaultKind>(input.byte() % 6);
            // The signed casts let block and times take negative values too, from -128 to 127.
            fault.block = static_cast<std::int8_t>(input.byte());
            fault.times = static_cast<std::int8_t>(input.byte());
            fault.value = input.byte();
            fault.splitAt = input.byte();
            fault.gap = std::chrono::milliseconds(input.byte());
            adapter.injectFault(fault);
            break;
        }
        case 5:
            adapter.clearFaults();
            break;
        case 6: {
            const KeyReader reader = input.byte() & 1 ? KeyReader::Rfid : KeyReader::TouchMemory;
            (void)adapter.presentKey(reader, {input.byte(), input.byte(), input.byte()});
            break;
        }
        case 7:
            adapter.setLineRate(input.byte() & 1);
            break;
        }
        // Checked after every step, so a log that ever grows past kPacketLogLimit aborts at once,
        // which the fuzzer reports as a crash.
        if (adapter.packets().size() > kPacketLogLimit) std::abort();
    }
    return 0;
}
