#include "WebServer.h"

#include "Command.h"

#include "Interruption.h"

#include "PathText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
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

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar, and back.
std::int64_t daysOfDate(std::int64_t year, int month, int day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void dateOfDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

const char* const kWeekDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT") of seconds since 1970, in UTC.
std::string httpDate(std::int64_t seconds) {
    std::int64_t days = seconds / 86400, inDay = seconds % 86400;
    if (inDay < 0) {
        inDay += 86400;
        --days;
    }
    std::int64_t year = 0;
    int month = 1, day = 1;
    dateOfDays(days, year, month, day);
    const std::int64_t weekDay = ((days % 7) + 11) % 7; // 1970-01-01 was a Thursday
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kWeekDays[weekDay], day,
                  kMonths[month - 1], static_cast<int>(year), static_cast<int>(inDay / 3600),
                  static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60));
    return text;
}

// The seconds since 1970 an HTTP date names; false for a date that is none.
bool parseHttpDate(const std::string& text, std::int64_t& seconds) {
    // "Sun, 06 Nov 1994 08:49:37 GMT"
    if (text.size() != 29 || text.compare(3, 2, ", ") != 0 || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.compare(25, 4, " GMT") != 0)
        return false;
    const auto number = [&](std::size_t at, std::size_t digits, int& value) {
        value = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!number(5, 2, day) || !number(12, 4, year) || !number(17, 2, hour) ||
        !number(20, 2, minute) || !number(23, 2, second))
        return false;
    const auto month = std::find_if(std::begin(kMonths), std::end(kMonths),
                                    [&](const char* m) { return text.compare(8, 3, m) == 0; });
    if (month == std::end(kMonths) || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60)
        return false;
    seconds = daysOfDate(year, static_cast<int>(month - std::begin(kMonths)) + 1, day) * 86400 +
              hour * 3600 + minute * 60 + second;
    return true;
}

// A file's version: its size and its modification time since 1970, to the nanosecond.
struct FileVersion {
    std::uintmax_t size = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
};

bool fileVersion(const std::string& path, FileVersion& version) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file = pathFromText(path);
    version.size = fs::file_size(file, error);
    if (error) return false;
    const fs::file_time_type modified = fs::last_write_time(file, error);
    if (error) return false;
    // The file clock's epoch is not 1970 everywhere; it lies a whole number of seconds from
    // the system clock's, which the two clocks read now give.
    static const std::chrono::seconds epochOffset = std::chrono::round<std::chrono::seconds>(
        fs::file_time_type::clock::now().time_since_epoch() -
        std::chrono::system_clock::now().time_since_epoch());
    const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
        modified.time_since_epoch() - epochOffset);
    version.seconds = std::chrono::floor<std::chrono::seconds>(since1970).count();
    version.nanoseconds = since1970.count() - version.seconds * 1000000000;
    return true;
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

// What one request is answered with: the head, then `length` bytes of the open `file`.
struct Answer {
    std::string head;
    std::unique_ptr<std::ifstream> file;
    std::size_t length = 0;
};

Answer errorAnswer(int status) {
    const std::string body = std::to_string(status) + " " + reasonPhrase(status) + "\n";
    return {responseHead(status, "text/plain; charset=utf-8", body.size()) + body, nullptr, 0};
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
    FileVersion info;
    if (!fileVersion(file.path, info)) return errorAnswer(404);
    const auto length = static_cast<std::size_t>(info.size);
    std::ostringstream tag;
    tag << '"' << std::hex << info.size << '-' << info.seconds << '.' << info.nanoseconds << '"';
    const std::string validators =
        "ETag: " + tag.str() + "\r\nLast-Modified: " + httpDate(info.seconds) + "\r\n";
    // The browser's copy is current when it names this version, or, naming none, when it is
    // no older than the file.
    const std::string ifNoneMatch = headerValue(lines, "if-none-match");
    bool current = false;
    if (!ifNoneMatch.empty()) {
        current = ifNoneMatch == "*" || ifNoneMatch.find(tag.str()) != std::string::npos;
    } else {
        std::int64_t since = 0;
        current =
            parseHttpDate(headerValue(lines, "if-modified-since"), since) && info.seconds <= since;
    }
    if (current) return {responseHead(304, "", 0, validators), nullptr, 0};
    Answer out{responseHead(200, contentTypeOf(file.path), length, validators), nullptr, 0};
    if (method == "HEAD" || length == 0) return out;
    out.file = std::make_unique<std::ifstream>(pathFromText(file.path), std::ios::binary);
    if (!*out.file) return errorAnswer(403);
    out.length = length;
    return out;
}

void shutdownSending(WebSocketHandle socket) {
#ifdef _WIN32
    ::shutdown(native(socket), SD_SEND);
#else
    ::shutdown(native(socket), SHUT_WR);
#endif
}

struct Connection {
    WebSocketHandle fd = kNoWebSocket;
    std::chrono::steady_clock::time_point accepted;
    std::chrono::steady_clock::time_point lastActivity;
    std::string in;
    bool answered = false;
    std::string out; // what is ready to send: the head, then the file's next piece
    std::size_t sent = 0;
    std::unique_ptr<std::ifstream> file; // the file still being sent
    std::size_t fileLeft = 0;            // its bytes not yet read

    void close() {
        file.reset();
        if (fd == kNoWebSocket) return;
        shutdownSending(fd);
        closeSocket(fd);
        fd = kNoWebSocket;
    }
};

// Reads what the browser sent; true while the connection is still wanted.
bool receive(Connection& c, const std::string& root) {
    char buffer[4096];
    const auto n = ::recv(native(c.fd), buffer, sizeof buffer, 0);
    if (n == 0) return false;
    if (n < 0) return wouldBlock();
    if (c.answered) return true; // a request body or a second request: not read
    c.in.append(buffer, static_cast<std::size_t>(n));
    const std::size_t end = headEnd(c.in);
    if (std::min(end, c.in.size()) > kMaxRequestHead) {
        c.out = responseHead(431, "text/plain; charset=utf-8", 0);
        c.answered = true;
    } else if (end != std::string::npos) {
        Answer a = answer(root, c.in.substr(0, end));
        c.out = std::move(a.head);
        c.file = std::move(a.file);
        c.fileLeft = a.length;
        c.answered = true;
        c.in.clear();
    }
    return true;
}

// Sends what the socket takes, reading the file's next piece when the last one is out; true
// while there is more to send.
bool transmit(Connection& c) {
    if (c.sent == c.out.size() && c.file) {
        c.out.resize(std::min(kChunk, c.fileLeft));
        c.file->read(c.out.data(), static_cast<std::streamsize>(c.out.size()));
        const std::streamsize n = c.file->gcount();
        // A file cut short meanwhile ends the answer early; the browser sees the length fall
        // short.
        if (n <= 0) return false;
        c.out.resize(static_cast<std::size_t>(n));
        c.sent = 0;
        c.fileLeft -= static_cast<std::size_t>(n);
        if (c.fileLeft == 0) c.file.reset();
    }
    const std::size_t left = c.out.size() - c.sent;
    const auto n = ::send(native(c.fd), c.out.data() + c.sent, static_cast<int>(left), kSendFlags);
    if (n < 0) return wouldBlock();
    c.sent += static_cast<std::size_t>(n);
    return c.sent < c.out.size() || c.file != nullptr;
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
            entry.events = static_cast<short>(c.answered ? POLLOUT : POLLIN);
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
                                         [](const Connection& c) { return c.fd == kNoWebSocket; }),
                          connections.end());
        if (watched[0].revents & POLLIN) {
            while (true) {
                const NativeSocket accepted = ::accept(native(listener_), nullptr, nullptr);
                if (accepted == kInvalidNative) break;
                const auto fd = static_cast<WebSocketHandle>(accepted);
                if (!makeNonBlocking(accepted)) {
                    closeSocket(fd);
                    continue;
                }
                if (connections.size() >= kMaxConnections) {
                    // Full: the oldest connection still sending its head makes room, so slow
                    // clients cannot keep the others out; when every one is being answered,
                    // the new one is turned away.
                    const auto oldest =
                        std::find_if(connections.begin(), connections.end(),
                                     [](const Connection& c) { return !c.answered; });
                    if (oldest == connections.end()) {
                        closeSocket(fd);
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
    for (Connection& c : connections)
        c.close();
#ifndef _WIN32
    setInterruptWakeFd(-1);
    ::close(wake[0]);
    ::close(wake[1]);
#endif
}

} // namespace okran::cli
