// okran_combine: merges the key databases of two intercom controllers into one data file.
#include "InterruptWatch.h"
#include "MergeWindow.h"
#include "Prompts.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("okran_combine"));
    // Ctrl-C and SIGTERM close the window and quit with 128 + the signal. It holds nothing
    // unsaved: the blocks are files, and the result is written whole or not at all.
    okran::InterruptWatch interrupts;
    okran::DialogPrompts prompts;
    okran::combine::TForm1 window(prompts);
    prompts.setParent(&window);
    QObject::connect(&interrupts, &okran::InterruptWatch::interrupted, &window, [&](int signal) {
        std::fprintf(stderr, "okran_combine: interrupted\n");
        window.hide();
        QCoreApplication::exit(128 + signal);
    });
    window.show();
    return app.exec();
}
