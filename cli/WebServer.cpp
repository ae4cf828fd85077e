#include "WebServer.h"

#include "Command.h"

#include "Interruption.h"

#include "PathText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#ifdef _WIN32
#include "WinText.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which must come first.
#include <windows.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace okran::cli {
namespace {

// The few socket calls that differ between POSIX and Winsock.
#ifdef _WIN32
using NativeSocket = SOCKET;
using PollEntry = WSAPOLLFD;
constexpr int kSendFlags = 0;
// No descriptor to wake the wait on Windows: it ends this often to look for Ctrl-C.
constexpr int kPollMilliseconds = 200;

NativeSocket native(WebSocketHandle socket) {
    return static_cast<NativeSocket>(socket);
}

std::string socketErrorText() {
    return win32ErrorText(static_cast<unsigned long>(::WSAGetLastError()));
}

bool wouldBlock() {
    const int error = ::WSAGetLastError();
    return error == WSAEWOULDBLOCK || error == WSAEINTR;
}

bool makeNonBlocking(NativeSocket socket) {
    u_long on = 1;
    return ::ioctlsocket(socket, FIONBIO, &on) == 0;
}

void closeSocket(WebSocketHandle socket) {
    ::closesocket(native(socket));
}

int pollSockets(std::vector<PollEntry>& entries, int milliseconds) {
    return ::WSAPoll(entries.data(), static_cast<ULONG>(entries.size()), milliseconds);
}

// Winsock works once started; it stays started for the rest of the program.
bool startSockets() {
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
#else
using NativeSocket = int;
using PollEntry = pollfd;
constexpr int kSendFlags = MSG_NOSIGNAL;
constexpr int kPollMilliseconds = 1000;

NativeSocket native(WebSocketHandle socket) {
    return static_cast<NativeSocket>(socket);
}

std::string socketErrorText() {
    return std::strerror(errno);
}

bool wouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

bool makeNonBlocking(NativeSocket socket) {
    const int flags = ::fcntl(socket, F_GETFL);
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0 &&
           ::fcntl(socket, F_SETFD, FD_CLOEXEC) == 0;
}

void closeSocket(WebSocketHandle socket) {
    ::close(native(socket));
}

int pollSockets(std::vector<PollEntry>& entries, int milliseconds) {
    return ::poll(entries.data(), entries.size(), milliseconds);
}

bool startSockets() {
    return true;
}
#endif

constexpr NativeSocket kInvalidNative = static_cast<NativeSocket>(-1);

constexpr std::size_t kMaxRequestHead = 16 * 1024;
constexpr std::size_t kMaxConnections = 64;
// A connection that has not sent its request, or not taken its answer, by then is dropped.
constexpr auto kIdleLimit = std::chrono::seconds(10);

struct ContentType {
    const char* extension;
    const char* type;
};

const ContentType kContentTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".ico", "image/x-icon"},
    {".txt", "text/plain; charset=utf-8"},
};

const char* reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Internal Server Error";
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path with its %XX escapes decoded; false when an escape is malformed or decodes to NUL.
bool percentDecode(const std::string& text, std::string& decoded) {
    decoded.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

#ifdef _WIN32
// The file's full path with links followed and the names spelt as on disk ("/INDEX.HTML" is
// "/index.html"), with forward slashes; "" when there is no such file.
std::string realPath(const std::string& path) {
    const HANDLE file = ::CreateFileW(wideOfUtf8(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::wstring name(32768, L'\0');
    const DWORD length =
        ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()), 0);
    ::CloseHandle(file);
    if (length == 0 || length >= name.size()) return {};
    name.resize(length);
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0)
        name = L"\\\\" + name.substr(8);
    else if (name.rfind(L"\\\\?\\", 0) == 0)
        name = name.substr(4);
    std::replace(name.begin(), name.end(), L'\\', L'/');
    while (name.size() > 3 && name.back() == L'/')
        name.pop_back();
    return utf8OfWide(name);
}
#else
std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}
#endif

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(pathFromText(path), error);
}

bool readWholeFile(const std::string& path, std::string& content) {
    std::ifstream in(pathFromText(path), std::ios::binary);
    if (!in) return false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string responseHead(int status, const char* type, std::size_t length) {
    std::ostringstream head;
    head << "HTTP/1.1 " << status << " " << reasonPhrase(status) << "\r\n"
         << "Content-Type: " << type << "\r\n"
         << "Content-Length: " << length << "\r\n"
         << "X-Content-Type-Options: nosniff\r\n"
         // The page checks for a newer build itself (its service worker); the browser asks
         // again each time rather than keep an old okran.wasm beside a new okran.js.
         << "Cache-Control: no-cache\r\n";
    if (status == 405) head << "Allow: GET, HEAD\r\n";
    head << "Connection: close\r\n\r\n";
    return head.str();
}

// The whole answer to one request head.
std::string answer(const std::string& root, const std::string& head) {
    const auto errorAnswer = [](int status) {
        const std::string body = std::to_string(status) + " " + reasonPhrase(status) + "\n";
        return responseHead(status, "text/plain; charset=utf-8", body.size()) + body;
    };
    const std::string requestLine = head.substr(0, head.find("\r\n"));
    std::istringstream words(requestLine);
    std::string method, target, version, extra;
    if (!(words >> method >> target >> version) || (words >> extra) ||
        version.rfind("HTTP/1.", 0) != 0)
        return errorAnswer(400);
    if (method != "GET" && method != "HEAD") return errorAnswer(405);
    const SiteFile file = resolveSiteFile(root, target);
    std::string content;
    if (file.status != 200) return errorAnswer(file.status);
    if (!readWholeFile(file.path, content)) return errorAnswer(403);
    std::string out = responseHead(200, contentTypeOf(file.path), content.size());
    if (method == "GET") out += content;
    return out;
}

struct Connection {
    WebSocketHandle fd = kNoWebSocket;
    std::string in;
    std::string out; // the answer once the request head is complete
    std::size_t sent = 0;
    std::chrono::steady_clock::time_point lastActivity;
    bool answered() const { return !out.empty(); }
};

// Reads what the browser sent; true while the connection is still wanted.
bool receive(Connection& c, const std::string& root) {
    char buffer[4096];
    const auto n = ::recv(native(c.fd), buffer, sizeof buffer, 0);
    if (n == 0) return false;
    if (n < 0) return wouldBlock();
    if (c.answered()) return true; // a request body or a second request: not read
    c.in.append(buffer, static_cast<std::size_t>(n));
    const std::size_t end = c.in.find("\r\n\r\n");
    if (std::min(end, c.in.size()) > kMaxRequestHead)
        c.out = responseHead(431, "text/plain; charset=utf-8", 0);
    else if (end != std::string::npos)
        c.out = answer(root, c.in.substr(0, end));
    return true;
}

// Sends what the socket takes; true while there is more to send.
bool transmit(Connection& c) {
    const std::size_t left = std::min<std::size_t>(c.out.size() - c.sent, 1 << 20);
    const auto n = ::send(native(c.fd), c.out.data() + c.sent, static_cast<int>(left), kSendFlags);
    if (n < 0) return wouldBlock();
    c.sent += static_cast<std::size_t>(n);
    return c.sent < c.out.size();
}

} // namespace

const char* contentTypeOf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        const std::string extension = path.substr(dot);
        for (const auto& entry : kContentTypes)
            if (extension == entry.extension) return entry.type;
    }
    return "application/octet-stream";
}

SiteFile resolveSiteFile(const std::string& root, const std::string& target) {
    if (target.empty() || target[0] != '/') return {400, {}};
    std::string path;
    if (!percentDecode(target.substr(0, target.find_first_of("?#")), path)) return {400, {}};
    // No step up or aside, however it is spelt; the real path is checked below as well, for
    // symbolic links.
    std::istringstream segments(path);
    for (std::string segment; std::getline(segments, segment, '/');)
        if (segment == ".." || segment == ".") return {404, {}};
#ifdef _WIN32
    // "..\", a drive "C:" or a stream "index.html::$DATA" are names only on Windows.
    if (path.find_first_of("\\:") != std::string::npos) return {404, {}};
#endif
    if (path.back() == '/') path += "index.html";
    const std::string resolved = realPath(root + path);
    if (resolved.empty() || resolved.rfind(root + "/", 0) != 0 || !isRegularFile(resolved))
        return {404, {}};
    return {200, resolved};
}

WebServer::WebServer(const std::string& folder, std::uint16_t port) {
    root_ = realPath(folder);
    std::error_code error;
    if (root_.empty() || !std::filesystem::is_directory(pathFromText(root_), error))
        throw Failure("there is no folder " + folder + " to serve");
    if (!pathFromText(root_).has_relative_path())
        throw Failure("the whole file system is not served: give the page's folder");
    if (!isRegularFile(root_ + "/index.html"))
        throw Failure(folder + " has no index.html: it is not the built page");
    if (!startSockets()) throw Failure("cannot start the network: " + socketErrorText());
    const NativeSocket listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener == kInvalidNative) throw Failure("cannot open a socket: " + socketErrorText());
    listener_ = static_cast<WebSocketHandle>(listener);
    const int on = 1;
#ifdef _WIN32
    // Windows' SO_REUSEADDR would let another program take the port over; this keeps it ours.
    ::setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
                 sizeof on);
#else
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
#endif
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // this computer alone
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (!makeNonBlocking(listener) ||
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const std::string reason = socketErrorText();
        closeSocket(listener_);
        listener_ = kNoWebSocket;
        throw Failure("cannot serve on 127.0.0.1:" + std::to_string(port) + ": " + reason);
    }
    port_ = ntohs(address.sin_port);
}

WebServer::~WebServer() {
    if (listener_ != kNoWebSocket) closeSocket(listener_);
}

void WebServer::run() {
#ifdef _WIN32
    const int wakeFd = -1;
#else
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Failure(std::string("cannot make a pipe: ") + std::strerror(errno));
    setInterruptWakeFd(wake[1]);
    const int wakeFd = wake[0];
#endif
    std::vector<Connection> connections;
    while (!interruptRequested()) {
        std::vector<PollEntry> watched(2);
        watched[0].fd = native(listener_);
        watched[0].events = POLLIN;
        // The wake-up pipe; on Windows an entry that is never ready.
        watched[1].fd = wakeFd >= 0 ? static_cast<NativeSocket>(wakeFd) : kInvalidNative;
        watched[1].events = POLLIN;
        for (const Connection& c : connections) {
            PollEntry entry{};
            entry.fd = native(c.fd);
            entry.events = static_cast<short>(c.answered() ? POLLOUT : POLLIN);
            watched.push_back(entry);
        }
#ifdef _WIN32
        // WSAPoll takes sockets only.
        std::vector<PollEntry> sockets(watched.begin(), watched.begin() + 1);
        sockets.insert(sockets.end(), watched.begin() + 2, watched.end());
        if (pollSockets(sockets, kPollMilliseconds) < 0 && !wouldBlock()) break;
        watched[0] = sockets[0];
        std::copy(sockets.begin() + 1, sockets.end(), watched.begin() + 2);
#else
        if (pollSockets(watched, kPollMilliseconds) < 0 && errno != EINTR) break;
#endif
        const auto now = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            const short events = watched[i + 2].revents;
            bool keep = true;
            if (events & (POLLERR | POLLNVAL))
                keep = false;
            else if (c.answered() && (events & POLLOUT))
                keep = transmit(c);
            else if (events & (POLLIN | POLLHUP))
                keep = receive(c, root_);
            if (events) c.lastActivity = now;
            if (!keep || now - c.lastActivity > kIdleLimit) {
#ifdef _WIN32
                ::shutdown(native(c.fd), SD_SEND);
#else
                ::shutdown(native(c.fd), SHUT_WR);
#endif
                closeSocket(c.fd);
                c.fd = kNoWebSocket;
            }
        }
        connections.erase(std::remove_if(connections.begin(), connections.end(),
                                         [](const Connection& c) { return c.fd == kNoWebSocket; }),
                          connections.end());
        if (watched[0].revents & POLLIN) {
            while (true) {
                const NativeSocket accepted = ::accept(native(listener_), nullptr, nullptr);
                if (accepted == kInvalidNative) break;
                const auto fd = static_cast<WebSocketHandle>(accepted);
                if (connections.size() >= kMaxConnections || !makeNonBlocking(accepted)) {
                    closeSocket(fd);
                    continue;
                }
                connections.push_back({fd, {}, {}, 0, now});
            }
        }
    }
    for (const Connection& c : connections)
        closeSocket(c.fd);
#ifndef _WIN32
    setInterruptWakeFd(-1);
    ::close(wake[0]);
    ::close(wake[1]);
#endif
}

} // namespace okran::cli
