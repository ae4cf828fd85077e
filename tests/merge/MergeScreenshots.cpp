// Shows the merge window in each of its states, in both languages, and saves a PNG of each
// into $OKRAN_SCREENSHOT_DIR, the names ending in $OKRAN_SCREENSHOT_SUFFIX; the merged state also
// at the size of the screen (as maximised) and at the window's smallest.
#include "MergeFixtures.h"
#include "MergeWindow.h"
#include "ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

using namespace okran::test;

namespace {

// The filter text that the scripted open dialog reports as chosen along with each file, so the
// window reads the file as a key database.
const QString kDataFilter = QStringLiteral("базы ключей(*.okr)");

// `name` goes into the PNG's file name; `enter` drives a freshly shown window into that state
// through its open buttons and the scripted dialogs.
struct State {
    const char* name;
    std::function<void(okran::combine::TForm1&, okran::ScriptedPrompts&, const QTemporaryDir&)>
        enter;
};

// The answer is queued before the click because the click opens the dialog, which takes the next
// queued entry.
void open(okran::ScriptedPrompts& prompts, QPushButton* button, const QString& file) {
    prompts.files.enqueue({file, kDataFilter});
    QTest::mouseClick(button, Qt::LeftButton);
}

// Block 2's keys are numbered from 50000, so no key repeats across the blocks and the total is
// count1 + count2.
void loadBoth(okran::combine::TForm1& window, okran::ScriptedPrompts& prompts,
              const QTemporaryDir& dir, int count1, int count2) {
    open(prompts, window.Button1,
         writeDataFile(dir.filePath("block1.okr"), modelWithKeys(distinctKeys(0, count1))));
    open(prompts, window.Button2,
         writeDataFile(dir.filePath("block2.okr"), modelWithKeys(distinctKeys(50000, count2))));
}

// 412 + 377 = 789 keys fit and give "merged"; 1500 + 1400 = 2900 is more than any offered type
// holds, which gives "overflow".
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

// Indexed like the language list: entry 0 is Russian and entry 1 is English.
const char* const kLanguages[] = {"ru", "en"};

// Resizes the shown window and waits (at most two seconds) for the window system to follow.
void resizeTo(QWidget& window, const QSize& size) {
    window.resize(size);
    // Polls for up to 2000 ms. A window manager that ignores the size is only reported, and the
    // screenshot is still taken.
    if (!QTest::qWaitFor([&] { return window.size() == size; }, 2000))
        std::fprintf(stderr, "the window stayed at %dx%d\n", window.width(), window.height());
    // A short pause lets the new layout finish painting before the grab.
    QTest::qWait(50);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Without the variable, the PNGs go to the current directory, which is created if missing.
    const QString out = qEnvironmentVariable("OKRAN_SCREENSHOT_DIR", QStringLiteral("."));
    QDir().mkpath(out);
    // Holds the block files for every state and is removed when main returns.
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;

    const QString suffix = qEnvironmentVariable("OKRAN_SCREENSHOT_SUFFIX");
    int failures = 0;
    // A failed save is counted instead of stopping, so one bad file does not cost the other
    // screenshots.
    const auto save = [&](QWidget& window, const QString& name) {
        const QString file = QStringLiteral("%1/%2%3.png").arg(out, name, suffix);
        if (!window.grab().save(file)) {
            std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
            ++failures;
        }
    };
    for (int language = 0; language < 2; ++language) {
        for (const State& state : kStates) {
            // A fresh set of prompts and a fresh window for each state, so nothing from the
            // previous state carries over.
            okran::ScriptedPrompts prompts;
            okran::combine::TForm1 window(prompts);
            // The language is set before the window is shown, so every text is already in that
            // language in the screenshot.
            window.ComboBox4->setCurrentIndex(language);
            window.show();
            if (!QTest::qWaitForWindowExposed(&window)) return 1;
            state.enter(window, prompts, dir);
            QTest::qWait(100);
            const QString name = QStringLiteral("merge_%1_%2")
                                     .arg(QString::fromLatin1(state.name),
                                          QString::fromLatin1(kLanguages[language]));
            save(window, name);
            // Only the merged state also gets the maximised and smallest screenshots.
            if (QLatin1String(state.name) != QLatin1String("merged")) continue;
            const QSize normal = window.size();
            resizeTo(window, window.screen()->availableGeometry().size());
            save(window, name + QStringLiteral("_maximised"));
            // The larger of the size hint and the set minimum in each dimension, which is the
            // smallest size the window accepts.
            resizeTo(window, window.minimumSizeHint().expandedTo(window.minimumSize()));
            save(window, name + QStringLiteral("_smallest"));
            resizeTo(window, normal);
        }
    }
    // Any unsaved PNG makes the exit code 1.
    return failures == 0 ? 0 : 1;
}
