// Reads a chip through the link and chipops built for WebAssembly, the port being a WebSocket to
// kx21-emu. Run under Node by read_over_websocket.sh, which starts the emulator:
//
//   chip_read_over_websocket URL KIND EXPECTED FOLDER [MESSAGE [UNPLUG_AFTER CONTROL_SOCKET]]
//
// Without MESSAGE the read must succeed with exactly the bytes of the file EXPECTED (the image
// the emulator's chip was given); it prints the time the read took. With it, the read must fail
// with MESSAGE (a message id) last and leave FOLDER empty; with UNPLUG_AFTER the emulator is
// unplugged once that many bytes have come (its control socket, through Node). Exit status 0
// when all holds.

#include "ChipTransfers.h"

#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// clang-format off
// Sends "unplug" to kx21-emu's control socket and waits for its answer; blocking Node for it is
// fine, the emulator is another process.
EM_JS(void, unplug_emulator, (const char* controlSocket), {
    require("child_process").execFileSync("python3", ["-c",
        "import socket,sys\n" +
        "s=socket.socket(socket.AF_UNIX);s.settimeout(5);s.connect(sys.argv[1])\n" +
        "s.sendall(b'unplug' + bytes([10]));s.recv(4096)", UTF8ToString(controlSocket)]);
});
// clang-format on

namespace {

using namespace okran;

class RecordingUi : public MessageSink, public TransferUi {
public:
    std::vector<std::string> messages;
    long progress = 0;
    long unplugAfter = -1;
    std::string controlSocket;

    void show(const Notice& notice) override { record(notice); }
    void showMessage(const Notice& notice) override { record(notice); }
    bool askOkCancel(const Notice& question) override {
        record(question);
        return false;
    }
    void progressStart(int) override { progress = 0; }
    void progressAdvance(int count) override {
        progress += count;
        if (unplugAfter >= 0 && progress >= unplugAfter) {
            unplugAfter = -1;
            unplug_emulator(controlSocket.c_str());
        }
    }
    void progressHide() override {}

private:
    void record(const Notice& notice) {
        messages.emplace_back(notice.id());
        std::printf("message %s: %s\n", std::string(notice.id()).c_str(),
                    notice.text(Language::English).c_str());
    }
};

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int fail(const std::string& why) {
    std::printf("FAILED: %s\n", why.c_str());
    return 1;
}

int run(int argc, char** argv) {
    if (argc != 5 && argc != 6 && argc != 8)
        return fail("usage: URL KIND EXPECTED FOLDER [MESSAGE [UNPLUG_AFTER CONTROL_SOCKET]]");
    const std::optional<ChipKind> kind = chipKindFromName(argv[2]);
    if (!kind) return fail(std::string("unknown chip ") + argv[2]);
    const std::filesystem::path folder = argv[4];

    RecordingUi ui;
    if (argc == 8) {
        ui.unplugAfter = std::stol(argv[6]);
        ui.controlSocket = argv[7];
    }
    AdapterLink link(ui); // the platform's port: a WebSocket in WebAssembly
    link.PortName = argv[1];
    ChipTransfers transfers(link, ui, ImageFolder(folder));

    const auto started = std::chrono::steady_clock::now();
    ReadResult result = transfers.read(*kind);
    const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);

    if (argc >= 6) {
        const std::string message = argv[5];
        if (result.succeeded()) return fail("the read succeeded");
        if (ui.messages.empty() || ui.messages.back() != message)
            return fail("the last message is not " + message);
        result = ReadResult{}; // drops the folder claim
        if (!std::filesystem::is_empty(folder))
            return fail("a file was left in " + folder.string());
        std::printf("read failed after %ld bytes with %s, nothing kept\n", ui.progress,
                    message.c_str());
        return 0;
    }
    if (!result.succeeded()) return fail("the read failed");
    if (result.image != fileBytes(argv[3])) return fail("the bytes differ from the chip's image");
    std::printf("read %s over the WebSocket: %zu bytes in %.3f s\n", argv[2], result.image.size(),
                took.count());
    return 0;
}

} // namespace

// Once the program has suspended, what main returns no longer reaches Node's exit status: exit()
// says it.
int main(int argc, char** argv) {
    std::exit(run(argc, argv));
}
