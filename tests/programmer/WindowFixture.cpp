/*
 * Builds the test Window around the real main form and supplies helpers that drive it with real
 * key and mouse events. Each constructor makes the form with the Window's own scripted prompts and
 * with StartOptions that point at the Window's temporary image and backup folders and use short
 * timings. Only the chip constructor starts a pty emulator and hands the form its link as an
 * adapter already found. The other helpers either send input events to the form, its menus and its
 * dialogs, or prepare the environment, folders and settings file that a window or program reads.
 */
#include "WindowFixture.h"

#include "IniSettings.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStackedWidget>
#include <QTimer>
#include <QTableView>
#include <QWidget>

namespace okran::test {

using namespace std::chrono_literals;

namespace {

// The temporary folders are members declared before `form`, so they already exist when the
// constructors call this before making the form.
StartOptions testOptions(const Window& window) {
    StartOptions options;
    options.timing = fastTiming(30ms);
    options.imageFolder = ImageFolder(window.images.path().toStdString());
    options.backupFolder = window.backups.path().toStdString();
    return options;
}

} // namespace

// The chip goes in before the emulator starts, and any start failure is fatal because no test on
// this window can run without the adapter.
Window::Window(std::optional<emu::Chip> chip) {
    emulator = std::make_unique<emu::PtyEmulator>();
    if (chip) emulator->insertChip(*chip);
    std::string error;
    if (!emulator->start(&error)) qFatal("emulator: %s", error.c_str());
    // Through the link, never the pty itself: an unplugged pty's number goes at once to the
    // next pty made on the machine (another test running beside this one), which the window
    // would then open as if it were the adapter.
    const std::string link = portFolder.filePath(QStringLiteral("ttyKX21")).toStdString();
    if (!emulator->setLinkPath(link, &error)) qFatal("emulator link: %s", error.c_str());
    // The discovery is given as already found at the link, so the form is handed the port rather
    // than searching for one.
    form = std::make_unique<TForm1>(prompts, DiscoveryResult{DiscoveryStatus::Found, link},
                                    testOptions(*this));
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qWarning("window not exposed");
}

Window::Window(const DiscoveryResult& discovery) {
    form = std::make_unique<TForm1>(prompts, discovery, testOptions(*this));
    // A start that failed leaves the form unshown, and no exposure is waited for.
    if (form->started()) {
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) qWarning("window not exposed");
    }
}

Window::Window(Offline, const DiscoveryResult& discovery) {
    StartOptions options = testOptions(*this);
    options.offline = true;
    // `emulator` is read when the search runs, not when the window is built, so a test may start
    // one afterwards; no emulator, or one with no port path yet, gives a default DiscoveryResult.
    options.findAdapter = [this] {
        if (!emulator || emulator->portPath().empty()) return DiscoveryResult{};
        return DiscoveryResult{DiscoveryStatus::Found, emulator->portPath()};
    };
    form = std::make_unique<TForm1>(prompts, discovery, options);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qWarning("window not exposed");
}

Window::~Window() {
    // The form is destroyed before the emulator, so it closes while its port still exists.
    if (form) form->DataModified = false; // no save question on the way out
    form.reset();
    emulator.reset();
}

bool Window::imageFolderEmpty() const {
    return QDir(images.path()).entryList(QDir::Files | QDir::Hidden).isEmpty();
}

ControllerModel newModel(ControllerType type) {
    ControllerModel model = programStartModel();
    resetModel(model, type);
    return model;
}

ControllerModel decoded(ControllerModel before, ControllerType type, ChipKind kind,
                        const ChipImage& image) {
    LoadContext context;
    // Answering yes to every damage question lets the decoding run to the end; `before` is a copy,
    // decoded in place and returned.
    context.continueAfterDamage = [] { return true; };
    decodeChipImage(type, kind, image, before, context);
    return before;
}

void pickType(Window& window, ControllerType type) {
    // The combo box index is the type number; when it already matches, no keys are sent and the
    // box's activated handler does not run.
    if (type == window->CBox2->currentIndex()) return;
    pickWithKeys(window->CBox2, window->CBox2->currentIndex(), type);
}

void showModelOf(Window& window, ControllerType type, const ControllerModel& model) {
    pickType(window, type);
    // The model is assigned after the type pick, so the pick's handler cannot replace it before
    // the page is shown.
    window->model() = model;
    window->showPage(window->pageOfSelectedType());
}

void startProgram(QProcess& program, const QString& ttyDir, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited port variable is removed, so the program looks for the adapter only in
    // `ttyDir`.
    env.remove(QStringLiteral("OKRAN_KX21_PORT"));
    env.insert(QStringLiteral("OKRAN_KX21_TTY_DIR"), ttyDir);
    env.insert(QStringLiteral("OKRAN_KX21_PROMPTS"), QStringLiteral("stderr"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(OKRAN_KX21_PROGRAM), arguments);
}

void setDocumentsFolder(const QString& folder) {
    QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"));
    // Truncating rewrites the whole file, leaving the documents entry as its only line; a failed
    // open or write is fatal.
    if (!dirs.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(folder) + "\"\n") < 0)
        qFatal("cannot set the documents folder");
}

void storeLanguage(std::optional<int> flag) {
    if (flag)
        writeIniInt(QStringLiteral("lang.ini"), QStringLiteral("language"),
                    QStringLiteral("selected"), *flag);
    else
        QFile::remove(settingsFilePath(QStringLiteral("lang.ini")));
}

std::optional<int> storedLanguage() {
    // A stored value equal to this marker also reads as no language stored.
    const int missing = -12345;
    const int value = readIniInt(QStringLiteral("lang.ini"), QStringLiteral("language"),
                                 QStringLiteral("selected"), missing);
    if (value == missing) return std::nullopt;
    return value;
}

void pickWithKeys(QWidget* widget, int from, int to) {
    auto* combo = qobject_cast<QComboBox*>(widget);
    if (!combo) qFatal("not a combo box");
    combo->setFocus();
    // Open the list, walk to the entry and take it: one pick, as with the mouse.
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = combo->view();
    if (!QTest::qWaitForWindowExposed(list->window())) qWarning("list not shown");
    // Only one of the two loops runs: going from entry 2 to entry 5 presses Down three times, and
    // from 5 to 2 presses Up three times.
    for (int i = from; i < to; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    for (int i = from; i > to; --i)
        QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
}

void answerNextFileDialog(int filter, const QString& name) {
    auto* poll = new QTimer;
    // The poll fires every 10 ms and does nothing until a visible file dialog is the active modal
    // widget. It then schedules its own deletion, so it acts on one dialog only. A dialog without
    // the named combo box or edit is left for the 10 s timer.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, filter, name] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll->deleteLater();
        auto* types = box->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* nameEdit = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!types || !nameEdit) return;
        QTest::keyClick(types, Qt::Key_Home);
        // A `filter` of 2 gives Home followed by two Down presses, which selects the third file
        // type.
        for (int i = 0; i < filter; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        // Ctrl+A selects the proposed name, so the typed name replaces it.
        QTest::keyClick(nameEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(nameEdit, name);
        QTest::keyClick(nameEdit, Qt::Key_Return);
    });
    poll->start(10);
    // Whatever is still open then (the dialog, a box of its own) is closed unanswered.
    QTimer::singleShot(10000, [poll = QPointer<QTimer>(poll)] {
        delete poll;
        while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}

void clickMenuItem(QMenu* menu, QAction* item) {
    menu->popup(QPoint(10, 10));
    if (!QTest::qWaitForWindowExposed(menu)) qWarning("menu not exposed");
    const QRect place = menu->actionGeometry(item);
    // The pointer moves onto the item before the click, as a real mouse does, so the item is
    // highlighted when the click lands.
    QTest::mouseMove(menu, place.center());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, place.center());
    menu->hide();
}

bool activate(Window& window) {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.form.get());
}

void clickCell(QTableView* grid, int c, int r) {
    const QModelIndex index = grid->model()->index(r - 1, c - 1);
    // A grid lays its rows out late: scroll once they are laid out, so the cell is in view.
    QCoreApplication::processEvents();
    grid->scrollTo(index);
    // An unreachable cell only produces a warning, and the click is still sent at its computed
    // centre.
    if (!grid->viewport()->rect().contains(grid->visualRect(index).center()))
        qWarning("cell %d, %d of %s is out of view", c, r, qPrintable(grid->objectName()));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

bool isEnabled(QObject* window, const char* control) {
    QObject* found = window->findChild<QObject*>(QLatin1String(control));
    // Actions are checked before widgets; a name that matches neither is fatal.
    if (auto* action = qobject_cast<QAction*>(found)) return action->isEnabled();
    if (auto* widget = qobject_cast<QWidget*>(found)) return widget->isEnabled();
    qFatal("no control %s", control);
    return false;
}

QString enabledStates(QObject* window, const QStringList& controls) {
    QStringList lines;
    // The controls {"A", "B"} with only A enabled give "A=1 B=0".
    for (const QString& name : controls)
        lines << name + QLatin1Char('=') +
                     (isEnabled(window, name.toLatin1().constData()) ? QLatin1Char('1')
                                                                     : QLatin1Char('0'));
    return lines.join(QLatin1Char(' '));
}

QStringList shownTexts(const ScriptedPrompts& prompts) {
    QStringList texts;
    for (const auto& box : prompts.shown)
        texts << box.text;
    return texts;
}

} // namespace okran::test
