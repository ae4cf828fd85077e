// SIGINT and SIGTERM: the window ends what it does as a failure would end it and quits with
// 128 + the signal, without a question. A transfer under way sees the signal at its wait (the
// link stops waiting and sends only the end command), fails as a silent adapter fails it, and
// the quit follows once it has returned. Unsaved data are not dropped: they go to a data file
// of their own in the user's data folder, and standard error says where.
#include "TForm1.h"

#include "DataFile.h"
#include "FileIo.h"
#include "Interruption.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace okran {

void TForm1::stopForSignal(int signal) {
    if (link_->CurrentOperation() == AdapterOperation::Transfer) {
        stopSignal_ = signal;
        return;
    }
    quitForSignal(signal);
}

void TForm1::quitForSignal(int signal) {
    stopSignal_ = 0;
    // As the window's close: the port goes, a reader mode with it.
    if (link_->ReaderModeRunning()) link_->StopReaderMode();
    link_->CloseAdapterPort();
    Timer1->stop();
    if (DataModified) {
        const QString kept = keepUnsavedModel();
        if (!kept.isEmpty()) DataModified = false;
    }
    std::fprintf(stderr, "okran_kx21: interrupted\n");
    quitting_ = true;
    close();
    QCoreApplication::exit(128 + signal);
}

QString TForm1::keepUnsavedModel() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString path = QDir(folder).filePath(
        QStringLiteral("unsaved-%1-%2.okr")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
            .arg(::getpid()));
    // The signal has been taken; the file writer must not give up for it.
    const int signal = interruptSignal();
    clearInterrupt();
    std::string error = "cannot make the folder";
    const bool made = !QDir(folder).exists();
    if (QDir().mkpath(folder)) {
        // The data hold the building's passwords and keys: a folder made here is the user's alone.
        if (made)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        error = writeFileReplacing(QFile::encodeName(path).toStdString(), encodeDataFile(model_));
    }
    requestInterrupt(signal);
    const QByteArray shown = QFile::encodeName(QDir::toNativeSeparators(path));
    if (!error.empty()) {
        std::fprintf(stderr, "okran_kx21: the unsaved data could not be kept in %s: %s\n",
                     shown.constData(), error.c_str());
        return QString();
    }
    std::fprintf(stderr, "okran_kx21: the unsaved data are kept in %s\n", shown.constData());
    return path;
}

} // namespace okran
