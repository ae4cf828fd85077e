// A stop signal in a window: the box that waits for the user is closed with the answer of a
// box closed unanswered, the window is told which signal came, and no further box waits.
#include "InterruptWatch.h"
#include "Interruption.h"
#include "Prompts.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>

class InterruptWatchTest : public QObject {
    Q_OBJECT
private slots:
    void signalClosesTheOpenBoxAndTellsTheWindow() {
        okran::clearInterrupt();
        okran::InterruptWatch watch;
        QSignalSpy told(&watch, &okran::InterruptWatch::interrupted);
        okran::DialogPrompts prompts;
        // Ctrl-C once the box is up.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!QApplication::activeModalWidget()) return;
            poll.stop();
            std::raise(SIGINT);
        });
        poll.start();

        const auto answer =
            prompts.ask(QStringLiteral("Message"), QStringLiteral("Save?"),
                        okran::Prompts::Icon::Question, okran::Prompts::Buttons::YesNoCancel);

        QCOMPARE(answer, okran::Prompts::Answer::Cancel);
        QTRY_COMPARE(told.count(), 1);
        QCOMPARE(told.first().first().toInt(), SIGINT);
        // From now on a box is not shown at all: it gets its answer at once.
        QCOMPARE(prompts.ask(QStringLiteral("Message"), QStringLiteral("Go on?"),
                             okran::Prompts::Icon::Question, okran::Prompts::Buttons::YesNo),
                 okran::Prompts::Answer::No);
        QVERIFY(prompts.openFile({}).cancelled());
        okran::clearInterrupt();
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InterruptWatchTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "InterruptWatchTest.moc"
