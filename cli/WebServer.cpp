#include "WebServer.h"

#include "Command.h"

#include "Interruption.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace okran::cli {
namespace {

constexpr std::size_t kMaxRequestHead = 16 * 1024;
constexpr std::size_t kMaxConnections = 64;
// The whole request head must come within this time of the connection's accept: a client
// trickling a byte now and then holds its place no longer than one that sends nothing.
constexpr auto kHeadLimit = std::chrono::seconds(5);
// A connection that has not taken its answer's next bytes by then is dropped.
constexpr auto kIdleLimit = std::chrono::seconds(10);
// Files go out in pieces of this size as the socket takes them: a large file costs one piece
// of memory and holds up no other client.
constexpr std::size_t kChunk = 64 * 1024;

struct ContentType {
    const char* extension;
    const char* type;
};

// Extensions in lower case; a file's is compared in lower case too.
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
    case 304:
        return "Not Modified";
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

std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT") and back; -1 for a date that is none.
std::string httpDate(std::time_t when) {
    std::tm parts{};
    ::gmtime_r(&when, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

std::time_t parseHttpDate(const std::string& text) {
    std::tm parts{};
    const char* end = ::strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return end && *end == '\0' ? ::timegm(&parts) : -1;
}

// The value of header `name` (lower case) in a request head, trimmed; empty when absent.
std::string headerValue(const std::vector<std::string>& lines, const std::string& name) {
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t colon = lines[i].find(':');
        if (colon == std::string::npos || lowerCase(lines[i].substr(0, colon)) != name) continue;
        const std::size_t from = lines[i].find_first_not_of(" \t", colon + 1);
        const std::size_t to = lines[i].find_last_not_of(" \t");
        return from == std::string::npos ? std::string() : lines[i].substr(from, to - from + 1);
    }
    return {};
}

// Where a request head ends (after its empty line), lines ending in CRLF or a bare LF alike;
// npos while it has not ended.
std::size_t headEnd(const std::string& in) {
    for (std::size_t at = in.find('\n'); at != std::string::npos; at = in.find('\n', at + 1)) {
        if (at + 1 < in.size() && in[at + 1] == '\n') return at + 2;
        if (at + 2 < in.size() && in[at + 1] == '\r' && in[at + 2] == '\n') return at + 3;
    }
    return std::string::npos;
}

// A head's lines without their line ends.
std::vector<std::string> headLines(const std::string& head) {
    std::vector<std::string> lines;
    std::istringstream in(head);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        lines.push_back(line);
    }
    return lines;
}

std::string responseHead(int status, const char* type, std::size_t length,
                         const std::string& validators = {}) {
    std::ostringstream head;
    head << "HTTP/1.1 " << status << " " << reasonPhrase(status) << "\r\n";
    if (status != 304)
        head << "Content-Type: " << type << "\r\n"
             << "Content-Length: " << length << "\r\n";
    head << validators
         << "X-Content-Type-Options: nosniff\r\n"
         // The page checks for a newer build itself (its service worker); the browser asks
         // again each time (an unchanged file costs a 304) rather than keep an old okran.wasm
         // beside a new okran.js.
         << "Cache-Control: no-cache\r\n";
    if (status == 405) head << "Allow: GET, HEAD\r\n";
    head << "Connection: close\r\n\r\n";
    return head.str();
}

// What one request is answered with: the head, then `length` bytes of the open file `fd`.
struct Answer {
    std::string head;
    int fd = -1;
    std::size_t length = 0;
};

Answer errorAnswer(int status) {
    const std::string body = std::to_string(status) + " " + reasonPhrase(status) + "\n";
    return {responseHead(status, "text/plain; charset=utf-8", body.size()) + body};
}

// The answer to one request head (without its empty line's end).
Answer answer(const std::string& root, const std::string& head) {
    const std::vector<std::string> lines = headLines(head);
    const std::string requestLine = lines.empty() ? std::string() : lines.front();
    // No control byte belongs in a request line: a raw NUL would cut the path short.
    if (std::any_of(requestLine.begin(), requestLine.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }))
        return errorAnswer(400);
    std::istringstream words(requestLine);
    std::string method, target, version, extra;
    if (!(words >> method >> target >> version) || (words >> extra) ||
        version.rfind("HTTP/1.", 0) != 0)
        return errorAnswer(400);
    if (method != "GET" && method != "HEAD") return errorAnswer(405);
    const SiteFile file = resolveSiteFile(root, target);
    if (file.status != 200) return errorAnswer(file.status);
    struct stat info {};
    if (::stat(file.path.c_str(), &info) != 0) return errorAnswer(404);
    const auto length = static_cast<std::size_t>(info.st_size);
    // The file's version: its size and modification time, to the nanosecond.
    std::ostringstream tag;
    tag << '"' << std::hex << info.st_size << '-' << info.st_mtim.tv_sec << '.'
        << info.st_mtim.tv_nsec << '"';
    const std::string validators =
        "ETag: " + tag.str() + "\r\nLast-Modified: " + httpDate(info.st_mtim.tv_sec) + "\r\n";
    // The browser's copy is current when it names this version, or, naming none, when it is
    // no older than the file.
    const std::string ifNoneMatch = headerValue(lines, "if-none-match");
    bool current = false;
    if (!ifNoneMatch.empty()) {
        current = ifNoneMatch == "*" || ifNoneMatch.find(tag.str()) != std::string::npos;
    } else {
        const std::time_t since = parseHttpDate(headerValue(lines, "if-modified-since"));
        current = since >= 0 && info.st_mtim.tv_sec <= since;
    }
    if (current) return {responseHead(304, "", 0, validators)};
    Answer out{responseHead(200, contentTypeOf(file.path), length, validators)};
    if (method == "HEAD" || length == 0) return out;
    out.fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (out.fd < 0) return errorAnswer(403);
    out.length = length;
    return out;
}

struct Connection {
    int fd = -1;
    std::chrono::steady_clock::time_point accepted;
    std::chrono::steady_clock::time_point lastActivity;
    std::string in;
    bool answered = false;
    std::string out; // what is ready to send: the head, then the file's next piece
    std::size_t sent = 0;
    int file = -1;            // the file still being sent
    std::size_t fileLeft = 0; // its bytes not yet read

    void close() {
        if (file >= 0) ::close(file);
        file = -1;
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
        fd = -1;
    }
};

// Reads what the browser sent; true while the connection is still wanted.
bool receive(Connection& c, const std::string& root) {
    char buffer[4096];
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n == 0) return false;
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    if (c.answered) return true; // a request body or a second request: not read
    c.in.append(buffer, static_cast<std::size_t>(n));
    const std::size_t end = headEnd(c.in);
    if (std::min(end, c.in.size()) > kMaxRequestHead) {
        c.out = responseHead(431, "text/plain; charset=utf-8", 0);
        c.answered = true;
    } else if (end != std::string::npos) {
        Answer a = answer(root, c.in.substr(0, end));
        c.out = std::move(a.head);
        c.file = a.fd;
        c.fileLeft = a.length;
        c.answered = true;
        c.in.clear();
    }
    return true;
}

// Sends what the socket takes, reading the file's next piece when the last one is out; true
// while there is more to send.
bool transmit(Connection& c) {
    if (c.sent == c.out.size() && c.file >= 0) {
        c.out.resize(std::min(kChunk, c.fileLeft));
        const ssize_t n = ::read(c.file, c.out.data(), c.out.size());
        // A file cut short meanwhile ends the answer early; the browser sees the length fall
        // short.
        if (n <= 0) return false;
        c.out.resize(static_cast<std::size_t>(n));
        c.sent = 0;
        c.fileLeft -= static_cast<std::size_t>(n);
        if (c.fileLeft == 0) {
            ::close(c.file);
            c.file = -1;
        }
    }
    const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    c.sent += static_cast<std::size_t>(n);
    return c.sent < c.out.size() || c.file >= 0;
}

} // namespace

const char* contentTypeOf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        const std::string extension = lowerCase(path.substr(dot));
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
    if (path.back() == '/') path += "index.html";
    const std::string resolved = realPath(root + path);
    struct stat info {};
    if (resolved.empty() || resolved.rfind(root + "/", 0) != 0 ||
        ::stat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {404, {}};
    return {200, resolved};
}

WebServer::WebServer(const std::string& folder, std::uint16_t port) {
    root_ = realPath(folder);
    struct stat info {};
    if (root_.empty() || ::stat(root_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw Failure("there is no folder " + folder + " to serve");
    if (root_ == "/") throw Failure("the whole file system is not served: give the page's folder");
    if (::access((root_ + "/index.html").c_str(), R_OK) != 0)
        throw Failure(folder + " has no index.html: it is not the built page");
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw Failure(std::string("cannot open a socket: ") + std::strerror(errno));
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // this computer alone
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(listener_);
        throw Failure("cannot serve on 127.0.0.1:" + std::to_string(port) + ": " + reason);
    }
    port_ = ntohs(address.sin_port);
}

WebServer::~WebServer() {
    if (listener_ >= 0) ::close(listener_);
}

void WebServer::run() {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Failure(std::string("cannot make a pipe: ") + std::strerror(errno));
    setInterruptWakeFd(wake[1]);
    std::vector<Connection> connections;
    while (!interruptRequested()) {
        std::vector<pollfd> watched{{listener_, POLLIN, 0}, {wake[0], POLLIN, 0}};
        for (const Connection& c : connections)
            watched.push_back({c.fd, static_cast<short>(c.answered ? POLLOUT : POLLIN), 0});
        if (::poll(watched.data(), watched.size(), 1000) < 0 && errno != EINTR) break;
        const auto now = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            const short events = watched[i + 2].revents;
            bool keep = true;
            if (events & (POLLERR | POLLNVAL))
                keep = false;
            else if (c.answered && (events & POLLOUT))
                keep = transmit(c);
            else if (events & (POLLIN | POLLHUP))
                keep = receive(c, root_);
            if (events) c.lastActivity = now;
            const bool late =
                c.answered ? now - c.lastActivity > kIdleLimit : now - c.accepted > kHeadLimit;
            if (!keep || late) c.close();
        }
        connections.erase(std::remove_if(connections.begin(), connections.end(),
                                         [](const Connection& c) { return c.fd < 0; }),
                          connections.end());
        if (watched[0].revents & POLLIN) {
            while (true) {
                const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                if (connections.size() >= kMaxConnections) {
                    // Full: the oldest connection still sending its head makes room, so slow
                    // clients cannot keep the others out; when every one is being answered,
                    // the new one is turned away.
                    const auto oldest =
                        std::find_if(connections.begin(), connections.end(),
                                     [](const Connection& c) { return !c.answered; });
                    if (oldest == connections.end()) {
                        ::close(fd);
                        continue;
                    }
                    oldest->close();
                    connections.erase(oldest);
                }
                Connection c;
                c.fd = fd;
                c.accepted = c.lastActivity = now;
                connections.push_back(std::move(c));
            }
        }
    }
    setInterruptWakeFd(-1);
    for (Connection& c : connections)
        c.close();
    ::close(wake[0]);
    ::close(wake[1]);
}

} // namespace okran::cli
