#include "InterruptWatch.h"

#include "Interruption.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace okran {

InterruptWatch::InterruptWatch(QObject* parent) : QObject(parent) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) == 0) {
        notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &InterruptWatch::wake);
        setInterruptWakeFd(pipe_[1]);
    }
    // Without the pipe the signal is still noted: a transfer ends at its next wait.
    installInterruptHandlers();
}

InterruptWatch::~InterruptWatch() {
    setInterruptWakeFd(-1);
    for (int fd : pipe_)
        if (fd >= 0) ::close(fd);
}

void InterruptWatch::wake() {
    char bytes[16];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    const int signal = interruptSignal();
    if (signal == 0) return;
    // A box or file dialog waiting for the user gets the answer of one closed unanswered.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    emit interrupted(signal);
}

} // namespace okran
