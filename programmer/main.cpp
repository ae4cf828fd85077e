// okran_kx21: the programmer window for OKRAN intercom memory chips on the KX21 adapter.
#include "StartOptions.h"
#include "StreamPrompts.h"
#include "TForm1.h"

#include <QApplication>
#include <QScreen>

#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("okran_kx21"));
    QApplication::setApplicationVersion(QStringLiteral(OKRAN_VERSION));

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

    if (const QScreen* screen = QApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    // okran_kx21 FILE: the desktop's "open with" and a double-click on a data file.
    const QStringList arguments = QApplication::arguments().mid(1);
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("--"))) continue;
        form.openFileAtStart(argument);
        break;
    }
    return QApplication::exec();
}
