// okran_kx21: the programmer window for OKRAN intercom memory chips on the KX21 adapter.
#include "InterruptWatch.h"
#include "LocalFileNames.h"
#include "StartOptions.h"
#include "StreamPrompts.h"
#include "TForm1.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// "keys:<Left>1234<Ret>" of OKRAN_KX21_RUN: the characters, and the keys named in <>, pressed
// and released on the window's focused control, as typed there.
void typeKeys(okran::TForm1& form, const QString& script) {
    static const QHash<QString, int> named{
        {QStringLiteral("Left"), Qt::Key_Left},  {QStringLiteral("Right"), Qt::Key_Right},
        {QStringLiteral("Up"), Qt::Key_Up},      {QStringLiteral("Down"), Qt::Key_Down},
        {QStringLiteral("Home"), Qt::Key_Home},  {QStringLiteral("End"), Qt::Key_End},
        {QStringLiteral("Ret"), Qt::Key_Return}, {QStringLiteral("Tab"), Qt::Key_Tab},
        {QStringLiteral("Del"), Qt::Key_Delete}, {QStringLiteral("Back"), Qt::Key_Backspace},
    };
    for (int i = 0; i < script.size(); ++i) {
        int key = 0;
        QString text;
        if (script.at(i) == QLatin1Char('<') && script.indexOf(QLatin1Char('>'), i) > i) {
            const int end = script.indexOf(QLatin1Char('>'), i);
            key = named.value(script.mid(i + 1, end - i - 1));
            i = end;
        } else {
            text = script.at(i);
            key = text.toUpper().at(0).unicode(); // digits and Latin letters are their own keys
        }
        QWidget* target = form.focusWidget() ? form.focusWidget() : &form;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &release);
    }
}

// OKRAN_KX21_RUN=ANew,Write24c16: actions (by object name) run once the window is up, for
// scripted runs, tool buttons of their own (by object name) clicked and keys typed
// ("keys:..."); standard error tells when each has returned.
void runActionsAtStart(okran::TForm1& form) {
    const QString names = qEnvironmentVariable("OKRAN_KX21_RUN");
    if (names.isEmpty()) return;
    QTimer::singleShot(0, &form, [&form, names] {
        for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QByteArray shown = name.toUtf8();
            if (name.startsWith(QStringLiteral("keys:"))) {
                typeKeys(form, name.mid(5));
                std::fprintf(stderr, "okran_kx21: ran %s\n", shown.constData());
                continue;
            }
            auto* action = form.findChild<QAction*>(name);
            // A tool button of its own (the reader buttons) is clicked.
            auto* button = action ? nullptr : form.findChild<QAbstractButton*>(name);
            if (button && button->isEnabled()) {
                button->click();
                std::fprintf(stderr, "okran_kx21: ran %s\n", shown.constData());
                continue;
            }
            if (!action || !action->isEnabled()) {
                std::fprintf(stderr, "okran_kx21: cannot run %s\n", shown.constData());
                continue;
            }
            action->trigger();
            std::fprintf(stderr, "okran_kx21: ran %s\n", shown.constData());
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("okran_kx21"));
    QApplication::setApplicationVersion(QStringLiteral(OKRAN_VERSION));
    // From here Ctrl-C and SIGTERM end a transfer as a failure and then quit (StopOnSignal.cpp).
    okran::InterruptWatch interrupts;

    // OKRAN_KX21_PROMPTS=stderr: messages on standard error, for runs nobody can answer.
    const char* promptsChoice = std::getenv("OKRAN_KX21_PROMPTS");
    auto dialogs = std::make_unique<okran::DialogPrompts>();
    okran::StreamPrompts stream;
    okran::Prompts& prompts = promptsChoice && std::strcmp(promptsChoice, "stderr") == 0
                                  ? static_cast<okran::Prompts&>(stream)
                                  : static_cast<okran::Prompts&>(*dialogs);

    okran::TForm1 form(prompts, okran::FindAdapterPort(okran::programDiscoverySources()),
                       okran::startOptionsFrom(QApplication::arguments()));
    if (!form.started()) return -1; // no adapter: the window never shows
    dialogs->setParent(&form);
    QObject::connect(&interrupts, &okran::InterruptWatch::interrupted, &form,
                     &okran::TForm1::stopForSignal);

    form.show();
    // What an earlier run kept unsaved when it was stopped, before any file of this start.
    form.offerUnsavedWork();
    // okran_kx21 FILE: the desktop's "open with" and a double-click on a data file. The name is
    // taken as the bytes the system gave (QApplication has taken its own options out of argv),
    // so one that is no UTF-8 still names the file.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--", 2) == 0) continue;
        form.openFileAtStart(okran::fileNameFromLocal(QByteArray(argv[i])));
        break;
    }
    runActionsAtStart(form);
    return QApplication::exec();
}
