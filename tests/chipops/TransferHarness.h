#pragma once
// A chip transfer against the emulated adapter: the real link over a real pseudo-terminal,
// short time-outs, a scratch image folder, and a recorder standing in for the window.

#include "AdapterLink.h"
#include "ChipTransfers.h"
#include "PtyEmulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace okran::testing {

using namespace std::chrono_literals;

// Records what a window would show, answers the copy's questions, and lets a test act when
// the progress reaches a byte count or a question is asked.
class RecordingUi : public MessageSink, public TransferUi {
public:
    std::vector<std::string> messages; // ids of every message, from the link and the transfer
    std::vector<std::string> englishTexts;
    std::vector<std::string> questions; // ids of the questions asked
    std::vector<bool> answers;          // answers in order; OK once they run out
    std::function<void(std::size_t question)> onQuestion;
    std::vector<int> progressStarts;
    long progressTotal = 0;
    bool progressVisible = false;
    int readerModeEnds = 0;
    std::function<void(long total)> onProgress;

    void show(const Notice& notice) override {
        messages.emplace_back(notice.id());
        englishTexts.push_back(notice.text(Language::English));
    }
    void showMessage(const Notice& notice) override { show(notice); }
    bool askOkCancel(const Notice& question) override {
        const std::size_t index = questions.size();
        questions.emplace_back(question.id());
        if (onQuestion) onQuestion(index);
        return index < answers.size() ? answers[index] : true;
    }
    void progressStart(int maximum) override {
        progressStarts.push_back(maximum);
        progressVisible = true;
    }
    void progressAdvance(int count) override {
        progressTotal += count;
        if (onProgress) onProgress(progressTotal);
    }
    void progressHide() override { progressVisible = false; }
    void readerModeEnded() override { ++readerModeEnds; }
};

// Polls every 2 ms; a read gives up 30 ms after its last byte, so a missing reply costs
// about a third of a second instead of ten.
LinkTiming fastTiming();

// A chip whose every 128-byte block differs from the others, so a block served twice or out
// of order shows.
emu::Chip patternChip(ChipKind kind);
ChipImage patternImage(std::size_t size, std::uint8_t seed = 0);

// A run of packets of one code and parameter length: "check once, then 16 reads".
struct PacketRun {
    std::uint8_t code;
    std::size_t params;
    std::size_t count;
    bool operator==(const PacketRun& o) const {
        return code == o.code && params == o.params && count == o.count;
    }
};
std::ostream& operator<<(std::ostream& out, const PacketRun& run);
std::vector<PacketRun> packetRuns(const std::vector<emu::ReceivedPacket>& packets);
std::size_t packetCount(const std::vector<PacketRun>& runs);

enum class Operation { Read, Write, Copy };
ImageFileId imageFileOf(Operation op, ChipKind kind);

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the chip a transfer starts from into the adapter: `source` for a read or a copy, a
    // blank chip for a write, which then sends `source` (returned).
    std::optional<ChipImage> prepareSource(Operation op, ChipKind kind, const ChipImage& source);
    // Runs one transfer of `kind`; a write sends `image`.
    TransferStatus run(Operation op, ChipKind kind, const std::optional<ChipImage>& image = {});
    // The packets the adapter took, once `expected` have arrived (bounded) and the line has
    // settled, so a packet that should not come has had its chance.
    std::vector<emu::ReceivedPacket> settledPackets(std::size_t expected);
    std::optional<ChipImage> fileBytes(ImageFileId id) const;
    // True when none of the transfers' image files is in the folder.
    bool folderIsEmpty() const;

    std::filesystem::path folder;
    emu::PtyEmulator emulator;
    RecordingUi ui;
    std::unique_ptr<AdapterLink> link;
    std::unique_ptr<ChipTransfers> chips;
    ReadResult lastRead;
};

} // namespace okran::testing
