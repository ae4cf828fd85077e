#include "Console.h"

#ifdef _WIN32
#include "WinText.h"

#include <windows.h>
// After windows.h.
#include <shellapi.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace okran::cli {

#ifdef _WIN32

namespace {

bool isConsole(DWORD stream) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(stream), &mode) != 0;
}

} // namespace

void prepareStandardStreams() {
    // The console shows and takes UTF-8, so Russian text and a typed "да" come through.
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetConsoleCP(CP_UTF8);
    for (FILE* stream : {stdin, stdout, stderr})
        ::_setmode(::_fileno(stream), _O_BINARY);
    // Fully buffered: a UTF-8 sequence never reaches the console split over two writes. The
    // messages on stderr are flushed as each one is complete.
    static char outBuffer[1 << 16];
    static char errBuffer[1 << 12];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    std::setvbuf(stderr, errBuffer, _IOFBF, sizeof errBuffer);
    // The progress bar goes back to the line's start and clears it with escape sequences.
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (::GetConsoleMode(err, &mode))
        ::SetConsoleMode(err, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(utf8OfWide(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

bool stderrIsTerminal() {
    return isConsole(STD_ERROR_HANDLE);
}

#else

void prepareStandardStreams() {}

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

bool stderrIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

#endif

} // namespace okran::cli
