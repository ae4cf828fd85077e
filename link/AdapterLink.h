#pragma once
// The one connection to the KX21 adapter: the port, the packet the PC sends, the poll that
// reads the port on every tick, the wait for a reply, the adapter check, the end command,
// the block exchanges, the key reader modes, and the guard that lets one adapter operation
// own the adapter at a time.
//
// Everything runs on one thread. The owner calls `Poll()` on every tick (a 100 ms timer in a
// window). A wait loops on the event pump until the reply is complete or 11 polls have
// passed; the pump is whatever lets the polls run: a window's event processing (its timer
// calls `Poll()`), or, by default, a sleep to the next tick followed by `Poll()`. The link's
// own waits (the poll's read, the default pump's sleep, the pause after the end command) all
// go through its port, so a backend on a single-threaded host can suspend there.
//
// A chip transfer, from the caller's side:
//
//     TransferScope transfer(link);          // refused (message shown) while another runs
//     if (!transfer || link.OpenAdapterPort() != 0) return failure;
//     if (!link.CheckAdapter()) return failure;           // port closed, message shown
//     for (...) { ReadBlockResult r = link.ReadBlock(AdapterCommand::ReadBlock24C16); ... }
//     link.CloseAdapterPort();                 // or EndTransfer() + CloseAdapterPort() on failure

#include "AdapterProtocol.h"
#include "Message.h"
#include "SerialPort.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace okran {

// How the poll treats what it reads.
enum class ReceiveMode { Reply = 0, TmKeys = 1, RfidKeys = 2 };

// What owns the adapter at the moment.
enum class AdapterOperation { None, Transfer, TmReader, RfidReader };

// Tick and time-outs. The defaults are the adapter's; tests pass shorter ones.
struct LinkTiming {
    std::chrono::milliseconds tick{100};             // poll interval
    std::uint32_t tickLimit = 10;                    // a wait ends when TickCount exceeds this
    ReadTimeouts read;                               // each poll's read
    std::chrono::milliseconds endTransferPause{100}; // pause after the end command
    int openAttempts = 2;                            // attempts to open the port
    // Poll right after each send and then on every tick; false polls on the tick alone, for
    // an adapter that needs the gaps between commands.
    bool pollAfterSend = true;

    // A wait ends after this much time even if the pump never lets a poll run, so a
    // misconfigured pump cannot hang the program. Well above the normal 11-poll time-out.
    std::chrono::milliseconds waitLimit() const;
};

struct ReadBlockResult {
    bool replyComplete = false;  // all 129 bytes came in one poll before the wait ran out
    bool good = false;           // complete, and byte 128 is the sum of bytes 0..127
    std::uint32_t bytesRead = 0; // bytes the last poll delivered; 0: the adapter said nothing
    std::array<std::uint8_t, kReadBlockSize> data{}; // the block, valid when `good`
};

struct WriteBlockResult {
    bool answered = false; // a byte came back (BytesRead not 0)
    bool good = false;     // and it equals `sum`
    std::uint8_t echo = 0; // the byte that came back
    std::uint8_t sum = 0;  // sum of the block's data bytes modulo 256
};

// True when OKRAN_PACING=classic asks for polls on the tick alone.
bool classicPacingRequested();

// Lets the polls run once; called in a loop by every wait.
using EventPump = std::function<void()>;
// Receives every key packet that passed its check, inside the poll.
using KeyPacketHandler = std::function<void(const KeyPacket&)>;

class AdapterLink {
public:
    // Failures are shown through `messages`, which must outlive the link. `port` is the
    // backend the link talks through (the platform's serial port when none is given).
    explicit AdapterLink(MessageSink& messages, LinkTiming timing = {},
                         std::unique_ptr<SerialPort> port = makeSystemSerialPort());
    ~AdapterLink(); // closes the port without a stop command
    AdapterLink(const AdapterLink&) = delete;
    AdapterLink& operator=(const AdapterLink&) = delete;

    // ---- State, in the names the adapter protocol uses -----------------------------------
    std::string PortName;     // device path of the adapter's port; empty when none found
    // The link's port while it is open, kNoPort when no adapter operation runs. Set by
    // OpenAdapterPort and CloseAdapterPort; a port given open from the start may be set here.
    SerialPort* PortHandle = kNoPort;
    std::array<std::uint8_t, kCommandBufferSize> CommandBuffer{}; // [0] code, [1..] parameters
    std::int32_t ParamCount = 0;     // parameter bytes in the next packet
    std::int32_t ExpectedLength = 0; // bytes each poll asks for (clamped to 0..129 when read)
    std::array<std::uint8_t, kRxBufferSize> RxBuffer{}; // each poll reads into it from byte 0
    std::uint32_t BytesRead = 0;                        // bytes the most recent poll delivered
    ReceiveMode RxMode = ReceiveMode::Reply;
    bool ReplyComplete = false;  // a reply of ExpectedLength bytes came in Reply mode
    bool Waiting = false;        // an exchange is waiting; cleared on completion or time-out
    std::uint32_t TickCount = 0; // polls counted while Waiting

    // ---- Set-up ----------------------------------------------------------------------------
    // An empty pump restores the default: sleep to the next tick, then Poll(). The default
    // polls at once on the first call of a wait, so an exchange need not wait a whole tick.
    void SetEventPump(EventPump pump);
    void SetKeyHandler(KeyPacketHandler handler);
    const LinkTiming& Timing() const { return timing_; }
    MessageSink& Messages() const { return messages_; }

    // ---- Port ------------------------------------------------------------------------------
    // Opens PortName with the adapter's settings: 0 when open, 1 when it failed after the
    // user was told (a "GetLastError" box per failed attempt, then the busy message; or one
    // of the settings errors). The port is never left open on failure. An already open port
    // is closed and opened afresh.
    int OpenAdapterPort();
    // Closes the port (discarding unread bytes) and sets PortHandle to kNoPort. Safe to repeat.
    void CloseAdapterPort();

    // ---- Exchanges ---------------------------------------------------------------------------
    // Clears the port's error state and writes CommandBuffer[0 .. ParamCount] in one write.
    // A failed or short write shows up only as a missing reply.
    void SendCommand();
    // One tick: counts the tick while Waiting (clearing Waiting when TickCount exceeds the
    // limit), reads up to ExpectedLength bytes, and then completes a reply (Reply mode) or
    // checks a key packet (key modes). Never runs inside itself.
    void Poll();
    // Clears ReplyComplete, sets TickCount to 0 and Waiting, sends, and pumps events until the
    // reply is complete or the wait runs out. The caller judges ReplyComplete, BytesRead and
    // RxBuffer. After an interrupt (Interruption.h) nothing is sent and no reply comes.
    void WaitForReply();
    // Sends the check; true when the adapter answered 0x80. Otherwise closes the port, shows
    // the connection error and returns false.
    bool CheckAdapter();
    // The same exchange without consequences: true when the adapter answered 0x80. The port
    // stays as it is and nothing is shown; the adapter starts again at the chip's first block.
    bool ProbeAdapter();
    // Sends the end command and pauses without pumping events; no reply is awaited.
    void EndTransfer();
    // One read-block exchange; `code` is one of the four read commands.
    ReadBlockResult ReadBlock(AdapterCommand code);
    // One write-block exchange; `code` is one of the four write commands and `count` must be
    // its block size (16 or 32). The packet is code, data and a trailing 0 byte.
    // Throws std::invalid_argument for any other code or count.
    WriteBlockResult WriteBlock(AdapterCommand code, const std::uint8_t* data, std::size_t count);

    // ---- One adapter operation at a time -----------------------------------------------------
    AdapterOperation CurrentOperation() const { return operation_; }
    // Claims the adapter for a chip transfer. While a transfer or a reader mode owns it, shows
    // the adapter-in-use message and returns false, leaving the running one untouched (end a
    // reader mode with StopReaderMode first). Pair with ReleaseTransfer(), or use TransferScope.
    bool BeginTransfer();
    // Closes the port if still open and gives the adapter free. Only the transfer owner calls it.
    void ReleaseTransfer();

    // ---- Key reader modes --------------------------------------------------------------------
    // Opens the port, sends the start command of the reader and switches the poll to key
    // packets. False when the port cannot be opened (message shown, no reader mode runs) or
    // another operation owns the adapter (message shown). True at once when this reader mode
    // already runs.
    bool StartReaderMode(ReaderKind reader);
    // Sends the check as the stop command, waits one poll without reading its reply, closes
    // the port and gives the adapter free. Does nothing while a transfer owns the adapter.
    void StopReaderMode();
    bool ReaderModeRunning() const {
        return operation_ == AdapterOperation::TmReader ||
               operation_ == AdapterOperation::RfidReader;
    }

private:
    void prepareAndSend();
    void pollOnce();
    void defaultPump();

    MessageSink& messages_;
    LinkTiming timing_;
    std::unique_ptr<SerialPort> port_; // open or closed; PortHandle points at it while open
    EventPump pump_;
    KeyPacketHandler keyHandler_;
    AdapterOperation operation_ = AdapterOperation::None;
    bool polling_ = false;
    std::chrono::steady_clock::time_point lastPoll_{};
};

// Holds the adapter for one chip transfer: claims it on construction (false when refused)
// and on destruction closes the port if still open and gives the adapter free.
class TransferScope {
public:
    explicit TransferScope(AdapterLink& link) : link_(link), granted_(link.BeginTransfer()) {}
    ~TransferScope() {
        if (granted_) link_.ReleaseTransfer();
    }
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;
    explicit operator bool() const { return granted_; }

private:
    AdapterLink& link_;
    bool granted_;
};

} // namespace okran
