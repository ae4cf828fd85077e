// Shows the merge window in each of its states, in both languages, and saves a PNG of each
// into $OKRAN_SCREENSHOT_DIR.
#include "MergeFixtures.h"
#include "MergeWindow.h"
#include "ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

using namespace okran::test;

namespace {

const QString kDataFilter = QStringLiteral("базы ключей(*.okr)");

struct State {
    const char* name;
    std::function<void(okran::combine::TForm1&, okran::ScriptedPrompts&, const QTemporaryDir&)>
        enter;
};

void open(okran::ScriptedPrompts& prompts, QPushButton* button, const QString& file) {
    prompts.files.enqueue({file, kDataFilter});
    QTest::mouseClick(button, Qt::LeftButton);
}

void loadBoth(okran::combine::TForm1& window, okran::ScriptedPrompts& prompts,
              const QTemporaryDir& dir, int count1, int count2) {
    open(prompts, window.Button1,
         writeDataFile(dir.filePath("block1.okr"), modelWithKeys(distinctKeys(0, count1))));
    open(prompts, window.Button2,
         writeDataFile(dir.filePath("block2.okr"), modelWithKeys(distinctKeys(50000, count2))));
}

const State kStates[] = {
    {"empty", [](auto&, auto&, const auto&) {}},
    {"one_block",
     [](auto& window, auto& prompts, const auto& dir) {
         open(prompts, window.Button1,
              writeDataFile(dir.filePath("block1.okr"), modelWithKeys(distinctKeys(0, 412))));
     }},
    {"merged", [](auto& window, auto& prompts,
                  const auto& dir) { loadBoth(window, prompts, dir, 412, 377); }},
    {"overflow", [](auto& window, auto& prompts,
                    const auto& dir) { loadBoth(window, prompts, dir, 1500, 1400); }},
};

const char* const kLanguages[] = {"ru", "en"};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = qEnvironmentVariable("OKRAN_SCREENSHOT_DIR", QStringLiteral("."));
    QDir().mkpath(out);
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;

    int failures = 0;
    for (int language = 0; language < 2; ++language) {
        for (const State& state : kStates) {
            okran::ScriptedPrompts prompts;
            okran::combine::TForm1 window(prompts);
            window.ComboBox4->setCurrentIndex(language);
            window.show();
            if (!QTest::qWaitForWindowExposed(&window)) return 1;
            state.enter(window, prompts, dir);
            QTest::qWait(100);
            const QString file = QStringLiteral("%1/merge_%2_%3.png")
                                     .arg(out, QString::fromLatin1(state.name),
                                          QString::fromLatin1(kLanguages[language]));
            if (!window.grab().save(file)) {
                std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
