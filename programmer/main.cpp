// okran_kx21: the programmer window for OKRAN intercom memory chips on the KX21 adapter.
#include "InterruptWatch.h"
#include "LocalFileNames.h"
#include "StartOptions.h"
#include "StreamPrompts.h"
#include "TForm1.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// OKRAN_KX21_RUN=ANew,Write24c16: actions (by object name) run once the window is up, for
// scripted runs; standard error tells when each has returned.
void runActionsAtStart(okran::TForm1& form) {
    const QString names = qEnvironmentVariable("OKRAN_KX21_RUN");
    if (names.isEmpty()) return;
    QTimer::singleShot(0, &form, [&form, names] {
        for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QByteArray shown = name.toUtf8();
            auto* action = form.findChild<QAction*>(name);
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
