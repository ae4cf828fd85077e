#pragma once
// The real main window for Qt tests: scripted prompts, a throw-away settings folder and image
// folder, and, when asked, an emulated adapter on a pseudo-terminal with short time-outs.

#include "ImageDecoding.h"
#include "LinkTestSupport.h"
#include "PtyEmulator.h"
#include "ScriptedPrompts.h"
#include "TForm1.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

class QMenu;
class QProcess;
class QAction;
class QTableView;

namespace okran::test {

// Scripted prompts that also let a test act when a box comes up (swap a chip at a copy's
// question).
class WindowPrompts : public ScriptedPrompts {
public:
    std::function<void(const QString& text)> onAsk;
    // When set, save dialogs are these prompts' (the real dialog, which the test answers with
    // answerNextFileDialog).
    std::unique_ptr<Prompts> saveDialogs;
    Answer ask(const QString& caption, const QString& text, Icon icon, Buttons buttons) override {
        if (onAsk) onAsk(text);
        return ScriptedPrompts::ask(caption, text, icon, buttons);
    }
    FileChoice saveFile(const FileDialog& dialog) override {
        return saveDialogs ? saveDialogs->saveFile(dialog) : ScriptedPrompts::saveFile(dialog);
    }
};

// Answers the real file dialog that comes up next as a user does: picks entry `filter` of its
// file type list with the arrow keys, types `name` over the proposed one and presses Enter. The
// dialog, or a box of its own, still open after 10 s is closed unanswered, so no test waits on
// it. The dialog starts in the folder of the last one accepted, else the current folder.
void answerNextFileDialog(int filter, const QString& name);

class Window {
public:
    // A window on the emulator (started with `chip` when given), through a link to its port
    // that survives an unplug and replug.
    explicit Window(std::optional<emu::Chip> chip = std::nullopt);
    // A window whose start found `discovery`; no emulator.
    explicit Window(const DiscoveryResult& discovery);
    // A window started with --offline whose start found `discovery`. Its later searches for the
    // adapter find the emulator once a test has started one in `emulator`, else none.
    enum class Offline { Start };
    Window(Offline, const DiscoveryResult& discovery);
    ~Window();

    TForm1& operator*() { return *form; }
    TForm1* operator->() { return form.get(); }

    // True when none of the transfers' image files is in the image folder.
    bool imageFolderEmpty() const;

    WindowPrompts prompts;
    QTemporaryDir images;
    QTemporaryDir backups; // where the window keeps the chips' contents before a write
    QTemporaryDir portFolder;
    std::unique_ptr<emu::PtyEmulator> emulator;
    std::unique_ptr<TForm1> form;
};

// The model New makes for `type` in a window that has just started.
ControllerModel newModel(ControllerType type);
// Selects `type` with the keyboard (when another is selected), puts `model` in the window and
// shows its page.
void pickType(Window& window, ControllerType type);
// What a read of `image` leaves in a window whose model was `before`.
ControllerModel decoded(ControllerModel before, ControllerType type, ChipKind kind,
                        const ChipImage& image);
void showModelOf(Window& window, ControllerType type, const ControllerModel& model);

// Starts the real program (OKRAN_KX21_PROGRAM) offscreen with `arguments`, its messages on
// standard error, and the adapter looked for in the device list `ttyDir` only.
void startProgram(QProcess& program, const QString& ttyDir, const QStringList& arguments = {});

// Makes `folder` the user's documents folder (QStandardPaths::DocumentsLocation) for this
// process, through the XDG user-dirs file in $XDG_CONFIG_HOME.
void setDocumentsFolder(const QString& folder);

// Writes "lang.ini" with `flag`, or removes it for std::nullopt.
void storeLanguage(std::optional<int> flag);
std::optional<int> storedLanguage();

// Picks an entry of a combo box with the keyboard, as a user does: opens the list, walks
// from entry `from` to entry `to` and takes it (real key events; the box's activated signal
// runs its handler once).
void pickWithKeys(QWidget* combo, int from, int to);

// Clicks `item` of `menu` with the mouse in the open menu.
void clickMenuItem(QMenu* menu, QAction* item);

// Makes the window the active one, so the focus moves as a user sees it; false when it did not
// become active in time.
bool activate(Window& window);
// Clicks cell (c, r) of a page's table (row 0 and column 0 its header and labels), scrolled into
// view first.
void clickCell(QTableView* grid, int c, int r);

// The controls a command row names that are enabled, as "name=0/1" lines for readable
// failures.
QString enabledStates(QObject* window, const QStringList& controls);
bool isEnabled(QObject* window, const char* control);

// The ids of the messages shown (their English text when the id is unknown to the prompts).
QStringList shownTexts(const ScriptedPrompts& prompts);

} // namespace okran::test

// main() of a window test: offscreen, with the settings ("lang.ini"), the user's data and
// documents in folders of their own.
#define OKRAN_WINDOW_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char** argv) {                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QTemporaryDir config;                                                                      \
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());                                   \
        QTemporaryDir data;                                                                        \
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());                                       \
        QTemporaryDir documents;                                                                   \
        okran::test::setDocumentsFolder(documents.path());                                         \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
