// Start-up of the programmer window, from building TForm1 (language file, port, model,
// controls, the nine pages) to the first frame shown: a plain program, run by hand:
//     QT_QPA_PLATFORM=offscreen build/bench/programmer_startup_bench [RUNS]
// It prints the time of the application object once, then the median and the worst of RUNS
// window start-ups. The aim is well under 300 ms for the whole.
#include "Prompts.h"
#include "TForm1.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class NoPrompts : public okran::Prompts {
public:
    Answer ask(const QString&, const QString&, Icon, Buttons) override { return Answer::Cancel; }
    int choose(const QString&, const QString&, Icon, const QStringList& choices) override {
        return static_cast<int>(choices.size()) - 1;
    }
    FileChoice openFile(const FileDialog&) override { return {}; }
    FileChoice saveFile(const FileDialog&) override { return {}; }
};

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());

    const Clock::time_point appStart = Clock::now();
    QApplication app(argc, argv);
    const double appTime = millisecondsSince(appStart);

    NoPrompts prompts;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        okran::TForm1 window(prompts, {okran::DiscoveryStatus::Found, "/dev/null"});
        window.show();
        window.repaint(); // the first frame, painted now rather than at the next event
        QApplication::processEvents();
        times.push_back(millisecondsSince(start));
    }
    std::sort(times.begin(), times.end());
    std::printf("application object: %.1f ms\n", appTime);
    std::printf("window start-up over %d runs: median %.1f ms, worst %.1f ms\n", runs,
                times[times.size() / 2], times.back());
    return 0;
}
