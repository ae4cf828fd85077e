// The desktop starts okran_kx21 by the Exec line of its menu entry: from the menu, and with a
// data file for a double-click on it. With no adapter plugged in, the window opens all the same
// (as --offline opens it) and opens the file.
#include "WindowFixture.h"

#include "DataFile.h"
#include "FileIo.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace okran {
namespace {

// The arguments of the entry's Exec line after the program's name, with the file of a
// double-click for %f (none from the menu). Empty when the line is missing or starts another
// program.
QStringList execArguments(const QString& file) {
    QFile entry(QStringLiteral(OKRAN_DESKTOP_ENTRY));
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("Exec="))) continue;
        QStringList words = line.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words.takeFirst() != QStringLiteral("okran_kx21")) return {};
        QStringList arguments;
        for (const QString& word : words) {
            if (word == QStringLiteral("%f")) {
                if (!file.isEmpty()) arguments << file;
            } else {
                arguments << word;
            }
        }
        return arguments;
    }
    return {};
}

class DesktopEntryTest : public QObject {
    Q_OBJECT

private slots:
    // The window comes up and runs `action` (enabled only once the file, if any, is open); no
    // message is shown, and the program runs until it is told to stop.
    void startsWithoutAdapter_data() {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("action");
        QTest::newRow("from the menu") << false << QStringLiteral("ANew");
        QTest::newRow("a double-click on a data file") << true << QStringLiteral("ASave");
    }
    void startsWithoutAdapter() {
        QFETCH(bool, withFile);
        QFETCH(QString, action);
        QTemporaryDir work;
        QTemporaryDir noDevices;
        const QString file = withFile ? work.filePath(QStringLiteral("Lenina 5.okr")) : QString();
        if (withFile) {
            ControllerModel model = test::newModel(3);
            setTypeName(model, typeListText(3));
            QVERIFY(writeFileReplacing(QFile::encodeName(file).toStdString(), encodeDataFile(model))
                        .empty());
        }
        const QStringList arguments = execArguments(file);
        QVERIFY(arguments.contains(QStringLiteral("--offline")));

        QProcess program;
        qputenv("OKRAN_KX21_RUN", action.toUtf8());
        test::startProgram(program, noDevices.path(), arguments);
        qunsetenv("OKRAN_KX21_RUN");
        QByteArray errors;
        const QByteArray ran = "okran_kx21: ran " + action.toUtf8();
        const QDeadlineTimer deadline(20000);
        while (!errors.contains(ran) && !errors.contains("cannot run")) {
            QVERIFY2(!deadline.hasExpired() && program.state() != QProcess::NotRunning,
                     errors.constData());
            program.waitForReadyRead(100);
            errors += program.readAllStandardError();
        }
        QVERIFY2(!program.waitForFinished(500), "the program ended");
        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        errors += program.readAllStandardError();
        QVERIFY2(errors.contains(ran) && !errors.contains("cannot run") &&
                     !errors.contains("Error") && !errors.contains("programmer"),
                 errors.constData());
    }
};

} // namespace
} // namespace okran

OKRAN_WINDOW_TEST_MAIN(okran::DesktopEntryTest)
#include "DesktopEntryTest.moc"
