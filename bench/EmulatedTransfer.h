#pragma once
// One chip transfer against a fresh emulated adapter, for the benchmarks: the emulator runs at
// line rate (the wire's and the chip's own times), every question is answered with OK and a
// copy's target is a blank chip put in when it is asked for.

#include "ControllerTypes.h"
#include "PtyEmulator.h"
#include "TransferUi.h"
#include "WriteChecks.h"

#include <string>

namespace okran::bench {

// Answers every question with OK and puts a blank chip in for a copy's target; shows nothing.
class BenchUi : public MessageSink, public TransferUi {
public:
    BenchUi(emu::PtyEmulator& emulator, ChipKind kind) : emulator_(emulator), kind_(kind) {}
    void show(const Notice&) override {}
    void showMessage(const Notice& notice) override { show(notice); }
    bool askOkCancel(const Notice& question) override;
    void progressStart(int) override {}
    void progressAdvance(int) override {}
    void progressHide() override {}

private:
    emu::PtyEmulator& emulator_;
    ChipKind kind_;
};

enum class Op { Read, Write, Copy };

// The transfer's time in microseconds from the call to its return, the emulator's start left
// out; a negative value when it failed. A write sends an image of 0x5A bytes. `folder` holds
// the working image files.
double timeTransfer(Op op, ChipKind kind, const std::string& folder,
                    const WriteChecks& checks = {false, nullptr});

} // namespace okran::bench
