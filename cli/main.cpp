// okran: decode, edit and encode OKRAN intercom controller memories from the command line.
#include "AdapterCommands.h"
#include "Command.h"

#include "Interruption.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <new>

namespace okran::cli {
namespace {

// One line a command; the handlers are declared in Command.h.
const Command kCommands[] = {
    {"new", "--type T OUT.okr", "write the data file of a new controller", runNew},
    {"decode", "--type T --chip K [--base M.okr] [--on-damage continue|abort] IMAGE OUT.okr",
     "decode a chip image into a data file", runDecode},
    {"encode", "--type T --chip K [--drop-keys-beyond-chip] MODEL.okr OUT.bin",
     "encode a data file into a chip image; a ZEB-64 with keys in apartments 17 to 40 is refused "
     "for the 24C16, which has no room for them, unless --drop-keys-beyond-chip leaves them out",
     runEncode},
    {"show", "[--json] [--all] [--ds1995] MODEL.okr",
     "print a data file as its type's page shows it: fields, options, then the rows that hold "
     "keys or codes (--all: every row; --ds1995: a TD8 read from a DS1995)",
     runShow},
    {"report", "[--lang en|ru] [--ds1995] MODEL.okr OUT.txt",
     "write the printed record of a data file: the address form, then its type's page "
     "(--lang: the language, else that of LANG; --ds1995: a TD8 read from a DS1995)",
     runReport},
    {"fill-codes", "[--seed N] IN.okr OUT.okr",
     "give every apartment of the file's type a new individual code (--seed: the draws of "
     "that seed, else of the current second)",
     runFillCodes},
    {"convert", "--to T IN.okr OUT.okr", "convert a data file to another controller type",
     runConvert},
    {"merge", "[--type1 T] A [--type2 T] B (--list | --out-type NAME OUT.okr)",
     "join the user keys of two blocks (.okr data files or .bin images): --list prints the "
     "total and each type that can hold it, --out-type writes the data file of that type",
     runMerge},
    {"find", "[--reader tm|rfid] [--type T] [--chip K] [--ds1995] KEY FILE...",
     "list where a key (six hex digits as the page shows it; --reader: in the order that "
     "reader sends its bytes, tm least significant first) is stored in data files or images "
     "(.bin: decoded as --type on --chip); a key found only with its bytes reversed is named "
     "on stderr; exit 1, saying so, when no file holds it",
     runFind},
    {"diff", "[--json] [--type T] [--chip K] [--ds1995] A B",
     "list what differs between two data files or images, per apartment, field and option "
     "(exit 0 equal, 1 different)",
     runDiff},
    {"export", "--csv [--lang en|ru] [--ds1995] MODEL.okr OUT.csv",
     "write the page's key table as a spreadsheet: number, code, keys (UTF-8)", runExport},
    {"import", "--csv [--replace] [--skip-bad] [--ds1995] IN.csv MODEL.okr OUT.okr",
     "set the rows of the data file's key table that a spreadsheet's lines name, the others "
     "kept (--replace: emptied); prints the rows changed and the keys added and removed; "
     "nothing is written when a line is refused, unless --skip-bad",
     runImport},
    {"read", "--chip K OUT.bin", "read a chip through the adapter into an image", runRead},
    {"write", "--chip K [--no-verify] [--no-backup] IN.bin",
     "write an image to a chip through the adapter; the chip's previous content is kept as a "
     "backup first and the chip is read back to compare afterwards",
     runWrite},
    {"copy", "--chip K [--yes] [--no-verify] [--no-backup]",
     "copy a chip onto another of the same kind, with the target's backup and the read-back",
     runCopy},
    {"backups", "", "list the backups taken before writes: time, chip kind, size, file",
     runBackups},
    {"web", "[--port N] [--dir DIR]",
     "serve the programmer's web page to a browser on this computer (127.0.0.1 only) until "
     "Ctrl-C: at port N (default 8020; 0: any free port), from DIR (default the installed "
     "page, /usr/share/okran/web)",
     runWeb},
};

// Exact, case-sensitive match on the command name. nullptr when no entry matches, which run
// reports as an unknown command.
const Command* findCommand(const char* name) {
    for (const auto& command : kCommands)
        if (std::strcmp(command.name, name) == 0) return &command;
    return nullptr;
}

// Each command takes two lines, its usage and then its summary indented below. Notes on the shared
// argument forms and the exit codes follow.
void printUsage(std::ostream& out) {
    out << "usage: okran COMMAND ARGUMENTS\n\n";
    for (const auto& command : kCommands)
        out << "  okran " << command.name << " " << command.usage << "\n      " << command.summary
            << "\n";
    out << "\nT: a controller type, 0-9 or its name (\"ZEB-51\"); K: 24c16, 24c32, 24c64, "
           "ds1995 or ds1996.\n--classic-timing (or OKRAN_PACING=classic): poll the adapter on "
           "the 100 ms tick alone.\nOutput files are written whole or not at all; a read-only "
           "one is refused and left as it is.\nExit status: 0 success, 1 failure, 2 usage "
           "error.\n";
}

// The single usage line of one command, printed for its --help and after a usage error.
void printCommandUsage(std::ostream& out, const Command& command) {
    out << "usage: okran " << command.name << " " << command.usage << "\n";
}

// Both spellings are accepted, both in place of a command and as a command's only argument.
bool isHelp(const char* arg) {
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

// Every path through run ends here except usage errors, so output is flushed and checked in one
// place.
int finish(int code) {
    // Flushed before the stream state is tested, so a write that fails only on flush is still
    // reported.
    std::cout.flush();
    // Ctrl-C or SIGTERM: whatever was under way has ended as a failure ends.
    if (const int signal = interruptSignal()) {
        std::cerr << "okran: interrupted\n";
        return 128 + signal;
    }
    // A failed write to standard output, such as to a full disk, turns success into failure.
    if (!std::cout) {
        std::cerr << "okran: cannot write the output\n";
        return kExitFailure;
    }
    return code;
}

int run(int argc, char** argv) {
    // --classic-timing may stand anywhere; it paces the adapter commands by the tick alone.
    const auto isClassic = [](const char* arg) {
        return std::strcmp(arg, "--classic-timing") == 0;
    };
    // remove_if moves the other arguments forward in order, and argc is cut to match. So "okran
    // --classic-timing read --chip 24c16 x.bin" runs as "okran read --chip 24c16 x.bin", with argc
    // 5 instead of 6.
    char** end = std::remove_if(argv + 1, argv + argc, isClassic);
    if (end != argv + argc) useClassicTiming();
    argc = static_cast<int>(end - argv);
    // With no command, the usage goes to standard error and the exit is kExitUsage, without
    // finish.
    if (argc < 2) {
        printUsage(std::cerr);
        return kExitUsage;
    }
    // "help" as a command, and --help or -h, all print the full usage to standard output with
    // success.
    if (isHelp(argv[1]) || std::strcmp(argv[1], "help") == 0) {
        printUsage(std::cout);
        return finish(kExitSuccess);
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::cout << "okran " << OKRAN_VERSION << "\n";
        return finish(kExitSuccess);
    }
    const Command* command = findCommand(argv[1]);
    if (!command) {
        std::cerr << "okran: unknown command '" << argv[1] << "'\n";
        printUsage(std::cerr);
        return kExitUsage;
    }
    // Help is taken only when it is the sole argument after the command; "okran show --help x"
    // goes to the command as usual.
    if (argc == 3 && isHelp(argv[2])) {
        printCommandUsage(std::cout, *command);
        return finish(kExitSuccess);
    }
    try {
        // Arguments gets the words after the command name. The command's return code still passes
        // through finish, so an interruption or a failed write can replace it.
        return finish(command->run(Arguments(argv + 2, argv + argc)));
    } catch (const UsageError& e) {
        std::cerr << "okran " << command->name << ": " << e.what() << "\n";
        printCommandUsage(std::cerr, *command);
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        std::cerr << "okran: out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "okran: " << e.what() << "\n";
    }
    return finish(kExitFailure);
}

} // namespace
} // namespace okran::cli

// The handlers are installed before any argument is read, so finish can report an interruption
// that comes at any point in a command.
int main(int argc, char** argv) {
    okran::installInterruptHandlers();
    return okran::cli::run(argc, argv);
}
