// Looking for a key over a thousand data files the way okran find does it: each file read,
// its type taken from its typeName, the key looked for in the record and placed on the type's
// page. The files come from our own saver, the controller types in turn, every key slot in use
// (a full building, the most a file holds); one file in fifty holds the key looked for, in a key
// slot, an extra key or the master key. Fails when a search takes a second or more, or finds the
// key anywhere but where it was put. Then the okran program itself runs once over the same
// files, under the same limit. Run by hand: build/bench/find_bench [RUNS] (3 by default).

#include "TempFolder.h"

#include "ControllerModel.h"
#include "DataFile.h"
#include "tables/KeySearch.h"
#include "tables/KeyText.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace okran;
using Seconds = std::chrono::duration<double>;

constexpr int kFiles = 1000;
constexpr int kEveryNth = 50; // files holding the key: one in fifty
constexpr double kLimitSeconds = 1.0;
const char* const kKeyText = "ABCDEF";

bool holdsKey(int file) {
    return file % kEveryNth == 7;
}

// Every slot of the record holds a key of its own, none of them the key looked for; file
// `file` is of type file % 10 and, when it holds the key, has it in a slot that moves on from
// file to file: a key slot, an extra key or the master key in turn.
ControllerModel fullModel(int file, const KeyCode& key) {
    ControllerModel model = programStartModel();
    resetModel(model, file % kTypeCount);
    int next = file * (kKeySlots + kExtraKeySlots + 1);
    const auto filler = [&] {
        const int v = next++;
        KeyCode k =
            KeyCode::fromMemory(static_cast<std::uint8_t>(v >> 16 & 0x7F),
                                static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v));
        return k == key ? KeyCode::fromMemory(0, 0, 0) : k;
    };
    for (KeyCode& slot : model.keys)
        slot = filler();
    for (KeyCode& slot : model.extraKeys)
        slot = filler();
    model.masterKey = filler();
    if (holdsKey(file)) {
        switch (file / kEveryNth % 3) {
        case 0:
            model.keys[file * 37 % kKeySlots] = key;
            break;
        case 1:
            model.extraKeys[file % kExtraKeySlots] = key;
            break;
        default:
            model.masterKey = key;
            break;
        }
    }
    return model;
}

// The places found over all files, or -1 when a file could not be read.
int findOverFiles(const std::vector<std::string>& paths, const KeyCode& key) {
    int found = 0;
    for (const std::string& path : paths) {
        ControllerModel model = programStartModel();
        if (!loadDataFile(path, model)) return -1;
        found += static_cast<int>(
            findKey(model, typeOfStoredName(typeNameOf(model)), false, key).size());
    }
    return found;
}

struct ProgramRun {
    bool ran = false;
    int exitStatus = -1;
    int lines = 0; // places printed
    double seconds = 0;
};

// `okran find KEY FILE...`, its output counted line by line.
ProgramRun runOkranFind(const std::vector<std::string>& paths) {
    std::vector<std::string> args{OKRAN_PROGRAM, "find", kKeyText};
    args.insert(args.end(), paths.begin(), paths.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    ProgramRun run;
    int out[2];
    if (::pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
            run.lines += static_cast<int>(std::count(buffer, buffer + n, '\n'));
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            run.ran = true;
            run.exitStatus = WEXITSTATUS(status);
        }
    }
    run.seconds = Seconds(std::chrono::steady_clock::now() - start).count();
    ::close(out[0]);
    return run;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const bench::TempFolder temp("find-bench");
    if (temp.path().empty()) return 1;
    const KeyCode key = *parseKeyText(kKeyText);

    std::vector<std::string> paths;
    int expected = 0;
    const auto made = std::chrono::steady_clock::now();
    for (int file = 0; file < kFiles; ++file) {
        char name[32];
        std::snprintf(name, sizeof name, "/%04d.okr", file);
        paths.push_back(temp.path() + name);
        if (!saveDataFile(paths.back(), fullModel(file, key))) {
            std::printf("FAILED: %s could not be written\n", paths.back().c_str());
            return 1;
        }
        if (holdsKey(file)) ++expected;
    }
    std::printf("%d data files of every type written in %.2f s; the key is in %d of them\n", kFiles,
                Seconds(std::chrono::steady_clock::now() - made).count(), expected);

    bool ok = true;
    double best = -1, worst = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const int found = findOverFiles(paths, key);
        const double seconds = Seconds(std::chrono::steady_clock::now() - start).count();
        if (found != expected) {
            std::printf("FAILED: the key was found in %d places, not the %d it was put in\n", found,
                        expected);
            ok = false;
        }
        best = best < 0 ? seconds : std::min(best, seconds);
        worst = std::max(worst, seconds);
    }
    std::printf("find over %d files: best %.3f s (%.0f files/s), slowest %.3f s (%.0f files/s)"
                " of %d runs\n",
                kFiles, best, kFiles / best, worst, kFiles / worst, runs);
    if (worst >= kLimitSeconds) {
        std::printf("FAILED: a find over %d files took %.3f s, the limit is %.1f s\n", kFiles,
                    worst, kLimitSeconds);
        ok = false;
    }

    const ProgramRun program = runOkranFind(paths);
    if (!program.ran) {
        std::printf("FAILED: %s did not run to its end\n", OKRAN_PROGRAM);
        return 1;
    }
    std::printf("okran find over %d files: %.3f s (%.0f files/s), exit %d, %d places printed\n",
                kFiles, program.seconds, kFiles / program.seconds, program.exitStatus,
                program.lines);
    if (program.exitStatus != 0 || program.lines != expected) {
        std::printf("FAILED: okran find should exit 0 and print the %d places\n", expected);
        ok = false;
    }
    if (program.seconds >= kLimitSeconds) {
        std::printf("FAILED: okran find over %d files took %.3f s, the limit is %.1f s\n", kFiles,
                    program.seconds, kLimitSeconds);
        ok = false;
    }
    return ok ? 0 : 1;
}
