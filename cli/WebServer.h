#pragma once
// `okran web`: the built page served to a browser on this computer. The server listens on
// 127.0.0.1 alone and answers GET and HEAD with the files under one folder, nothing else: no
// listing, no path or symbolic link out of the folder, no other method. Each answer closes
// its connection, so a browser that holds a connection open idle costs nothing.

#include <cstdint>
#include <string>

namespace okran::cli {

// What a request's path names under the served folder: the file's real path, or why not.
struct SiteFile {
    int status = 404; // 200 with `path` set; otherwise the error status to answer with
    std::string path;
};

// The file a request target ("/app.js?v=2") names under the folder `root` (a real path,
// symbolic links resolved). A path ending in "/" names that folder's index.html.
SiteFile resolveSiteFile(const std::string& root, const std::string& target);

// The Content-Type of a served file, by its extension.
const char* contentTypeOf(const std::string& path);

class WebServer {
public:
    // Serves `folder` on 127.0.0.1 at `port` (0: a free one). Throws Failure when the folder
    // or the port cannot be had.
    WebServer(const std::string& folder, std::uint16_t port);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    std::uint16_t port() const { return port_; }
    const std::string& folder() const { return root_; }
    // Answers requests until SIGINT or SIGTERM.
    void run();

private:
    std::string root_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace okran::cli
