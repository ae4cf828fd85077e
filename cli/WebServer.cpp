/*
 * Serves the files of one folder over HTTP on the loopback address, one request per connection.
 * The constructor checks the folder and binds the listening socket. run then polls that socket, a
 * wake pipe and every open connection in a single thread. Each Connection reads bytes until its
 * request head ends with a blank line. answer then builds the whole response at once through
 * resolveSiteFile and responseHead, and transmit sends it in pieces as the socket takes them.
 * Finished, failed or idle connections are closed on the next pass of the loop.
 */
#include "WebServer.h"

#include "Command.h"

#include "Interruption.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace okran::cli {
namespace {

// Longest request head, in bytes, that is waited for before the connection is answered with 431.
constexpr std::size_t kMaxRequestHead = 16 * 1024;
// Connections beyond this many are accepted and closed at once, so the poll list stays bounded.
constexpr std::size_t kMaxConnections = 64;
// A connection that has not sent its request, or not taken its answer, by then is dropped.
constexpr auto kIdleLimit = std::chrono::seconds(10);

// One row of the extension table. The extension includes its leading dot and is matched exactly,
// case included.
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

// Any status not listed here gets the "Internal Server Error" phrase, though its own number is
// still written.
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

// Value of one hexadecimal digit in either case, or -1 for any other character, which
// percentDecode treats as a malformed escape.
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
        // An escape needs two characters after the '%': for "%4", of size 2, i + 2 is 2, which is
        // not below the size, so it is refused.
        if (i + 2 >= text.size()) return false;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        // A decoded NUL is refused because the path is later passed on as a C string, where it
        // would cut the name short.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Empty when the path does not exist or cannot be resolved; callers treat the empty string as not
// found.
std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// False when the file cannot be opened or a read error occurs, which answer reports as 403.
bool readWholeFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Content-Length is given apart from the body, so a HEAD answer carries the length of the file it
// leaves out.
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
    // Error answers carry a short text body naming the status, e.g. "404 Not Found\n", 14 bytes.
    const auto errorAnswer = [](int status) {
        const std::string body = std::to_string(status) + " " + reasonPhrase(status) + "\n";
        return responseHead(status, "text/plain; charset=utf-8", body.size()) + body;
    };
    // Only the first line is read and header lines are ignored. With no CRLF, find gives npos and
    // the whole head is the request line.
    const std::string requestLine = head.substr(0, head.find("\r\n"));
    std::istringstream words(requestLine);
    std::string method, target, version, extra;
    // The line must hold exactly three words with a version starting "HTTP/1.", e.g. "GET /app.js
    // HTTP/1.1". A fourth word, or "HTTP/2", gives 400.
    if (!(words >> method >> target >> version) || (words >> extra) ||
        version.rfind("HTTP/1.", 0) != 0)
        return errorAnswer(400);
    if (method != "GET" && method != "HEAD") return errorAnswer(405);
    const SiteFile file = resolveSiteFile(root, target);
    std::string content;
    if (file.status != 200) return errorAnswer(file.status);
    // A file that exists but cannot be read is answered as forbidden.
    if (!readWholeFile(file.path, content)) return errorAnswer(403);
    std::string out = responseHead(200, contentTypeOf(file.path), content.size());
    if (method == "GET") out += content;
    return out;
}

// State of one client between poll passes. `sent` counts how much of `out` has gone, and a
// non-empty `out` switches the connection from reading to writing.
struct Connection {
    int fd = -1;
    std::string in;
    std::string out; // the answer once the request head is complete
    std::size_t sent = 0;
    // Set on accept and on every pass where poll reports an event for this connection; the idle
    // limit is measured from it.
    std::chrono::steady_clock::time_point lastActivity;
    bool answered() const { return !out.empty(); }
};

// Reads what the browser sent; true while the connection is still wanted.
bool receive(Connection& c, const std::string& root) {
    char buffer[4096];
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n == 0) return false;
    // EAGAIN and EINTR only mean nothing could be read now; any other error drops the connection.
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    if (c.answered()) return true; // a request body or a second request: not read
    c.in.append(buffer, static_cast<std::size_t>(n));
    const std::size_t end = c.in.find("\r\n\r\n");
    // With no blank line yet, the whole buffer counts, so 16385 bytes without one already give
    // 431. The 431 answer has no body and Content-Length 0.
    if (std::min(end, c.in.size()) > kMaxRequestHead)
        c.out = responseHead(431, "text/plain; charset=utf-8", 0);
    else if (end != std::string::npos)
        c.out = answer(root, c.in.substr(0, end));
    return true;
}

// Sends what the socket takes; true while there is more to send.
bool transmit(Connection& c) {
    // MSG_NOSIGNAL keeps a browser that has gone away from raising SIGPIPE; the failed send drops
    // the connection instead.
    const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    c.sent += static_cast<std::size_t>(n);
    // Returning false once the last byte is out lets run close the connection.
    return c.sent < c.out.size();
}

} // namespace

// Only a dot after the last slash starts an extension: "/srv/web.d/README" has its dot in a folder
// name and gets application/octet-stream.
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
    // Anything from "?" or "#" on is dropped before decoding, so "/app.js?v=2" names "/app.js".
    if (!percentDecode(target.substr(0, target.find_first_of("?#")), path)) return {400, {}};
    // No step up or aside, however it is spelt; the real path is checked below as well, for
    // symbolic links.
    std::istringstream segments(path);
    // Runs on the decoded path, so "%2e%2e" is caught too; a ".." or "." segment answers 404, not
    // 400.
    for (std::string segment; std::getline(segments, segment, '/');)
        if (segment == ".." || segment == ".") return {404, {}};
    // The path starts with "/", so it is never empty here; "/" becomes "/index.html".
    if (path.back() == '/') path += "index.html";
    const std::string resolved = realPath(root + path);
    struct stat info {};
    // The prefix includes the trailing slash, so with root "/srv/web" a link resolving to
    // "/srv/web2/x" is refused. Folders and other non-regular files are refused too.
    if (resolved.empty() || resolved.rfind(root + "/", 0) != 0 ||
        ::stat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {404, {}};
    return {200, resolved};
}

WebServer::WebServer(const std::string& folder, std::uint16_t port) {
    // Stored as a real path, since resolveSiteFile compares resolved paths against it.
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
    // getsockname reads back the bound address, so a port of 0 becomes the port the system chose.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // errno is saved before close, which may change it. The destructor does not run when a
        // constructor throws, so the socket is closed here.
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
    // The write end goes to setInterruptWakeFd while the read end is polled, so a byte written
    // there ends a poll early. Otherwise poll still returns every 1000 ms and interruptRequested
    // is checked again.
    setInterruptWakeFd(wake[1]);
    std::vector<Connection> connections;
    while (!interruptRequested()) {
        // Listener at index 0 and pipe at 1, so connection i is at i + 2. Rebuilt each pass
        // because a connection waits to read before its answer and to write after.
        std::vector<pollfd> watched{{listener_, POLLIN, 0}, {wake[0], POLLIN, 0}};
        for (const Connection& c : connections)
            watched.push_back({c.fd, static_cast<short>(c.answered() ? POLLOUT : POLLIN), 0});
        if (::poll(watched.data(), watched.size(), 1000) < 0 && errno != EINTR) break;
        const auto now = std::chrono::steady_clock::now();
        // Erasing and appending happen only after this loop, so indices into `watched` stay
        // aligned with `connections` while it runs.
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
            // Checked on every pass, and poll returns at least once a second, so a silent
            // connection is closed soon after 10 seconds without events.
            if (events) c.lastActivity = now;
            if (!keep || now - c.lastActivity > kIdleLimit) {
                ::shutdown(c.fd, SHUT_WR);
                ::close(c.fd);
                // -1 marks the connection for the erase below.
                c.fd = -1;
            }
        }
        connections.erase(std::remove_if(connections.begin(), connections.end(),
                                         [](const Connection& c) { return c.fd < 0; }),
                          connections.end());
        if (watched[0].revents & POLLIN) {
            // The listener is non-blocking, so accept4 is called until it fails, taking every
            // pending connection in one pass.
            while (true) {
                const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                if (connections.size() >= kMaxConnections) {
                    ::close(fd);
                    continue;
                }
                connections.push_back({fd, {}, {}, 0, now});
            }
        }
    }
    // Cleared before the pipe is closed, so no closed, and possibly reused, descriptor stays
    // registered.
    setInterruptWakeFd(-1);
    for (const Connection& c : connections)
        ::close(c.fd);
    ::close(wake[0]);
    ::close(wake[1]);
}

} // namespace okran::cli
