#include "WebSocketService.h"

#include "PtyEmulator.h"
#include "ReplySchedule.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QThread>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <sys/file.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

namespace okran::emu {
namespace {

using CloseCode = QWebSocketProtocol::CloseCode;

bool isLoopback(const std::string& host) {
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// Pages from this computer alone may drive the adapter: a page the browser fetched from
// anywhere else would otherwise reach it through the installer's own browser. A client that
// names no origin is no browser's page (a test, a tool) and is let in.
bool isLocalPageOrigin(const QString& origin) {
    if (origin.isEmpty()) return true;
    const QUrl url(origin, QUrl::StrictMode);
    static const QStringList kLocalHosts = {"127.0.0.1", "localhost", "::1"};
    return url.isValid() && url.scheme() == "http" && url.userInfo().isEmpty() &&
           kLocalHosts.contains(url.host()) && (url.path().isEmpty() || url.path() == "/");
}

// Qt's objects need an application object; kx21-emu has none of its own, and never runs its
// event loop: the service thread runs one of its own.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "kx21-emu";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

// One page at a time, served the emulated adapter directly: its bytes go to the adapter on
// this thread, and the replies come back from a timer here at the time the line would deliver
// them, so no hop through the pseudo-terminal and the emulator's own thread delays a block.
// The page still claims the emulator's port as a program on the PC does (an exclusive lock),
// so the two never share the adapter, and the port's hang-up tells that the cable was pulled.
class PortBridge {
public:
    PortBridge(PtyEmulator& emulator, QWebSocketServer& server)
        : emulator_(emulator),
          timer_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
        QObject::connect(&server, &QWebSocketServer::newConnection, &server, [this, &server] {
            while (QWebSocket* socket = server.nextPendingConnection()) {
                socket->setParent(&server); // none outlives the service
                accept(socket);
            }
        });
        if (timer_ >= 0) {
            timerNotifier_ = std::make_unique<QSocketNotifier>(timer_, QSocketNotifier::Read);
            QObject::connect(timerNotifier_.get(), &QSocketNotifier::activated,
                             timerNotifier_.get(), [this] {
                                 std::uint64_t expirations;
                                 (void)!::read(timer_, &expirations, sizeof expirations);
                                 sendDue();
                             });
        }
    }
    ~PortBridge() {
        if (client_) endSession(CloseCode::CloseCodeGoingAway, "kx21-emu is ending");
        timerNotifier_.reset();
        if (timer_ >= 0) ::close(timer_);
    }
    PortBridge(const PortBridge&) = delete;
    PortBridge& operator=(const PortBridge&) = delete;

private:
    using Clock = ReplySchedule::Clock;

    void accept(QWebSocket* socket) {
        QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        if (!isLocalPageOrigin(socket->origin())) {
            // A close reason holds 123 bytes at most: the origin is cut to fit.
            socket->close(CloseCode::CloseCodePolicyViolated,
                          "kx21-emu serves pages from this computer only, not from " +
                              socket->origin().left(60));
            return;
        }
        if (client_) {
            socket->close(CloseCode::CloseCodePolicyViolated,
                          "kx21-emu serves one client at a time and one is connected");
            return;
        }
        const std::string path = emulator_.portPath();
        if (path.empty() || timer_ < 0) {
            socket->close(CloseCode::CloseCodeGoingAway, "the emulated adapter is unplugged");
            return;
        }
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (fd >= 0) ::close(fd);
            socket->close(CloseCode::CloseCodePolicyViolated,
                          "another program holds the emulated adapter's port");
            return;
        }
        ::tcflush(fd, TCIOFLUSH); // bytes the adapter sent before this page came are not its
        const std::uint64_t id =
            emulator_.attachDirect([this](std::vector<Output> outputs, Clock::time_point base) {
                std::lock_guard lock(lineMutex_);
                line_.add(std::move(outputs), base);
                armTimer();
            });
        if (id == 0) { // unplugged since the path was taken
            ::close(fd);
            socket->close(CloseCode::CloseCodeGoingAway, "the emulated adapter is unplugged");
            return;
        }
        client_ = socket;
        clientId_ = id;
        fd_ = fd;
        portNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(portNotifier_.get(), &QSocketNotifier::activated, portNotifier_.get(),
                         [this] { watchPort(); });
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                         [this](const QByteArray& bytes) { fromPage(bytes); });
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this] {
            endSession(CloseCode::CloseCodeDatatypeNotSupported,
                       "kx21-emu takes the serial bytes as binary messages only");
        });
        QObject::connect(socket, &QWebSocket::disconnected, socket, [this, socket] {
            if (client_ == socket) {
                releasePort();
                client_ = nullptr;
            }
        });
    }

    void fromPage(const QByteArray& bytes) {
        emulator_.feedDirect(clientId_, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size()));
        sendDue(); // a reply due at once (no line-rate timing) goes without a timer's turn
    }

    // Sends the replies whose time has come and sets the timer for the next one.
    void sendDue() {
        std::vector<std::uint8_t> bytes;
        {
            std::lock_guard lock(lineMutex_);
            bytes = line_.takeDue(Clock::now());
            armTimer();
        }
        if (!client_ || bytes.empty()) return;
        client_->sendBinaryMessage(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size())));
        client_->flush();
    }

    // With lineMutex_ held: the timer fires when the first waiting reply is due (at once when
    // it is due already), and not at all while none waits.
    void armTimer() {
        itimerspec when{};
        if (!line_.empty()) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                line_.nextDue().time_since_epoch())
                                .count();
            // steady_clock counts CLOCK_MONOTONIC; zero would disarm the timer.
            when.it_value = {static_cast<time_t>(ns / 1000000000),
                             std::max(1L, static_cast<long>(ns % 1000000000))};
        }
        ::timerfd_settime(timer_, TFD_TIMER_ABSTIME, &when, nullptr);
    }

    // Nothing comes on the port while the page holds it; its hang-up is the cable pulled.
    void watchPort() {
        char buffer[256];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            endSession(CloseCode::CloseCodeGoingAway, "the emulated adapter was unplugged");
    }

    void endSession(CloseCode code, const QString& reason) {
        releasePort();
        QWebSocket* client = client_;
        client_ = nullptr;
        client->close(code, reason);
    }

    void releasePort() {
        emulator_.detachDirect(clientId_);
        clientId_ = 0;
        {
            std::lock_guard lock(lineMutex_);
            line_.clear();
            armTimer();
        }
        portNotifier_.reset();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    PtyEmulator& emulator_;
    QWebSocket* client_ = nullptr;
    std::uint64_t clientId_ = 0;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> portNotifier_;
    const int timer_; // timerfd: the next reply's due time
    std::unique_ptr<QSocketNotifier> timerNotifier_;
    std::mutex lineMutex_; // the emulator hands outputs over from commanding threads too
    ReplySchedule line_;
};

} // namespace

bool parseWebSocketAddress(const std::string& text, WebSocketAddress& address, std::string& error) {
    std::string host, port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find("]:");
        if (close != std::string::npos) {
            host = text.substr(1, close - 1);
            port = text.substr(close + 2);
        }
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    unsigned number = 0;
    const auto [end, status] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (host.empty() || port.empty() || status != std::errc() || end != port.data() + port.size() ||
        number > 65535) {
        error = "'" + text + "' is not HOST:PORT (a port from 0 to 65535)";
        return false;
    }
    if (host == "localhost") host = "127.0.0.1";
    if (!isLoopback(host)) {
        error = "'" + text.substr(0, text.size() - port.size() - 1) +
                "' is not a loopback address; the emulator serves this computer alone "
                "(127.0.0.1, ::1 or localhost)";
        return false;
    }
    address.host = host;
    address.port = static_cast<std::uint16_t>(number);
    return true;
}

struct WebSocketService::Thread : QThread {
    Thread(PtyEmulator& emulator, WebSocketAddress address)
        : emulator(emulator), address(std::move(address)) {}

    void run() override {
        QWebSocketServer server(QStringLiteral("kx21-emu"), QWebSocketServer::NonSecureMode);
        if (!server.listen(QHostAddress(QString::fromStdString(address.host)), address.port)) {
            started.set_value(server.errorString().toStdString());
            return;
        }
        {
            const QHostAddress host = server.serverAddress();
            const QString shown = host.protocol() == QAbstractSocket::IPv6Protocol
                                      ? "[" + host.toString() + "]"
                                      : host.toString();
            std::lock_guard lock(mutex);
            url = "ws://" + shown.toStdString() + ":" + std::to_string(server.serverPort());
        }
        PortBridge bridge(emulator, server);
        started.set_value({});
        exec();
    }

    PtyEmulator& emulator;
    const WebSocketAddress address;
    std::promise<std::string> started; // the reason listening failed; empty when it runs
    mutable std::mutex mutex;
    std::string url;
};

WebSocketService::WebSocketService(PtyEmulator& emulator) : emulator_(emulator) {}

WebSocketService::~WebSocketService() {
    stop();
}

bool WebSocketService::start(const WebSocketAddress& address, std::string* error) {
    if (thread_) return true;
    application();
    auto thread = std::make_unique<Thread>(emulator_, address);
    std::future<std::string> started = thread->started.get_future();
    thread->start();
    const std::string failure = started.get();
    if (!failure.empty()) {
        thread->wait();
        if (error) *error = failure;
        return false;
    }
    thread_ = std::move(thread);
    return true;
}

void WebSocketService::stop() {
    if (!thread_) return;
    thread_->quit();
    thread_->wait();
    thread_.reset();
}

std::string WebSocketService::url() const {
    if (!thread_) return {};
    std::lock_guard lock(thread_->mutex);
    return thread_->url;
}

} // namespace okran::emu
