/*
 * Times one read, write or copy against a fresh emulated adapter. timeTransfer starts the
 * emulator, then wires BenchUi, AdapterLink and ChipTransfers to it, and times only the chosen
 * operation. BenchUi answers each question with true.
 */
#include "EmulatedTransfer.h"

#include "AdapterLink.h"
#include "ChipTransfers.h"

#include <chrono>

namespace okran::bench {

bool BenchUi::askOkCancel(const Notice& question) {
    // A copy asks for its target mid-transfer, so a blank chip of the same kind is inserted here.
    if (question.id() == "chip.insert-target") emulator_.insertChip(emu::blankChip(kind_));
    return true;
}

double timeTransfer(Op op, ChipKind kind, const std::string& folder, const WriteChecks& checks) {
    emu::PtyEmulator emulator(emu::blankChip(kind));
    if (!emulator.start()) return -1;
    emulator.setLineRate(true);
    BenchUi ui(emulator, kind);
    AdapterLink link(ui); // the adapter's own tick and time-outs
    link.PortName = emulator.portPath();
    ChipTransfers chips(link, ui, ImageFolder(folder));
    chips.setWriteChecks(checks);
    const ChipImage image(chipKindInfo(kind).size, 0x5A);

    using Micros = std::chrono::duration<double, std::micro>;
    // The clock starts after all setup, so the emulator's start is excluded.
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    switch (op) {
    case Op::Read:
        ok = chips.read(kind).succeeded();
        break;
    case Op::Write:
        ok = chips.write(kind, image) == TransferStatus::Succeeded;
        break;
    case Op::Copy:
        ok = chips.copy(kind) == TransferStatus::Succeeded;
        break;
    }
    const double us = Micros(std::chrono::steady_clock::now() - start).count();
    return ok ? us : -1;
}

} // namespace okran::bench
