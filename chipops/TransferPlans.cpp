/*
 * Holds one plan per chip kind for each of reads, writes and copies, and the three lookups return
 * a pointer into those tables by a linear search on the kind. A kind absent from a table yields
 * nullptr, which callers treat as "this transfer is not offered". In the tables shown, that is
 * 24C32 for read and write, and DS1995 for write and copy. The pointers refer to static storage
 * and stay valid for the whole program.
 */
#include "TransferPlans.h"

namespace okran {
namespace {

using C = AdapterCommand;
using F = ImageFileId;
using M = ChipMessage;

// Both iButton kinds share one read command. Only the 24C16 read allows a time-out, and only the
// DS1996 read reports a silent poll as "no answer". 24C16 reads 16 blocks of 128 bytes, that is
// 2048 bytes.
const ReadPlan kReadPlans[] = {
    {ChipKind::C24C16, F::Dev24C16, C::ReadBlock24C16, 16, 1, M::ReadFailed, false},
    {ChipKind::C24C64, F::Dev24C64, C::ReadBlock24C64, 64, 0, M::ReadFailed, false},
    {ChipKind::DS1995, F::Dev1995, C::ReadBlockIButton, 16, 0, M::ReadFailed, false},
    {ChipKind::DS1996, F::Dev1996, C::ReadBlockIButton, 64, 0, M::ReadFailedDs1996, true},
};

const WritePlan kWritePlans[] = {
    {ChipKind::C24C16, F::Dev24C16, C::WriteBlock24C16, 128, 16, M::DataFileMissing16,
     M::WriteCompleted, true},
    {ChipKind::C24C64, F::Dev24C64, C::WriteBlock24C64, 256, 32, M::DataFileMissing,
     M::WriteCompleted, true},
    {ChipKind::DS1996, F::Dev1996, C::WriteBlockIButton, 256, 32, M::DataFileMissing,
     M::WriteSucceededDs1996, false},
};

// Each copy reads and writes the same byte count. For 24C16, 16 reads of 128 bytes and 128 writes
// of 16 bytes are both 2048. For 24C32, 32×128 = 128×32 = 4096. For 24C64 and DS1996, 64×128 =
// 256×32 = 8192.
const CopyPlan kCopyPlans[] = {
    {ChipKind::C24C16, F::Dev24Cxx, C::ReadBlock24C16, 16, C::WriteBlock24C16, 128, 16, 0, false,
     M::WriteFailed, M::CopySucceeded},
    {ChipKind::C24C32, F::Dev24Cxx, C::ReadBlock24C32, 32, C::WriteBlock24C32, 128, 32, 0, false,
     M::WriteFailedCopy24C32, M::CopySucceeded24C32},
    {ChipKind::C24C64, F::Dev24Cxx, C::ReadBlock24C64, 64, C::WriteBlock24C64, 256, 32, 0, false,
     M::WriteFailed, M::CopySucceeded},
    {ChipKind::DS1996, F::DevDS19xx, C::ReadBlockIButton, 64, C::WriteBlockIButton, 256, 32, 1,
     true, M::WriteFailed, M::CopySucceeded},
};

// Returns the first row whose kind matches, so a repeated kind in a table would hide its later
// rows.
template <typename Plan, std::size_t N> const Plan* find(const Plan (&plans)[N], ChipKind kind) {
    for (const auto& plan : plans)
        if (plan.kind == kind) return &plan;
    return nullptr;
}

} // namespace

const ReadPlan* readPlan(ChipKind kind) {
    return find(kReadPlans, kind);
}
const WritePlan* writePlan(ChipKind kind) {
    return find(kWritePlans, kind);
}
const CopyPlan* copyPlan(ChipKind kind) {
    return find(kCopyPlans, kind);
}

} // namespace okran
