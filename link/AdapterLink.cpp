#include "AdapterLink.h"

#include "Interruption.h"
#include "LinkMessages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace okran {
namespace {

using Clock = std::chrono::steady_clock;

// Clears a flag when the scope ends, so Poll() stays non-reentrant even if a key handler throws.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

} // namespace

std::chrono::milliseconds LinkTiming::waitLimit() const {
    const auto onePoll = tick + read.totalFor(kRxBufferSize);
    return onePoll * static_cast<long>(tickLimit + 1) * 2 + std::chrono::milliseconds(1000);
}

bool classicPacingRequested() {
    const char* pacing = std::getenv("OKRAN_PACING");
    return pacing != nullptr && std::strcmp(pacing, "classic") == 0;
}

AdapterLink::AdapterLink(MessageSink& messages, LinkTiming timing, std::unique_ptr<SerialPort> port)
    : messages_(messages), timing_(timing), port_(port ? std::move(port) : makeSystemSerialPort()) {
}

AdapterLink::~AdapterLink() {
    CloseAdapterPort();
}

void AdapterLink::SetEventPump(EventPump pump) {
    pump_ = std::move(pump);
}

void AdapterLink::SetKeyHandler(KeyPacketHandler handler) {
    keyHandler_ = std::move(handler);
}

int AdapterLink::OpenAdapterPort() {
    CloseAdapterPort();
    std::string deniedToGroup;
    for (int attempt = 0; attempt < timing_.openAttempts; ++attempt) {
        const PortOpenResult result = port_->open(PortName);
        deniedToGroup = result.deniedToGroup;
        switch (result.stage) {
        case PortOpenStage::Opened:
            PortHandle = port_.get();
            return 0;
        case PortOpenStage::OpenFailed:
            messages_.show(linkNotice(LinkMessage::GetLastError, result.errorText));
            continue;
        case PortOpenStage::ReadSettings:
            messages_.show(linkNotice(LinkMessage::PortError2));
            return 1;
        case PortOpenStage::ApplySettings:
            messages_.show(linkNotice(LinkMessage::PortError3));
            return 1;
        case PortOpenStage::ApplyTimeouts:
            messages_.show(linkNotice(LinkMessage::PortError4));
            return 1;
        }
    }
    // A device that exists but may not be opened is neither busy nor absent: say whose it is.
    if (!deniedToGroup.empty()) {
        messages_.show(linkNotice(LinkMessage::PortPermission, PortName, deniedToGroup));
        return 1;
    }
    messages_.show(linkNotice(LinkMessage::PortBusy, PortName));
    return 1;
}

void AdapterLink::CloseAdapterPort() {
    port_->close();
    PortHandle = kNoPort;
}

void AdapterLink::SendCommand() {
    if (PortHandle == kNoPort) return;
    // Bytes still waiting here are late or surplus bytes of an earlier reply; left in place
    // they would be taken as the reply to this command.
    PortHandle->discardInput();
    const auto params = std::clamp<std::int32_t>(ParamCount, 0, kCommandBufferSize - 1);
    PortHandle->write(CommandBuffer.data(), 1 + static_cast<std::size_t>(params));
}

void AdapterLink::Poll() {
    if (polling_) return;
    FlagScope busy(polling_);
    pollOnce();
    // Like a timer restarted at the end of its handler: the next tick is one interval from here.
    lastPoll_ = Clock::now();
}

void AdapterLink::pollOnce() {
    if (Waiting && ++TickCount > timing_.tickLimit) Waiting = false;

    const auto wanted = static_cast<std::size_t>(
        std::clamp<std::int32_t>(ExpectedLength, 0, static_cast<std::int32_t>(kRxBufferSize)));
    BytesRead =
        PortHandle == kNoPort
            ? 0
            : static_cast<std::uint32_t>(PortHandle->read(RxBuffer.data(), wanted, timing_.read));

    if (RxMode == ReceiveMode::Reply) {
        if (static_cast<std::int64_t>(BytesRead) == ExpectedLength) {
            Waiting = false;
            ReplyComplete = true;
        }
        return;
    }
    if (BytesRead == 0) return;
    // One packet per poll: whatever else arrived meanwhile is discarded, and a packet that
    // came short is dropped rather than completed with bytes of an earlier one.
    if (PortHandle != kNoPort) PortHandle->purge();
    const ReaderKind reader =
        RxMode == ReceiveMode::TmKeys ? ReaderKind::TouchMemory : ReaderKind::Rfid;
    if (const auto packet = checkKeyPacket(reader, RxBuffer.data(), BytesRead)) {
        if (keyHandler_) keyHandler_(*packet);
    }
}

void AdapterLink::defaultPump() {
    // The first poll of a wait runs at once (unless paced by the tick alone); later ones keep
    // the tick.
    const bool pollNow = timing_.pollAfterSend && Waiting && TickCount == 0;
    if (!pollNow) port_->idleUntil(lastPoll_ + timing_.tick);
    Poll();
}

void AdapterLink::prepareAndSend() {
    ReplyComplete = false;
    TickCount = 0;
    Waiting = true;
    SendCommand();
}

void AdapterLink::WaitForReply() {
    // Asked to stop: nothing more goes to the adapter but the end command, and every wait
    // ends as one that got no reply, so the transfer ends the way a silent adapter ends it.
    if (interruptRequested()) {
        ReplyComplete = false;
        Waiting = false;
        BytesRead = 0;
        return;
    }
    prepareAndSend();
    const Clock::time_point limit = Clock::now() + timing_.waitLimit();
    while (!ReplyComplete && Waiting) {
        if (Clock::now() >= limit || interruptRequested()) {
            Waiting = false;
            break;
        }
        if (pump_)
            pump_();
        else
            defaultPump();
    }
}

bool AdapterLink::ProbeAdapter() {
    ParamCount = 0;
    ExpectedLength = 1;
    CommandBuffer[0] = static_cast<std::uint8_t>(AdapterCommand::CheckAdapter);
    WaitForReply();
    return BytesRead != 0 && RxBuffer[0] == kAdapterReady;
}

bool AdapterLink::CheckAdapter() {
    if (ProbeAdapter()) return true;
    CloseAdapterPort();
    messages_.show(linkNotice(LinkMessage::AdapterCheckFailed));
    return false;
}

void AdapterLink::EndTransfer() {
    ExpectedLength = 0;
    ParamCount = 0;
    CommandBuffer[0] = static_cast<std::uint8_t>(AdapterCommand::EndTransfer);
    prepareAndSend();
    port_->idleUntil(Clock::now() + timing_.endTransferPause);
}

ReadBlockResult AdapterLink::ReadBlock(AdapterCommand code) {
    if (!isReadBlockCommand(code)) throw std::invalid_argument("not a read-block command");
    ParamCount = 0;
    ExpectedLength = static_cast<std::int32_t>(kReadReplyLength);
    CommandBuffer[0] = static_cast<std::uint8_t>(code);
    WaitForReply();

    ReadBlockResult result;
    result.replyComplete = ReplyComplete;
    result.bytesRead = BytesRead;
    result.good = ReplyComplete && BytesRead >= kReadReplyLength &&
                  additiveSum(RxBuffer.data(), kReadBlockSize) == RxBuffer[kReadBlockSize];
    if (result.good) std::copy_n(RxBuffer.begin(), kReadBlockSize, result.data.begin());
    return result;
}

WriteBlockResult AdapterLink::WriteBlock(AdapterCommand code, const std::uint8_t* data,
                                         std::size_t count) {
    if (!isWriteBlockCommand(code) || count != writeBlockSize(code))
        throw std::invalid_argument("write-block command and block size do not match");
    CommandBuffer[0] = static_cast<std::uint8_t>(code);
    std::copy_n(data, count, CommandBuffer.begin() + 1);
    // The trailing byte is always 0, never a data byte left by an earlier, longer block.
    CommandBuffer[count + 1] = 0;
    ParamCount = static_cast<std::int32_t>(count + 1);
    ExpectedLength = 1;

    WriteBlockResult result;
    result.sum = additiveSum(data, count);
    WaitForReply();
    result.answered = BytesRead != 0;
    result.echo = result.answered ? RxBuffer[0] : 0;
    result.good = result.answered && result.echo == result.sum;
    return result;
}

bool AdapterLink::BeginTransfer() {
    if (operation_ != AdapterOperation::None) {
        messages_.show(linkNotice(LinkMessage::AdapterInUse));
        return false;
    }
    operation_ = AdapterOperation::Transfer;
    return true;
}

void AdapterLink::ReleaseTransfer() {
    if (operation_ != AdapterOperation::Transfer) return;
    CloseAdapterPort();
    operation_ = AdapterOperation::None;
}

bool AdapterLink::StartReaderMode(ReaderKind reader) {
    const AdapterOperation mode = reader == ReaderKind::TouchMemory ? AdapterOperation::TmReader
                                                                    : AdapterOperation::RfidReader;
    if (operation_ == mode) return true;
    if (operation_ != AdapterOperation::None) {
        messages_.show(linkNotice(LinkMessage::AdapterInUse));
        return false;
    }
    if (OpenAdapterPort() != 0) return false;
    operation_ = mode;

    ExpectedLength = static_cast<std::int32_t>(kKeyPacketLength);
    ParamCount = 0;
    CommandBuffer[0] = static_cast<std::uint8_t>(reader == ReaderKind::TouchMemory
                                                     ? AdapterCommand::StartTmReader
                                                     : AdapterCommand::StartRfidReader);
    RxMode = ReceiveMode::Reply;
    prepareAndSend();
    RxMode = reader == ReaderKind::TouchMemory ? ReceiveMode::TmKeys : ReceiveMode::RfidKeys;
    return true;
}

void AdapterLink::StopReaderMode() {
    if (operation_ == AdapterOperation::Transfer) return;
    // The check doubles as the stop command; its reply is not read (ExpectedLength 0), so
    // the wait ends at the next poll.
    ExpectedLength = 0;
    ParamCount = 0;
    CommandBuffer[0] = static_cast<std::uint8_t>(AdapterCommand::CheckAdapter);
    RxMode = ReceiveMode::Reply;
    WaitForReply();
    CloseAdapterPort();
    operation_ = AdapterOperation::None;
}

} // namespace okran
