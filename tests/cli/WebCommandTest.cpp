// okran web as a browser meets it: the real binary serving a small site, asked over a socket.
// It answers GET and HEAD with the site's files and their types, on 127.0.0.1 alone, and
// nothing outside the folder however the path is spelt.
#include "RunOkran.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace okran {
namespace {

namespace fs = std::filesystem;

// A parsed reply. status stays 0 when nothing connected, or when the reply lacked a full header
// block or an "HTTP/1.1 " status line, so any status expectation then fails. head holds the status
// line and the header lines, each ending in CRLF.
struct Response {
    int status = 0;
    std::string head;
    std::string body;
    // The value of header `name` (any case), empty when the head has none.
    std::string header(const std::string& name) const {
        // Lowers a copy byte by byte; the cast to unsigned char keeps std::tolower defined for
        // bytes above 127.
        const auto lower = [](std::string text) {
            for (char& c : text)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return text;
        };
        const std::string lowered = lower(head);
        // Lowering keeps every length, so an offset found in lowered is the same offset in head.
        // The leading CRLF anchors the match to the start of a header line, so "Length" never
        // matches inside "Content-Length", and the status line is never taken as a header.
        const std::size_t at = lowered.find("\r\n" + lower(name) + ": ");
        if (at == std::string::npos) return {};
        // Skips the CRLF, the name and ": ". For "Allow" found at offset 20, the value starts at
        // 20 + 2 + 5 + 2 = 29.
        const std::size_t from = at + name.size() + 4;
        // head always ends in CRLF, so even the last header's value has an end to stop at.
        return head.substr(from, head.find("\r\n", from) - from);
    }
};

// Connects to `address`:`port`; -1 when nothing takes the connection.
int connectTo(in_addr_t address, int port) {
    // Both timeouts are five seconds, so a server that never answers or never closes fails the
    // test instead of hanging it.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    // address arrives already in network order; only the port is converted here.
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends `text` as it stands and reads the answer until the server closes (bounded).
Response request(int port, const std::string& text) {
    Response response;
    const int fd = connectTo(htonl(INADDR_LOOPBACK), port);
    if (fd < 0) return response;
    (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    std::string raw;
    char buffer[4096];
    // Stops only when the server closes, on an error, or at the five-second receive limit, so a
    // reply is whole only if the server closes after answering.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        raw.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    const std::size_t end = raw.find("\r\n\r\n");
    if (end == std::string::npos || raw.rfind("HTTP/1.1 ", 0) != 0) return response;
    // Characters 9 to 11 hold the code: "HTTP/1.1 404 Not Found" gives 404.
    response.status = std::stoi(raw.substr(9, 3));
    // end + 2 keeps the CRLF of the last header line, which header() relies on.
    response.head = raw.substr(0, end + 2);
    response.body = raw.substr(end + 4);
    return response;
}

Response get(int port, const std::string& target, const std::string& method = "GET") {
    return request(port, method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

void writeText(const fs::path& path, const std::string& text) {
    // Parent folders come first so nested names such as "sub/index.html" can be written.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A built page's folder `site` inside the test's folder, with a secret beside it.
class WebCommand : public ::testing::Test {
protected:
    // Every test gets the site files and an empty folder. It also gets secret.txt one level above
    // site, and outside.txt, a symbolic link inside site that points at the secret.
    void SetUp() override {
        for (const auto& [name, text] : kSiteFiles)
            writeText(site / name, text);
        fs::create_directories(site / "empty");
        writeText(dir.path() / "secret.txt", "not for the browser");
        fs::create_symlink(dir.path() / "secret.txt", site / "outside.txt");
    }

    // Starts okran web on the site and waits for its address.
    void serve() {
        // Asks for port 0 and then reads the real port from the printed address, so no test
        // depends on a fixed port. A second call replaces the object held in server.
        server = std::make_unique<test::RunningOkran>(
            std::vector<std::string>{"web", "--port", "0", "--dir", site.string()},
            dir.path().string());
        // Waiting for the tail of the address line means every port digit before it has been
        // printed.
        ASSERT_TRUE(server->waitForOutput("/ (this computer only)")) << server->errorsSoFar();
        const std::string out = server->outputSoFar();
        const std::string prefix = "http://127.0.0.1:";
        const std::size_t at = out.find(prefix);
        ASSERT_NE(at, std::string::npos) << out;
        port = std::atoi(out.c_str() + at + prefix.size());
        ASSERT_GT(port, 0) << out;
    }

    // One file for each content type checked; sub/ holds a second index page.
    static inline const std::pair<const char*, const char*> kSiteFiles[] = {
        {"index.html", "<p>page</p>"},    {"app.js", "let a;"},       {"module.mjs", "export {};"},
        {"okran.wasm", "(module)"},       {"style.css", "p {}"},      {"texts.json", "{}"},
        {"icon.svg", "<svg/>"},           {"icon.png", "PNG"},        {"app.webmanifest", "{}"},
        {"sub/index.html", "<p>sub</p>"}, {"sub/notes.txt", "notes"}, {"data.bin", "bytes"},
    };

    test::TempDir dir;
    fs::path site = dir.path() / "site";
    std::unique_ptr<test::RunningOkran> server;
    // Stays 0 until serve() has read the printed address.
    int port = 0;
};

TEST_F(WebCommand, ServesTheFilesWithTheirTypes) {
    serve();
    struct Case {
        const char* target;
        const char* body;
        const char* type;
    };
    // "/" and "/sub/" serve their folder's index.html. The query and fragment are dropped, and %61
    // decodes to "a".
    const Case cases[] = {
        {"/", "<p>page</p>", "text/html; charset=utf-8"},
        {"/index.html", "<p>page</p>", "text/html; charset=utf-8"},
        {"/app.js", "let a;", "text/javascript; charset=utf-8"},
        {"/module.mjs", "export {};", "text/javascript; charset=utf-8"},
        {"/okran.wasm", "(module)", "application/wasm"},
        {"/style.css", "p {}", "text/css; charset=utf-8"},
        {"/texts.json", "{}", "application/json"},
        {"/icon.svg", "<svg/>", "image/svg+xml"},
        {"/icon.png", "PNG", "image/png"},
        {"/app.webmanifest", "{}", "application/manifest+json"},
        {"/data.bin", "bytes", "application/octet-stream"},
        {"/sub/", "<p>sub</p>", "text/html; charset=utf-8"},
        {"/app.js?v=2#top", "let a;", "text/javascript; charset=utf-8"},
        {"/%61pp.js", "let a;", "text/javascript; charset=utf-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const Response r = get(port, c.target);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.header("Content-Type"), c.type);
        EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(r.body, c.body);
        // Content-Length must equal the bytes actually received before the server closed.
        EXPECT_EQ(r.header("Content-Length"), std::to_string(r.body.size()));
    }
}

TEST_F(WebCommand, ServesNothingOutsideTheFolderNorAListing) {
    serve();
    // The following all get 404: paths that climb out, plain or percent-encoded (dots or slash), a
    // "." segment, a link leading out, a folder without a trailing slash or without index.html,
    // and a missing file. Malformed escapes, an encoded NUL, and targets not starting with "/" get
    // 400.
    const std::pair<const char*, int> cases[] = {
        {"/../secret.txt", 404},
        {"/%2e%2e/secret.txt", 404},
        {"/%2E%2E%2Fsecret.txt", 404},
        {"/sub/../../secret.txt", 404},
        {"/sub/%2e%2e/%2e%2e/secret.txt", 404},
        {"/./index.html", 404},
        {"/outside.txt", 404}, // a symbolic link out of the folder
        {"/sub", 404},         // a folder is never listed
        {"/empty/", 404},
        {"/missing.js", 404},
        {"/bad%zz", 400},
        {"/truncated%4", 400},
        {"/nul%00.html", 400},
        {"index.html", 400},
        {"http://elsewhere/index.html", 400},
    };
    for (const auto& [target, status] : cases) {
        SCOPED_TRACE(target);
        const Response r = get(port, target);
        EXPECT_EQ(r.status, status);
        // Whatever the status, the secret's text never reaches the body.
        EXPECT_EQ(r.body.find("not for the browser"), std::string::npos);
    }
}

TEST_F(WebCommand, AnswersGetAndHeadAlone) {
    serve();
    const Response head = get(port, "/app.js", "HEAD");
    EXPECT_EQ(head.status, 200);
    // 6 is the length of "let a;", reported although no body follows.
    EXPECT_EQ(head.header("Content-Length"), "6");
    EXPECT_EQ(head.body, "");

    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS"}) {
        const Response r = get(port, "/index.html", method);
        EXPECT_EQ(r.status, 405) << method;
        EXPECT_EQ(r.header("Allow"), "GET, HEAD") << method;
    }
    // Refused request lines: one with no spaces, one with a fourth part, one with another
    // protocol, and one with a 20000-byte path, which gets 431.
    EXPECT_EQ(request(port, "garbage\r\n\r\n").status, 400);
    EXPECT_EQ(request(port, "GET / HTTP/1.1 extra\r\n\r\n").status, 400);
    EXPECT_EQ(request(port, "GET / SPDY/3\r\n\r\n").status, 400);
    EXPECT_EQ(request(port, "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n").status, 431);

    // A connection that says nothing holds up no one else.
    const int idle = connectTo(htonl(INADDR_LOOPBACK), port);
    // This request runs while the idle connection stays open; a server stuck waiting on it would
    // leave status 0 here.
    EXPECT_EQ(get(port, "/").status, 200);
    if (idle >= 0) ::close(idle);
}

TEST_F(WebCommand, ListensOnLoopbackAlone) {
    serve();
    ifaddrs* interfaces = nullptr;
    ASSERT_EQ(::getifaddrs(&interfaces), 0);
    for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        const in_addr_t address =
            reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
        // ntohl puts the first octet in the top byte; 127 covers the whole loopback range, which
        // is skipped.
        if ((ntohl(address) >> 24) == 127) continue;
        const int fd = connectTo(address, port);
        EXPECT_LT(fd, 0) << "reachable on " << i->ifa_name;
        if (fd >= 0) ::close(fd);
    }
    ::freeifaddrs(interfaces);
}

TEST_F(WebCommand, EndsCleanlyOnInterruptOrTerminate) {
    for (const int signal : {SIGINT, SIGTERM}) {
        // Each signal gets a fresh server, replacing the finished one, and each stop must exit
        // with 0.
        serve();
        server->signal(signal);
        const test::RunResult result = server->finish();
        EXPECT_EQ(result.exitCode, 0) << signal << result.err;
    }
}

TEST_F(WebCommand, RefusesWhatItCannotServe) {
    fs::create_directories(dir.path() / "not-a-page");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // Exit code 1 marks a folder or install that cannot be served, and 2 a malformed command line.
    // secret.txt exists in the test folder but is a file, so it counts as no folder.
    const Case cases[] = {
        {{"web", "--dir", "no-such-folder", "--port", "0"}, 1, "there is no folder no-such-folder"},
        {{"web", "--dir", "not-a-page", "--port", "0"}, 1, "not-a-page has no index.html"},
        {{"web", "--dir", "secret.txt", "--port", "0"}, 1, "there is no folder secret.txt"},
        {{"web", "--dir", "/", "--port", "0"}, 1, "the whole file system is not served"},
        {{"web", "--port", "0"}, 1, "the page is not installed at"},
        {{"web", "--port", "65536"}, 2, "--port takes a number from 0 to 65535"},
        {{"web", "--port", "80a"}, 2, "--port takes a number"},
        {{"web", "extra"}, 2, "usage: okran web"},
    };
    for (const auto& c : cases) {
        const test::RunResult r = test::runOkran(c.args, dir.path().string());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }

    // A port another program holds.
    serve();
    // A second okran on the port the first one holds must exit with 1 and name the address.
    const test::RunResult busy = test::runOkran(
        {"web", "--dir", site.string(), "--port", std::to_string(port)}, dir.path().string());
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_NE(busy.err.find("cannot serve on 127.0.0.1:" + std::to_string(port)), std::string::npos)
        << busy.err;
}

} // namespace
} // namespace okran
