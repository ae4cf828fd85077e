/*
 * Runs the emulator binary named by KX21_EMU_PATH as a child process and talks to it through three
 * pipes. The constructor forks and execs, keeping the parent's ends of the pipes. say writes
 * standard input, line and all read standard output through a buffer of partial lines, and errors
 * reads standard error directly. Each read and wait polls in short steps against a deadline, so a
 * silent child costs at most the limit. The destructor closes the pipes and kills a child that
 * wait has not seen end.
 */
#pragma once
// kx21-emu run as a program by the emulator's tests (KX21_EMU_PATH names the binary).

#include <chrono>
#include <csignal>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace okran::test {

using std::chrono::milliseconds;

// kx21-emu started with `args`; its standard input, output and error are pipes.
class Program {
public:
    explicit Program(std::vector<std::string> args) {
        int in[2], out[2], err[2];
        // If a pipe cannot be made, the object keeps pid -1 and every descriptor at -1.
        if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return;
        pid_ = ::fork();
        // In the child the pipe ends become standard input, output and error. args is a by-value
        // copy, so its strings give the mutable char* that execv needs, with the binary's path as
        // argv[0]. If execv returns, the child ends with 127, which wait reports as 127.
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            ::close(in[1]);
            ::close(out[0]);
            ::close(err[0]);
            std::vector<char*> argv{const_cast<char*>(KX21_EMU_PATH)};
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(KX21_EMU_PATH, argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        stderr_ = err[0];
    }
    ~Program() {
        if (stdin_ >= 0) ::close(stdin_);
        if (stdout_ >= 0) ::close(stdout_);
        if (stderr_ >= 0) ::close(stderr_);
        // SIGKILL and reaping happen only when wait has not already collected the child.
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    void closeInput() {
        ::close(stdin_);
        // -1 keeps the destructor from closing the descriptor a second time.
        stdin_ = -1;
    }
    // Writes exactly line, so callers add their own newline.
    void say(const std::string& line) { (void)!::write(stdin_, line.data(), line.size()); }
    // The next line of standard output, or "" after `limit`.
    std::string line(milliseconds limit = milliseconds(3000)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            // A whole buffered line is returned first. Otherwise it polls 20 ms at a time and
            // appends what it reads. End of file or a read error returns "" at once, and a partial
            // line stays in buffer_.
            const std::size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string l = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return l;
            }
            pollfd p{stdout_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char data[4096];
            const ssize_t n = ::read(stdout_, data, sizeof data);
            if (n <= 0) break;
            buffer_.append(data, static_cast<std::size_t>(n));
        }
        return {};
    }
    std::string all(milliseconds limit = milliseconds(3000)) {
        std::string text;
        // Collects lines until a call returns "" with nothing buffered. A blank line with more
        // text waiting does not stop it, and each call may wait up to limit.
        for (std::string l = line(limit); !l.empty() || !buffer_.empty(); l = line(limit))
            text += l + "\n";
        return text;
    }
    // Exit status, or -1 if it has not ended within `limit`.
    int wait(milliseconds limit = milliseconds(3000)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            // WNOHANG lets it poll every 10 ms. A child ended by a signal is reported as 128, and
            // exited_ keeps the destructor from killing it.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
        return -1;
    }
    pid_t pid() const { return pid_; }
    // Standard error up to its end, or as far as it came within `limit`.
    std::string errors(milliseconds limit = milliseconds(3000)) {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + limit;
        // Unlike line, nothing is buffered between calls; it reads until end of file, an error, or
        // the limit.
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{stderr_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char data[4096];
            const ssize_t n = ::read(stderr_, data, sizeof data);
            if (n <= 0) break;
            text.append(data, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1, stdout_ = -1, stderr_ = -1;
    bool exited_ = false;
    std::string buffer_;
};

} // namespace okran::test
