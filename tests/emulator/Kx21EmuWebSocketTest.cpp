// kx21-emu --websocket as a web page meets it: the adapter's bytes in binary messages, one
// page at a time, loopback addresses only, and the commands still steering the adapter.

#include "EmuProgram.h"

#include <QCoreApplication>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sys/file.h>

namespace {

namespace fs = std::filesystem;
using okran::test::Program;
using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

constexpr std::uint8_t kCheck = 11;
constexpr std::uint8_t kRead24C16 = 1;
constexpr milliseconds kLimit{5000};

// A web page's connection to the emulator.
class Page {
public:
    // `origin`: the page's Origin as a browser sends it; none when empty.
    explicit Page(const std::string& url, const QString& origin = {}) : socket_(origin) {
        QObject::connect(&socket_, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& bytes) { received_.append(bytes); });
        QObject::connect(&socket_, &QWebSocket::disconnected, [this] { closed_ = true; });
        socket_.open(QUrl(QString::fromStdString(url)));
    }

    bool connected() {
        waitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState || closed_; },
                kLimit);
        return socket_.state() == QAbstractSocket::ConnectedState;
    }
    // Sends `packet` and takes the `count` bytes that come back (fewer when the wait runs out).
    Bytes exchange(const Bytes& packet, std::size_t count, milliseconds limit = kLimit) {
        socket_.sendBinaryMessage(QByteArray(reinterpret_cast<const char*>(packet.data()),
                                             static_cast<qsizetype>(packet.size())));
        waitFor([&] { return static_cast<std::size_t>(received_.size()) >= count || closed_; },
                limit);
        const auto n = std::min(count, static_cast<std::size_t>(received_.size()));
        Bytes bytes(received_.begin(), received_.begin() + static_cast<qsizetype>(n));
        received_.remove(0, static_cast<qsizetype>(n));
        return bytes;
    }
    bool closed() {
        waitFor([this] { return closed_; }, kLimit);
        return closed_;
    }
    QWebSocket& socket() { return socket_; }

private:
    // Runs Qt's events until `done` or `limit`; the caller judges what came.
    template <typename Done> static void waitFor(Done done, milliseconds limit) {
        static_cast<void>(QTest::qWaitFor(done, static_cast<int>(limit.count())));
    }

    QWebSocket socket_;
    QByteArray received_;
    bool closed_ = false;
};

Bytes countingChip(std::uint8_t seed) {
    Bytes bytes(2048);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 128);
    return bytes;
}

// The reply to a 24C16 block read: the block and its sum.
Bytes blockReply(const Bytes& chip, std::size_t block) {
    Bytes reply(chip.begin() + static_cast<long>(block * 128),
                chip.begin() + static_cast<long>(block * 128 + 128));
    reply.push_back(static_cast<std::uint8_t>(std::accumulate(reply.begin(), reply.end(), 0u)));
    return reply;
}

class Kx21EmuWebSocket : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("okran-emu-ws-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string chipFile(const std::string& name, const Bytes& bytes) const {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // The address the program printed after its port, "" when it printed none.
    std::string websocketUrl(Program& program) {
        const std::string port = program.line();
        EXPECT_EQ(port.rfind("port /dev/pts/", 0), 0u) << port;
        portPath = port.substr(5);
        const std::string line = program.line();
        return line.rfind("websocket ws://", 0) == 0 ? line.substr(10) : std::string();
    }

    fs::path folder;
    std::string portPath; // the pseudo-terminal the program printed
};

TEST_F(Kx21EmuWebSocket, ServesTheAdapterToOnePageAtATime) {
    const Bytes chip = countingChip(3);
    Program program(
        {"--chip", "24c16=" + chipFile("chip.bin", chip), "--websocket", "127.0.0.1:0"});
    const std::string url = websocketUrl(program);
    ASSERT_EQ(url.rfind("ws://127.0.0.1:", 0), 0u) << url;

    {
        // A program holding the port as okran does keeps the page away.
        const int held = ::open(portPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        Page refused(url);
        EXPECT_TRUE(refused.closed());
        EXPECT_TRUE(refused.socket().closeReason().contains("another program"))
            << refused.socket().closeReason().toStdString();
        ::close(held);
    }

    Page page(url);
    ASSERT_TRUE(page.connected());
    EXPECT_EQ(page.exchange({kCheck}, 1), Bytes{0x80});
    EXPECT_EQ(page.exchange({kRead24C16}, 129), blockReply(chip, 0));
    EXPECT_EQ(page.exchange({kRead24C16}, 129), blockReply(chip, 1));

    Page second(url);
    ASSERT_TRUE(second.closed());
    EXPECT_EQ(second.socket().closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    EXPECT_TRUE(second.socket().closeReason().contains("one client at a time"))
        << second.socket().closeReason().toStdString();
    EXPECT_EQ(page.exchange({kCheck}, 1), Bytes{0x80}); // the first page is undisturbed

    program.say("quit\n");
    EXPECT_TRUE(page.closed());
    const int status = program.wait();
    EXPECT_EQ(status, 0) << program.errors();
}

TEST_F(Kx21EmuWebSocket, CommandsSteerTheAdapterThePageUses) {
    const Bytes swapped = countingChip(99);
    Program program({"--chip", "24c16", "--websocket", "localhost:0"});
    const std::string url = websocketUrl(program);
    ASSERT_EQ(url.rfind("ws://127.0.0.1:", 0), 0u) << url;
    Page page(url);
    ASSERT_TRUE(page.connected());
    EXPECT_EQ(page.exchange({kRead24C16}, 129), blockReply(Bytes(2048, 0xFF), 0));

    program.say("insert 24c16 " + chipFile("other.bin", swapped) + "\n");
    EXPECT_EQ(program.line().rfind("ok inserted 24c16", 0), 0u);
    EXPECT_EQ(page.exchange({kCheck}, 1), Bytes{0x80});
    EXPECT_EQ(page.exchange({kRead24C16}, 129), blockReply(swapped, 0));

    program.say("fault silence 1\n");
    EXPECT_EQ(program.line().rfind("ok", 0), 0u);
    EXPECT_EQ(page.exchange({kCheck}, 1, milliseconds(300)), Bytes{}); // silent, as on the pty

    // Pulling the cable ends the page's connection; a page finds no adapter until the replug.
    program.say("unplug\n");
    EXPECT_EQ(program.line(), "ok unplugged");
    ASSERT_TRUE(page.closed());
    EXPECT_TRUE(page.socket().closeReason().contains("unplugged"));
    Page whileUnplugged(url);
    ASSERT_TRUE(whileUnplugged.closed());
    EXPECT_TRUE(whileUnplugged.socket().closeReason().contains("unplugged"));

    program.say("replug\n");
    EXPECT_EQ(program.line().rfind("ok", 0), 0u);
    Page again(url);
    ASSERT_TRUE(again.connected());
    EXPECT_EQ(again.exchange({kCheck}, 1), Bytes{0x80});

    // Text is not the line's bytes: the page is told so and let go.
    again.socket().sendTextMessage("11");
    ASSERT_TRUE(again.closed());
    EXPECT_EQ(again.socket().closeCode(), QWebSocketProtocol::CloseCodeDatatypeNotSupported);
}

TEST_F(Kx21EmuWebSocket, KeysRawBytesAndSplitRepliesReachThePage) {
    const Bytes chip = countingChip(5);
    Program program({"--chip", "24c16=" + chipFile("chip.bin", chip), "--line-rate", "--websocket",
                     "127.0.0.1:0"});
    Page page(websocketUrl(program));
    ASSERT_TRUE(page.connected());

    // The reader's mode runs; a key touched now comes to the page as the reader sends it.
    EXPECT_EQ(page.exchange({9}, 0), Bytes{});
    bool listening = false;
    for (int i = 0; i < 100 && !listening; ++i) {
        program.say("status\n");
        listening = program.line().find("reader=tm") != std::string::npos;
        if (!listening) QTest::qWait(20);
    }
    ASSERT_TRUE(listening);
    program.say("key tm 10 20 30\n");
    EXPECT_EQ(program.line().rfind("ok", 0), 0u);
    EXPECT_EQ(page.exchange({}, 4), (Bytes{0x10, 0x20, 0x30, 0x60}));
    program.say("raw 41 42 gap 5\n");
    EXPECT_EQ(program.line().rfind("ok", 0), 0u);
    EXPECT_EQ(page.exchange({}, 2), (Bytes{0x41, 0x42}));

    // A reply split with a pause still comes whole and in order, then the next one.
    program.say("fault split 0 100 40\n");
    EXPECT_EQ(program.line().rfind("ok", 0), 0u);
    ASSERT_EQ(page.exchange({kCheck}, 1), Bytes{0x80});
    EXPECT_EQ(page.exchange({kRead24C16}, 129), blockReply(chip, 0));
    EXPECT_EQ(page.exchange({kRead24C16}, 129), blockReply(chip, 1));
}

TEST_F(Kx21EmuWebSocket, LineRateSlowsThePageAsItSlowsThePort) {
    // Sixteen block replies of 129 bytes at 256000 baud with 11 bits a byte take 89 ms on the
    // line alone.
    Program program({"--chip", "24c16", "--line-rate", "--websocket", "127.0.0.1:0"});
    Page page(websocketUrl(program));
    ASSERT_TRUE(page.connected());
    ASSERT_EQ(page.exchange({kCheck}, 1), Bytes{0x80});
    const auto start = std::chrono::steady_clock::now();
    for (int block = 0; block < 16; ++block)
        ASSERT_EQ(page.exchange({kRead24C16}, 129).size(), 129u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(89));
}

TEST_F(Kx21EmuWebSocket, OnlyPagesFromThisComputerAreServed) {
    Program program({"--chip", "24c16", "--websocket", "127.0.0.1:0"});
    const std::string url = websocketUrl(program);
    // The last: an origin too long for a close frame's reason, which is cut to fit.
    const std::string longOrigin = "http://" + std::string(200, 'a') + ".test";
    const QString refused[] = {
        "http://example.org",
        "https://example.org:8020",
        "http://192.168.1.5:8020",
        "http://localhost.evil.test",
        "http://127.0.0.1.evil.test",
        "https://127.0.0.1:8020",
        "http://user@127.0.0.1:8020",
        "null",
        "file://",
        QString::fromStdString(longOrigin),
    };
    for (const QString& origin : refused) {
        Page page(url, origin);
        ASSERT_TRUE(page.closed()) << origin.toStdString();
        EXPECT_EQ(page.socket().closeCode(), QWebSocketProtocol::CloseCodePolicyViolated)
            << origin.toStdString();
        EXPECT_TRUE(page.socket().closeReason().startsWith(
            "kx21-emu serves pages from this computer only, not from " + origin.left(20)))
            << origin.toStdString() << ": " << page.socket().closeReason().toStdString();
    }
    for (const char* origin : {"", "http://127.0.0.1:8020", "http://localhost:1",
                               "http://[::1]:8020", "http://localhost"}) {
        Page page(url, origin);
        ASSERT_TRUE(page.connected()) << origin;
        EXPECT_EQ(page.exchange({kCheck}, 1), Bytes{0x80}) << origin;
        page.socket().close();
        ASSERT_TRUE(page.closed()) << origin;
    }
}

struct RefusedAddress {
    const char* address;
    const char* reason;
};

TEST(Kx21EmuWebSocketAddress, OnlyLoopbackAddressesAreServed) {
    const RefusedAddress cases[] = {
        {"192.168.1.5:8021", "is not a loopback address"},
        {"0.0.0.0:8021", "is not a loopback address"},
        {"[::]:8021", "is not a loopback address"},
        {"example.org:80", "is not a loopback address"},
        {"127.0.0.1", "is not HOST:PORT"},
        {"127.0.0.1:65536", "is not HOST:PORT"},
        {"localhost:web", "is not HOST:PORT"},
        {":8021", "is not HOST:PORT"},
    };
    for (const RefusedAddress& c : cases) {
        Program program({"--websocket", c.address});
        EXPECT_EQ(program.wait(), 2) << c.address;
        const std::string errors = program.errors();
        EXPECT_NE(errors.find(c.reason), std::string::npos) << c.address << ": " << errors;
        EXPECT_EQ(program.line(milliseconds(100)), "") << c.address; // no port was served
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
