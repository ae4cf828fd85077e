// Every chip transfer against the emulated adapter with line-rate timing, beside the physical
// limit: the bytes on the wire at 256000 baud, 11 bits a byte (8 data bits, 2 stop bits and
// the start bit), plus the time the chip itself needs. Run by hand: build/bench/transfer_bench.
//
// The chip times are those of the hardware: I2C at 400 kHz (9 bit times a byte, three address
// bytes a block), a 5 ms EEPROM page write per write block; 1-Wire at standard speed (65 us a
// bit slot, a 960 us reset), an iButton write going through the scratchpad (write, read back,
// copy: three resets).

#include "AdapterLink.h"
#include "ChipTransfers.h"
#include "EmulatedTransfer.h"
#include "TempFolder.h"
#include "TransferPlans.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace okran;
using okran::bench::BenchUi;
using okran::bench::Op;
using Micros = std::chrono::duration<double, std::micro>;

constexpr double kBitsPerByte = 11;
constexpr double kBaud = 256000;

double wireUs(std::size_t bytes) {
    return bytes * kBitsPerByte * 1e6 / kBaud;
}
double i2cUs(std::size_t bytes) {
    return (bytes + 3) * 9 * 2.5;
}
double oneWireUs(std::size_t bytes, int resets) {
    return bytes * 8 * 65.0 + resets * 960.0;
}
bool isIButton(ChipKind kind) {
    return kind == ChipKind::DS1995 || kind == ChipKind::DS1996;
}

double checkUs() {
    return wireUs(1) + wireUs(1);
}
double readBlocksUs(ChipKind kind, int blocks) {
    const double chip = isIButton(kind) ? oneWireUs(4 + kReadBlockSize, 1) : i2cUs(kReadBlockSize);
    return blocks * (wireUs(1) + chip + wireUs(kReadReplyLength));
}
double writeBlocksUs(ChipKind kind, int blocks, int size) {
    const std::size_t n = static_cast<std::size_t>(size);
    const double chip = isIButton(kind) ? oneWireUs((3 + n) + (4 + n) + 4, 3) : i2cUs(n) + 5000;
    return blocks * (wireUs(1 + n + 1) + chip + wireUs(1));
}

struct Case {
    const char* name;
    Op op;
    ChipKind kind;
};

const Case kCases[] = {
    {"read 24C16", Op::Read, ChipKind::C24C16},    {"read 24C64", Op::Read, ChipKind::C24C64},
    {"read DS1995", Op::Read, ChipKind::DS1995},   {"read DS1996", Op::Read, ChipKind::DS1996},
    {"write 24C16", Op::Write, ChipKind::C24C16},  {"write 24C64", Op::Write, ChipKind::C24C64},
    {"write DS1996", Op::Write, ChipKind::DS1996}, {"copy 24C16", Op::Copy, ChipKind::C24C16},
    {"copy 24C32", Op::Copy, ChipKind::C24C32},    {"copy 24C64", Op::Copy, ChipKind::C24C64},
    {"copy DS1996", Op::Copy, ChipKind::DS1996},
};

double limitUs(const Case& c) {
    switch (c.op) {
    case Op::Read: {
        const ReadPlan& p = *readPlan(c.kind);
        return checkUs() + readBlocksUs(c.kind, p.blocks);
    }
    case Op::Write: {
        const WritePlan& p = *writePlan(c.kind);
        return checkUs() + writeBlocksUs(c.kind, p.blocks, p.blockSize);
    }
    case Op::Copy: {
        const CopyPlan& p = *copyPlan(c.kind);
        return checkUs() + readBlocksUs(c.kind, p.readBlocks) +
               writeBlocksUs(c.kind, p.writeBlocks, p.blockSize);
    }
    }
    return 0;
}

// How long the adapter's own time-outs take to give up: a silent adapter at the check (11 polls
// of a 1-byte read: about 11 x (100 + 86) ms) and a block reply that never comes (11 polls of a
// 129-byte read: about 11 x (100 + 854) ms).
struct GiveUp {
    const char* name;
    emu::Fault fault;
    bool blockRead; // a DS1995 read whose first block gets no reply; else a check on its own
    double expectedMs;
};

const GiveUp kGiveUps[] = {
    {"silent check",
     {emu::FaultKind::Silence, emu::kAnyBlock, emu::kForever},
     false,
     11 * (100 + 86)},
    {"missing block", {emu::FaultKind::DropBlockReply, 0, 1}, true, 11 * (100 + 854)},
};

double giveUpMs(const GiveUp& g, const std::string& folder) {
    emu::PtyEmulator emulator(emu::blankChip(ChipKind::DS1995));
    if (!emulator.start()) return -1;
    emulator.injectFault(g.fault);
    BenchUi ui(emulator, ChipKind::DS1995);
    AdapterLink link(ui);
    link.PortName = emulator.portPath();
    const auto start = std::chrono::steady_clock::now();
    if (g.blockRead) {
        ChipTransfers chips(link, ui, ImageFolder(folder));
        if (chips.read(ChipKind::DS1995).succeeded()) return -1;
    } else {
        if (link.OpenAdapterPort() != 0 || link.CheckAdapter()) return -1;
    }
    return Micros(std::chrono::steady_clock::now() - start).count() / 1000;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const bench::TempFolder temp("transfer-bench");
    if (temp.path().empty()) return 1;
    const std::string& folder = temp.path();

    std::printf("%-14s %12s %12s %8s   (best of %d runs)\n", "transfer", "measured ms", "limit ms",
                "ratio", runs);
    int failures = 0;
    for (const Case& c : kCases) {
        double best = -1;
        for (int i = 0; i < runs; ++i) {
            const double us = bench::timeTransfer(c.op, c.kind, folder);
            if (us < 0) {
                ++failures;
                continue;
            }
            if (best < 0 || us < best) best = us;
        }
        const double limit = limitUs(c);
        if (best < 0)
            std::printf("%-14s %12s %12.1f\n", c.name, "failed", limit / 1000);
        else
            std::printf("%-14s %12.1f %12.1f %8.2f\n", c.name, best / 1000, limit / 1000,
                        best / limit);
    }

    std::printf("\n%-14s %12s %12s\n", "time-out", "measured ms", "expected ms");
    for (const GiveUp& g : kGiveUps) {
        const double ms = giveUpMs(g, folder);
        if (ms < 0) {
            ++failures;
            std::printf("%-14s %12s\n", g.name, "failed");
        } else {
            std::printf("%-14s %12.1f %12.1f\n", g.name, ms, g.expectedMs);
        }
    }

    return failures == 0 ? 0 : 1;
}
