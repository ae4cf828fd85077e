// Importing key tables from spreadsheets at the size limit: sixteen MiB of commas on one line,
// a million bad lines, a quoted cell of sixteen MiB, and sixteen MiB of table lines (a whole
// table again and again, each repeat refused as given twice). Each file goes through
// `okran import --csv` once per run, in a process of its own, so its wall time and its peak
// memory (the process's maximum resident set) are its own; the library's import is timed too.
// Fails when an import takes two seconds or more, or its process grows past five times the
// file over the program's own size. Run by hand: build/bench/table_csv_bench [RUNS] (3 by
// default).

#include "TempFolder.h"

#include "DataFile.h"
#include "FileIo.h"
#include "tables/TableCsv.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace okran;
using Seconds = std::chrono::duration<double>;

constexpr double kLimitSeconds = 2.0;
constexpr double kMemoryPerFileByte = 5.0;

struct CsvFile {
    const char* name;
    std::string text;
};

// A whole type-0 table with every key and code set, repeated up to `bytes`.
std::string repeatedTable(std::size_t bytes) {
    ControllerModel model = programStartModel();
    resetModel(model, 0);
    for (int slot = 0; slot < 600; ++slot)
        model.keys[slot] = KeyCode::fromMemory(static_cast<std::uint8_t>(slot),
                                               static_cast<std::uint8_t>(slot >> 8), 0x42);
    for (int row = 0; row < 100; ++row)
        model.individualCodes[row] = static_cast<DigitWord>(0x1000 + row);
    const std::string table = exportTableCsv(model, 0, false, 1);
    std::string text;
    while (text.size() + table.size() <= bytes)
        text += table;
    return text;
}

std::vector<CsvFile> files() {
    std::string lines;
    for (int i = 0; i < 1000000; ++i)
        lines += "x\n";
    return {
        {"16 MiB of commas", std::string(kMaxTableCsvBytes, ',')},
        {"10^6 bad lines", lines},
        {"a quoted cell of 16 MiB", "\"" + std::string(kMaxTableCsvBytes - 2, 'A') + "\""},
        {"16 MiB of table lines", repeatedTable(kMaxTableCsvBytes)},
    };
}

struct ProgramRun {
    bool ran = false;
    int exitStatus = -1;
    double seconds = 0;
    double peakMiB = 0;
};

// `okran ARGS...` with its output thrown away, its time and peak memory measured.
ProgramRun runOkran(std::vector<std::string> args) {
    args.insert(args.begin(), OKRAN_PROGRAM);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    ProgramRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
        run.ran = true;
        run.exitStatus = WEXITSTATUS(status);
    }
    run.seconds = Seconds(std::chrono::steady_clock::now() - start).count();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return run;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const bench::TempFolder temp("table-csv-bench");
    if (temp.path().empty()) return 1;
    ControllerModel blank = programStartModel();
    resetModel(blank, 0);
    const std::string model = temp.path() + "/blank.okr";
    const std::string out = temp.path() + "/out.okr";
    if (!saveDataFile(model, blank)) return 1;

    // The program's own size, for the memory a file adds.
    const ProgramRun help = runOkran({"--help"});
    std::printf("okran --help: peak %.1f MiB\n", help.peakMiB);

    bool ok = true;
    for (const CsvFile& file : files()) {
        const std::string path = temp.path() + "/in.csv";
        if (!writeFileReplacing(path, reinterpret_cast<const std::uint8_t*>(file.text.data()),
                                file.text.size())
                 .empty())
            return 1;
        const double fileMiB = static_cast<double>(file.text.size()) / (1 << 20);

        double library = -1;
        int refused = 0;
        for (int i = 0; i < runs; ++i) {
            const auto start = std::chrono::steady_clock::now();
            refused =
                importTableCsv(file.text, blank, 0, false, TableImportMode::Merge).refusedCount;
            const double seconds = Seconds(std::chrono::steady_clock::now() - start).count();
            library = library < 0 ? seconds : std::min(library, seconds);
        }

        double worst = 0, peak = 0;
        for (int i = 0; i < runs; ++i) {
            const ProgramRun run = runOkran({"import", "--csv", path, model, out});
            if (!run.ran || run.exitStatus != 1) {
                std::printf("FAILED: %s: okran import did not end with exit 1 (refused lines)\n",
                            file.name);
                ok = false;
            }
            worst = std::max(worst, run.seconds);
            peak = std::max(peak, run.peakMiB);
        }
        std::printf("%-26s %6.1f MiB, %7d refused: library %.3f s; okran import slowest %.3f s, "
                    "peak %.1f MiB\n",
                    file.name, fileMiB, refused, library, worst, peak);
        if (worst >= kLimitSeconds) {
            std::printf("FAILED: %s took %.3f s, the limit is %.1f s\n", file.name, worst,
                        kLimitSeconds);
            ok = false;
        }
        if (peak - help.peakMiB > kMemoryPerFileByte * fileMiB) {
            std::printf("FAILED: %s grew okran by %.1f MiB, more than %.0f times the file\n",
                        file.name, peak - help.peakMiB, kMemoryPerFileByte);
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
