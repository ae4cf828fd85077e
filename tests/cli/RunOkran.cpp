/*
 * Runs the okran binary named by OKRAN_CLI as a child process, using fork and execve. The child's
 * standard output and standard error go to two files beside the work folder, and its standard
 * input comes from /dev/null or from a pipe. While the child runs, a RunningOkran lets a test read
 * those files, poll them for text, write to the pipe and send signals. finish waits under a time
 * limit, reads both files, deletes them and marks the run as finished, so the destructor kills
 * only a child that was never waited for. runOkran and runOkranWith are the one-shot form: they
 * construct a RunningOkran and call finish at once.
 */
#include "RunOkran.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The test process's own environment, copied entry by entry into the child's environment.
extern char** environ;

namespace okran::test {

namespace {

// Bounds both the wait in finish and the polling in waitForText, so a hung okran fails a test
// instead of stalling it.
constexpr auto kTimeLimit = std::chrono::seconds(20);

// A file that cannot be opened, because it is not written yet or was already removed, yields an
// empty string rather than an error.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The test process's environment with `overrides` set; built before the fork.
std::vector<std::string> environmentWith(const Environment& overrides) {
    std::vector<std::string> entries;
    // An inherited entry is dropped when it starts with any override's name followed by "="; the
    // "=" keeps an override of LANG from dropping a LANGUAGE=... entry.
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const auto& [name, value] : overrides)
            replaced = replaced || text.rfind(name + "=", 0) == 0;
        if (!replaced) entries.push_back(text);
    }
    // Overrides are appended in the order given, after every inherited entry that was kept.
    for (const auto& [name, value] : overrides)
        entries.push_back(name + "=" + value);
    return entries;
}

} // namespace

RunningOkran::RunningOkran(const std::vector<std::string>& args, const std::string& workDir,
                           const RunOptions& options) {
    // Beside the work folder, so a test that lists the folder sees only okran's own files.
    static int serial = 0;
    // The pid and a per-process counter give each run its own pair of file names, even when test
    // processes run side by side or one test starts several runs.
    const std::string stem =
        workDir + ".run" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    outPath_ = stem + ".stdout";
    errPath_ = stem + ".stderr";
    // argv[0] is the binary path, and execve uses it as the program to run.
    std::vector<std::string> argv{OKRAN_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    // The char* arrays point into argv and envEntries. They are built before the fork, so the
    // child allocates nothing between fork and execve.
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> envEntries = environmentWith(options.environment);
    std::vector<char*> cenv;
    for (auto& e : envEntries)
        cenv.push_back(e.data());
    cenv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps both pipe ends out of the executed program; only the copy that dup2 places
    // on descriptor 0 survives the exec. If the pipe or the fork fails, pid_ stays negative, and
    // finish then returns exitCode -1.
    if (options.inputPipe && ::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ < 0) return;
    if (pid_ == 0) {
        // In the child. Any failure to open a file or to enter workDir ends the child with 127,
        // the same status as a failed execve.
        const int in = options.inputPipe ? pipeFds[0] : open("/dev/null", O_RDONLY);
        const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(workDir.c_str()) != 0) _exit(127);
        // The soft and the hard limit are set to the same value, so okran cannot raise its own
        // limit.
        if (options.fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                               static_cast<rlim_t>(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
            // As a fresh shell would have it, whatever the test runner inherited.
            std::signal(SIGXFSZ, SIG_DFL);
        }
        // The groups are cleared and the gid is set while the process still has root; after setuid
        // it could change neither. 126 sets this failure apart from the 127 of a failed open or
        // exec.
        if (options.userId >= 0 && (setgroups(0, nullptr) != 0 || setgid(options.userId) != 0 ||
                                    setuid(options.userId) != 0))
            _exit(126);
        // The standard streams are replaced only after the files are open and privileges are
        // dropped, just before the exec.
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execve(cargv[0], cargv.data(), cenv.data());
        _exit(127);
    }
    // The parent closes its read end, so okran sees end of input once input_ is closed by the
    // destructor.
    if (options.inputPipe) {
        ::close(pipeFds[0]);
        input_ = pipeFds[1];
    }
}

RunningOkran::~RunningOkran() {
    // A child still running is killed and then reaped through finish, which also deletes its
    // output files.
    if (!finished_) {
        signal(SIGKILL);
        finish();
    }
    if (input_ >= 0) ::close(input_);
}

std::string RunningOkran::outputSoFar() const {
    return slurp(outPath_);
}

std::string RunningOkran::errorsSoFar() const {
    return slurp(errPath_);
}

namespace {

bool waitForText(const std::string& path, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (slurp(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

bool RunningOkran::waitForOutput(const std::string& text) const {
    return waitForText(outPath_, text);
}

bool RunningOkran::waitForError(const std::string& text) const {
    return waitForText(errPath_, text);
}

void RunningOkran::type(const std::string& text) const {
    // Does nothing without an input pipe; the result of write is deliberately discarded.
    if (input_ >= 0) (void)!::write(input_, text.data(), text.size());
}

void RunningOkran::signal(int number) const {
    // Sends nothing once the child has been reaped, so a pid reused by another process is never
    // signalled.
    if (pid_ > 0 && !finished_) ::kill(pid_, number);
}

RunResult RunningOkran::finish() {
    RunResult result;
    // A second call returns a fresh RunResult with exitCode -1, not the first run's result.
    if (pid_ <= 0 || finished_) return result;
    finished_ = true;
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    int status = 0;
    // waitpid with WNOHANG returns 0 while the child runs; the loop polls every 2 ms until the
    // deadline.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            // After the kill, a blocking wait reaps the child, so status records SIGKILL: signal
            // becomes that number and exitCode stays -1.
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Only a normal exit sets exitCode; only a death by signal sets signal.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.out = slurp(outPath_);
    result.err = slurp(errPath_);
    // The output files are deleted only here, so outputSoFar and errorsSoFar work until finish
    // runs.
    unlink(outPath_.c_str());
    unlink(errPath_.c_str());
    return result;
}

RunResult runOkranWith(const std::vector<std::string>& args, const std::string& workDir,
                       const RunOptions& options) {
    RunningOkran running(args, workDir, options);
    return running.finish();
}

RunResult runOkran(const std::vector<std::string>& args, const std::string& workDir,
                   const Environment& environment) {
    RunOptions options;
    options.environment = environment;
    return runOkranWith(args, workDir, options);
}

} // namespace okran::test
