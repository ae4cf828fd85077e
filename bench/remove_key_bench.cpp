// A lost key taken out of a building company's thousand data files with okran remove-key: the
// controller types in turn, every key slot in use (the most a file holds), the key in one file
// in ten, in a key slot, a guard or system key or the master key. Each run starts from fresh
// files (a run changes them), times the program over all of them and checks that it said
// "removed" for each file that held the key and that no file holds it afterwards. Fails when a
// run takes 2 s or more. Run by hand: build/bench/remove_key_bench [RUNS] (3 by default).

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
constexpr int kEveryNth = 10;
constexpr double kLimitSeconds = 2.0;
const char* const kKeyText = "ABCDEF";

bool holdsKey(int file) {
    return file % kEveryNth == 3;
}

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
    model.keyCount = 1000;
    if (holdsKey(file)) {
        switch (file / kEveryNth % 3) {
        case 0:
            model.keys[file * 37 % 400] = key;
            break;
        case 1:
            model.extraKeys[file % 5] = key;
            break;
        default:
            model.masterKey = key;
            break;
        }
    }
    return model;
}

struct ProgramRun {
    bool ran = false;
    int exitStatus = -1;
    int removed = 0; // lines saying a file's key was removed
    double seconds = 0;
};

ProgramRun runRemoveKey(const std::vector<std::string>& paths) {
    std::vector<std::string> args{OKRAN_PROGRAM, "remove-key", kKeyText};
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
    char* const env[] = {const_cast<char*>("LANG=C.UTF-8"), nullptr};
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned == 0) {
        std::string output;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t at = output.find(": removed ("); at != std::string::npos;
             at = output.find(": removed (", at + 1))
            ++run.removed;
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
    const KeyCode key = *parseKeyText(kKeyText);
    bool ok = true;
    double best = -1, worst = 0;
    for (int i = 0; i < runs; ++i) {
        const bench::TempFolder temp("remove-key-bench");
        if (temp.path().empty()) return 1;
        std::vector<std::string> paths;
        int expected = 0;
        for (int file = 0; file < kFiles; ++file) {
            char name[32];
            std::snprintf(name, sizeof name, "/%04d.okr", file);
            paths.push_back(temp.path() + name);
            if (!saveDataFile(paths.back(), fullModel(file, key))) {
                std::printf("FAILED: %s could not be written\n", paths.back().c_str());
                return 1;
            }
            expected += holdsKey(file);
        }
        const ProgramRun run = runRemoveKey(paths);
        if (!run.ran || run.exitStatus != 0 || run.removed != expected) {
            std::printf("FAILED: okran remove-key exit %d, removed from %d files, not %d\n",
                        run.exitStatus, run.removed, expected);
            ok = false;
        }
        for (const std::string& path : paths) {
            ControllerModel model = programStartModel();
            if (!loadDataFile(path, model) ||
                !findKey(model, typeOfStoredName(typeNameOf(model)), false, key).empty()) {
                std::printf("FAILED: %s still holds the key or cannot be read\n", path.c_str());
                ok = false;
                break;
            }
        }
        best = best < 0 ? run.seconds : std::min(best, run.seconds);
        worst = std::max(worst, run.seconds);
    }
    std::printf("okran remove-key over %d files (the key in %d): best %.3f s, slowest %.3f s of "
                "%d runs; limit %.1f s\n",
                kFiles, kFiles / kEveryNth, best, worst, runs, kLimitSeconds);
    if (worst >= kLimitSeconds) {
        std::printf("FAILED: a run took %.3f s, the limit is %.1f s\n", worst, kLimitSeconds);
        ok = false;
    }
    return ok ? 0 : 1;
}
