// Filling each controller page from a model with every slot in use, as the window does when a
// page is shown: the page view described, then every control of the page filled. Run by hand:
// build/bench/pages_bench (offscreen unless QT_QPA_PLATFORM says otherwise).
#include "ControllerPage.h"
#include "PageFixtures.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace okran {
namespace {

struct Shown {
    ControllerType type;
    bool ds1995Form;
};

// One page, shown once before timing so its items exist, as in the running window, then
// filled again from the model in alternating languages.
void fillPage(benchmark::State& state, Shown shown) {
    const ControllerModel model = numberedModel();
    const PageView first = *describePage(model, shown.type, shown.ds1995Form);
    std::unique_ptr<ControllerPage> page(createPage(pageNumberOf(first), nullptr));
    page->resize(790, 473);
    page->show();
    page->showView(first, 1);
    int language = 0;
    for (auto _ : state) {
        const auto view = describePage(model, shown.type, shown.ds1995Form);
        page->showView(*view, language);
        language ^= 1;
        QApplication::processEvents();
    }
}

// The same page built and filled the first time.
void firstFill(benchmark::State& state, Shown shown) {
    const ControllerModel model = numberedModel();
    for (auto _ : state) {
        const auto view = describePage(model, shown.type, shown.ds1995Form);
        std::unique_ptr<ControllerPage> page(createPage(pageNumberOf(*view), nullptr));
        page->showView(*view, 1);
        QApplication::processEvents();
    }
}

#define OKRAN_PAGE_BENCH(name, type, ds1995)                                                       \
    BENCHMARK_CAPTURE(fillPage, name, Shown{type, ds1995})->Unit(benchmark::kMillisecond);         \
    BENCHMARK_CAPTURE(firstFill, name, Shown{type, ds1995})->Unit(benchmark::kMillisecond);

OKRAN_PAGE_BENCH(type0_TabSheet1, 0, false)
OKRAN_PAGE_BENCH(type9_TabSheet1, 9, false)
OKRAN_PAGE_BENCH(type2_TabSheet2, 2, false)
OKRAN_PAGE_BENCH(type3_TabSheet3, 3, false)
OKRAN_PAGE_BENCH(type4_TabSheet4, 4, false)
OKRAN_PAGE_BENCH(type5_TabSheet5, 5, false)
OKRAN_PAGE_BENCH(type5_TabSheet6, 5, true)
OKRAN_PAGE_BENCH(type6_TabSheet7, 6, false)
OKRAN_PAGE_BENCH(type7_TabSheet8, 7, false)

} // namespace
} // namespace okran

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's note on every shown window would bury the results.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
