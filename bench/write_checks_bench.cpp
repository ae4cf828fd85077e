// What the checks around a chip write cost, against the emulated adapter at line rate: each
// write and copy timed alone, with the read-back after the write, and with the backup before it,
// beside a read of the same chip, all in the same run. The read-back reads the chip once more,
// so it may add at most one read's time: the program fails when a write with the read-back
// takes longer than the write alone plus a read, with 5 % for the noise of the machine. The
// backup is a read as well and is reported only. Run by hand: build/bench/write_checks_bench
// [RUNS [NAME]] (best of RUNS, 3 by default; only the cases whose name holds NAME, "24C64" or
// "copy", when given; the DS1996 cases take about a minute a run).

#include "ChipBackups.h"
#include "EmulatedTransfer.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace okran;
using bench::Op;

constexpr double kTolerance = 1.05;

struct Case {
    const char* name;
    Op op;
    ChipKind kind;
};

const Case kCases[] = {
    {"write 24C16", Op::Write, ChipKind::C24C16},  {"write 24C64", Op::Write, ChipKind::C24C64},
    {"write DS1996", Op::Write, ChipKind::DS1996}, {"copy 24C16", Op::Copy, ChipKind::C24C16},
    {"copy 24C64", Op::Copy, ChipKind::C24C64},    {"copy DS1996", Op::Copy, ChipKind::DS1996},
};

// The best time of one kind of run in microseconds; negative while none succeeded.
struct Best {
    double us = -1;
    int failures = 0;
    void add(double measured) {
        if (measured < 0)
            ++failures;
        else if (us < 0 || measured < us)
            us = measured;
    }
    bool ok() const { return us >= 0 && failures == 0; }
    double ms() const { return us / 1000; }
};

struct Timings {
    Best plain, verify, backup, read;
};

// The runs of each kind take turns, so a slow moment of the machine falls on all of them alike.
Timings measure(const Case& c, int runs, const std::string& folder, ChipBackupStore& backups) {
    Timings t;
    for (int i = 0; i < runs; ++i) {
        t.plain.add(bench::timeTransfer(c.op, c.kind, folder));
        t.verify.add(bench::timeTransfer(c.op, c.kind, folder, {true, nullptr}));
        t.backup.add(bench::timeTransfer(c.op, c.kind, folder, {false, &backups}));
        t.read.add(bench::timeTransfer(Op::Read, c.kind, folder));
    }
    return t;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string only = argc > 2 ? argv[2] : "";
    const bench::TempFolder temp("write-checks-bench");
    if (temp.path().empty()) return 1;
    BackupFolder backups(temp.path() + "/backups");

    std::printf("%-13s %9s %10s %7s %9s %11s %10s %7s   (ms, best of %d runs)\n", "transfer",
                "alone", "+verify", "ratio", "read", "1+read/w", "+backup", "ratio", runs);
    std::string failed, tooSlow;
    int measured = 0;
    for (const Case& c : kCases) {
        if (std::string(c.name).find(only) == std::string::npos) continue;
        ++measured;
        const Timings t = measure(c, runs, temp.path(), backups);
        if (!t.plain.ok() || !t.verify.ok() || !t.backup.ok() || !t.read.ok()) {
            std::printf("%-13s failed\n", c.name);
            std::fflush(stdout);
            failed += std::string(failed.empty() ? "" : ", ") + c.name;
            continue;
        }
        const double allowed = t.plain.us + t.read.us;
        const bool withinOneRead = t.verify.us <= allowed * kTolerance;
        std::printf("%-13s %9.1f %10.1f %7.3f %9.1f %11.3f %10.1f %7.3f   %s\n", c.name,
                    t.plain.ms(), t.verify.ms(), t.verify.us / t.plain.us, t.read.ms(),
                    allowed / t.plain.us, t.backup.ms(), t.backup.us / t.plain.us,
                    withinOneRead ? "ok" : "SLOW");
        std::fflush(stdout); // a row at a time: a run takes minutes
        if (!withinOneRead) tooSlow += std::string(tooSlow.empty() ? "" : ", ") + c.name;
    }

    if (measured == 0) {
        std::printf("no transfer is named with \"%s\"\n", only.c_str());
        return 2;
    }
    if (!failed.empty())
        std::printf("\nFAILED: these transfers did not succeed: %s\n", failed.c_str());
    if (!tooSlow.empty())
        std::printf("\nFAILED: the read-back adds more than one read's time (+5 %%) to: %s\n",
                    tooSlow.c_str());
    if (failed.empty() && tooSlow.empty())
        std::printf("\nThe read-back adds at most one read's time to every write and copy.\n");
    return failed.empty() && tooSlow.empty() ? 0 : 1;
}
