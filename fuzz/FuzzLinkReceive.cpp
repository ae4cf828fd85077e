// The adapter link's receive path fed with arbitrary replies: each step puts some bytes (or
// none: silence) on the line, then runs an exchange (check, read block, write block, end) or a key
// reader poll. Lengths, bursts that spill into the next exchange, garbage key packets and
// silence all come from the input. The port is one end of a socket pair; the waits are cut
// to one poll of at most a millisecond so the fuzzer keeps its pace.

#include "FuzzInput.h"

#include "AdapterLink.h"
#include "TermiosPort.h"

#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

using namespace okran;

namespace {

class NoMessages : public MessageSink {
public:
    void show(const Notice&) override {}
};

const AdapterCommand kReads[] = {AdapterCommand::ReadBlock24C16, AdapterCommand::ReadBlock24C32,
                                 AdapterCommand::ReadBlock24C64, AdapterCommand::ReadBlockIButton};
const AdapterCommand kWrites[] = {AdapterCommand::WriteBlock24C16, AdapterCommand::WriteBlock24C32,
                                  AdapterCommand::WriteBlock24C64,
                                  AdapterCommand::WriteBlockIButton};

LinkTiming quickTiming() {
    LinkTiming timing;
    timing.tick = std::chrono::milliseconds(0);
    timing.tickLimit = 0;
    timing.read.interval = std::chrono::milliseconds(0);
    timing.read.perByte = std::chrono::milliseconds(0);
    timing.read.constant = std::chrono::milliseconds(1);
    timing.endTransferPause = std::chrono::milliseconds(0);
    return timing;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) return 0;
    const int adapterSide = ends[1];

    fuzz::FuzzInput input(data, size);
    NoMessages messages;
    {
        auto port = std::make_unique<TermiosPort>(ends[0]); // closed by the link
        SerialPort* const adopted = port.get();
        AdapterLink link(messages, quickTiming(), std::move(port));
        link.SetEventPump([&link] { link.Poll(); });
        std::size_t keys = 0;
        link.SetKeyHandler([&keys](const KeyPacket&) { ++keys; });
        link.PortHandle = adopted; // open from the start, as a socket pair end needs no opening

        while (!input.empty()) {
            const std::uint8_t step = input.byte();
            // 0xFF: silence, which costs a millisecond; otherwise 1 to 255 bytes.
            const std::uint8_t length = input.byte();
            const auto reply =
                length == 0xFF ? std::vector<std::uint8_t>{} : input.bytes(length + 1u);
            if (!reply.empty()) (void)!::write(adapterSide, reply.data(), reply.size());
            link.RxMode = ReceiveMode::Reply;
            switch (step % 6) {
            case 0:
                (void)link.ProbeAdapter();
                break;
            case 1: {
                const ReadBlockResult r = link.ReadBlock(kReads[(step >> 3) % 4]);
                if (r.good && !r.replyComplete) std::abort();
                break;
            }
            case 2: {
                const AdapterCommand code = kWrites[(step >> 3) % 4];
                std::uint8_t block[kMaxWriteBlockSize] = {};
                (void)link.WriteBlock(code, block, writeBlockSize(code));
                break;
            }
            case 3:
                link.EndTransfer();
                break;
            case 4:
            case 5:
                link.RxMode = step % 6 == 4 ? ReceiveMode::TmKeys : ReceiveMode::RfidKeys;
                link.ExpectedLength = static_cast<std::int8_t>(input.byte());
                link.Poll();
                break;
            }
            // Whatever the link sent goes nowhere.
            std::uint8_t sink[512];
            while (::read(adapterSide, sink, sizeof sink) > 0) {
            }
        }
    }
    ::close(adapterSide);
    return 0;
}
