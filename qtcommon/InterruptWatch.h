#pragma once
// SIGINT and SIGTERM for a window: the handlers note the signal (Interruption.h), so a running
// adapter wait ends as one that got no reply and a file write is abandoned with the old file
// whole, and wake the event loop through a pipe; the watch then closes any modal dialog and
// tells the window, which ends what it does and quits with 128 + the signal.

#include <QObject>

class QSocketNotifier;

namespace okran {

class InterruptWatch : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; a second signal ends the program at once.
    explicit InterruptWatch(QObject* parent = nullptr);
    ~InterruptWatch() override;

signals:
    void interrupted(int signal);

private:
    void wake();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace okran
