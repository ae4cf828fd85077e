// Importing key tables from spreadsheets at the size limit: sixteen MiB of commas on one line,
// a million bad lines, a quoted cell of sixteen MiB, and sixteen MiB of table lines (a whole
// table again and again, each repeat refused as given twice). Each file goes through
// `okran import --csv` once per run, in a process of its own, so its wall time and its peak
// memory (the process's maximum resident set) are its own; the library's import is timed too.
// Fails when an import takes two seconds or more, or its process grows past its read buffer
// and three times the file over the program's own size. Run by hand: build/bench/table_csv_bench
// [RUNS] (3 by default).

#include "TempFolder.h"

#include "DataFile.h"
#include "FileIo.h"
#include "tables/TableCsv.h"

#include <malloc.h>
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
// okran reads the file into a buffer as large as the limit, whatever the file's size.
constexpr double kReadBufferMiB = 16.0;
constexpr double kMemoryPerFileByte = 3.0;

// A file's name and the way to make its text, so that only one is held at a time.
struct CsvFile {
    const char* name;
    std::string (*text)();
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

const CsvFile kFiles[] = {
    {"16 MiB of commas", [] { return std::string(kMaxTableCsvBytes, ','); }},
    {"10^6 bad lines",
     [] {
         std::string lines;
         for (int i = 0; i < 1000000; ++i)
             lines += "x\n";
         return lines;
     }},
    {"a quoted cell of 16 MiB",
     [] { return "\"" + std::string(kMaxTableCsvBytes - 2, 'A') + "\""; }},
    {"16 MiB of table lines", [] { return repeatedTable(kMaxTableCsvBytes); }},
};

struct ProgramRun {
    bool ran = false;
    int exitStatus = -1;
    double seconds = 0;
    double peakMiB = 0;
};

// `okran ARGS...` with its output thrown away, its time and peak memory measured. The child
// starts as a copy of this process, whose size counts in its peak until it runs okran: this
// process holds no file's text while it waits.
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
    // Large blocks from the system and back to it when freed, so that the texts made here do
    // not stay in this process and count in the programs' peaks.
    mallopt(M_MMAP_THRESHOLD, 1 << 17);
    mallopt(M_TRIM_THRESHOLD, 1 << 17);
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
    for (const CsvFile& file : kFiles) {
        const std::string path = temp.path() + "/in.csv";
        double fileMiB = 0;
        {
            const std::string text = file.text();
            if (!writeFileReplacing(path, reinterpret_cast<const std::uint8_t*>(text.data()),
                                    text.size())
                     .empty())
                return 1;
            fileMiB = static_cast<double>(text.size()) / (1 << 20);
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

        // The library after the program: what it leaves in this process's heap would count
        // in the next program's peak.
        const FileRead read = readFileStart(path, kMaxTableCsvBytes);
        const std::string_view text(reinterpret_cast<const char*>(read.bytes.data()),
                                    read.bytes.size());
        double library = -1;
        int refused = 0;
        for (int i = 0; i < runs; ++i) {
            const auto start = std::chrono::steady_clock::now();
            refused = importTableCsv(text, blank, 0, false, TableImportMode::Merge).refusedCount;
            const double seconds = Seconds(std::chrono::steady_clock::now() - start).count();
            library = library < 0 ? seconds : std::min(library, seconds);
        }

        std::printf("%-26s %6.1f MiB, %7d refused: library %.3f s; okran import slowest %.3f s, "
                    "peak %.1f MiB\n",
                    file.name, fileMiB, refused, library, worst, peak);
        if (worst >= kLimitSeconds) {
            std::printf("FAILED: %s took %.3f s, the limit is %.1f s\n", file.name, worst,
                        kLimitSeconds);
            ok = false;
        }
        const double grown = peak - help.peakMiB;
        if (grown > kReadBufferMiB + kMemoryPerFileByte * fileMiB) {
            std::printf("FAILED: %s grew okran by %.1f MiB, more than its read buffer and %.0f "
                        "times the file\n",
                        file.name, grown, kMemoryPerFileByte);
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
