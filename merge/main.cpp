// okran_combine: merges the key databases of two intercom controllers into one data file.
#include "MergeWindow.h"
#include "Prompts.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("okran_combine"));
    okran::DialogPrompts prompts;
    okran::combine::TForm1 window(prompts);
    prompts.setParent(&window);
    window.show();
    return app.exec();
}
