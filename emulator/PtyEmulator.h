#pragma once
// The KX21 emulator served on a pseudo-terminal by a thread of its own: tests and kx21-emu
// open `portPath()` (or the link made with setLinkPath) as they would the adapter's port.
//
//     PtyEmulator emu(blankChip(ChipKind::C24C16));
//     ASSERT_TRUE(emu.start());
//     link.PortName = emu.portPath();
//     emu.injectFault({FaultKind::DropBlockReply, 3});
//     ... run the transfer ...
//     auto chip = emu.chip();   // the bytes written
//
// Every method is safe to call from any thread while the service thread runs.

#include "Kx21Adapter.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace okran::emu {

class PtyEmulator {
public:
    PtyEmulator();
    explicit PtyEmulator(Chip chip);
    ~PtyEmulator(); // stops the thread, closes the pty, removes the link
    PtyEmulator(const PtyEmulator&) = delete;
    PtyEmulator& operator=(const PtyEmulator&) = delete;

    // Opens the pseudo-terminal and starts serving. False, with the reason in `error`, when
    // the pty cannot be made.
    bool start(std::string* error = nullptr);
    void stop();

    // The slave side, e.g. "/dev/pts/4"; empty before start and while unplugged.
    std::string portPath() const;
    // Keeps a symbolic link at `path` pointing at the slave (made now if running, re-made on
    // replug, removed on unplug and stop). Empty: no link. False when it cannot be made.
    bool setLinkPath(const std::string& path, std::string* error = nullptr);

    void insertChip(Chip chip);
    void removeChip();
    std::optional<Chip> chip() const;

    // A key touched to the reader; sent only while that reader's mode runs.
    void presentKey(KeyReader reader, std::array<std::uint8_t, 3> bytes);
    // Bytes sent now as they are, whatever the state; with `gap`, one byte at a time.
    void sendRaw(std::vector<std::uint8_t> bytes,
                 std::chrono::milliseconds gap = std::chrono::milliseconds(0));

    void injectFault(const Fault& fault);
    void clearFaults();
    void setLineRate(bool on);

    // The port vanishes as when the cable is pulled: the pty is closed (the PC side sees a
    // hang-up) and the link is removed. replug() makes a fresh pty and re-points the link;
    // it fails while the emulator is not running.
    void unplug();
    bool replug(std::string* error = nullptr);
    bool plugged() const;

    // A client served without the pty (kx21-emu's web page): its bytes go to the adapter at
    // once, and every output (replies, key packets, raw bytes) is handed to the line with the
    // time it counts from, instead of going to the pty. The line is called with the
    // emulator's lock held, from the feeding thread or a commanding one: it only queues.
    // One client at a time, only while plugged; the pty serves no one meanwhile. attachDirect
    // names the client (0: refused); unplugging cuts it off (its bytes are ignored, its line
    // no longer called) and shows on the pty as for any program that holds it open.
    using DirectLine = std::function<void(std::vector<Output> outputs,
                                          std::chrono::steady_clock::time_point base)>;
    std::uint64_t attachDirect(DirectLine line);
    void detachDirect(std::uint64_t client);
    void feedDirect(std::uint64_t client, const std::uint8_t* data, std::size_t count);

    std::optional<KeyReader> readerMode() const;
    // The latest packets (a bounded log, see kPacketLogLimit) and the count of all of them.
    std::vector<ReceivedPacket> packets() const;
    std::uint64_t packetCount() const;
    std::optional<ReceivedPacket> lastPacket() const;
    void clearPackets();
    // Waits until the adapter has taken at least `count` packets; false after `limit`.
    bool waitForPackets(std::size_t count, std::chrono::milliseconds limit) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace okran::emu
