#pragma once
// What a failed write or copy leaves behind, told after the failure's own message: what the
// chip now holds (not changed, partly written, written but read back wrong) and the backup of
// its previous content taken just before the first block, with the way to put it back.

#include "ControllerTypes.h"
#include "Message.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace okran {

enum class ChipState {
    Unchanged,     // the command ended before the first block was sent
    PartlyWritten, // blocks 0 to `lastBlock` were sent, the others were not
    Unchecked,     // every block was sent, but the chip could not be read back
    Differs,       // every block was sent, but the chip read back differs at `differsAt`
};

struct ChipReport {
    ChipKind kind = ChipKind::C24C16;
    bool copy = false; // the chip written is a copy's target
    ChipState state = ChipState::Unchanged;
    int lastBlock = -1; // the last block sent
    int blocks = 0;     // the blocks of the whole write
    std::size_t differsAt = 0;
    std::filesystem::path backup; // the chip's content before the write; empty: none was kept

    // The backup can go back to the chip through a write: there is one, the chip was changed,
    // and the chip kind has a write (a 24C32 is only copied).
    bool restorable() const;
};

// A write or a copy that failed: the messages it gave, in order, and the report.
struct ChipFailure {
    std::vector<Notice> messages;
    ChipReport report;
};

// The report's lines in `language`: the chip's state, then the backup with its folder.
std::vector<std::string> reportLines(const ChipReport& report, Language language);

// The messages' texts, then the report's lines: the whole failure as one box shows it.
std::string failureText(const ChipFailure& failure, Language language);
// The whole failure as one notice, captioned and marked as its first message.
Notice failureNotice(const ChipFailure& failure);

// The command line that writes the backup back: "okran write --chip 24c16 /path/x.bin", the
// path quoted for a shell when it needs it.
std::string restoreCommand(const ChipReport& report);
// "To put it back on the chip: <command>" in `language`.
std::string restoreCommandLine(const ChipReport& report, Language language);

// The label of the message box's button that writes the backup back to the chip.
std::string restoreButtonText(Language language);

} // namespace okran
