// Ctrl-C and SIGTERM sent to the real okran_kx21, offscreen on the emulated adapter: during a
// transfer it ends as a failed one ends (its message, the end command the only packet after
// the signal, the working file only where a failure keeps it) and quits with 128 + the
// signal; outside one it quits at once, keeping unsaved data in a file of their own. The merge
// window quits on them too.
#include "ChipFaultCases.h"
#include "PtyEmulator.h"

#include "AdapterProtocol.h"
#include "DataFile.h"
#include "FileIo.h"
#include "Layouts.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <thread>

using namespace okran;
using okran::testing::ChipCommand;
using okran::testing::ChipFault;
using okran::testing::FaultCase;

namespace {

using namespace std::chrono_literals;

constexpr KeyCode kChipKey = KeyCode::fromMemory(0x01, 0x02, 0x03);

ChipImage typeZeroChip() {
    ControllerModel model = programStartModel();
    resetModel(model, 0);
    model.keys[0] = kChipKey;
    return *saveImage(0, ChipKind::C24C16, model);
}

const FaultCase& interruptCase(ChipCommand command) {
    static const std::vector<FaultCase> cases = okran::testing::chipFaultCases();
    for (const FaultCase& c : cases)
        if (c.command == command && c.kind == ChipKind::C24C16 && c.fault == ChipFault::Interrupt)
            return c;
    qFatal("no interrupt case");
    return cases.front();
}

// True once process `pid` takes both SIGINT and SIGTERM itself (its handlers are in place).
bool catchesStopSignals(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:")) continue;
        const qulonglong caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
        const qulonglong wanted = (1ULL << (SIGINT - 1)) | (1ULL << (SIGTERM - 1));
        return (caught & wanted) == wanted;
    }
    return false;
}

// okran_kx21 in a scratch folder with its own settings and data folders, its messages on
// standard error, running `actions` once its window is up.
class Programmer {
public:
    // `environment` is the program's; `changes` are set over its own settings.
    Programmer(const emu::PtyEmulator& emulator, const QString& actions,
               const QList<QPair<QString, QString>>& changes = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("OKRAN_KX21_PORT"),
                           QString::fromStdString(emulator.portPath()));
        environment.insert(QStringLiteral("OKRAN_KX21_PROMPTS"), QStringLiteral("stderr"));
        environment.insert(QStringLiteral("OKRAN_KX21_RUN"), actions);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        for (const auto& [name, value] : changes)
            environment.insert(name, value);
        process.setProcessEnvironment(environment);
        // The writes go without the backup and the read-back, whose packets the fault cases do
        // not count.
        QDir(config.path()).mkpath(QStringLiteral("okran"));
        QFile settings(config.filePath(QStringLiteral("okran/okran_kx21.ini")));
        if (settings.open(QIODevice::WriteOnly)) settings.write("[writes]\nverify=0\nbackup=0\n");
        settings.close();
        process.setWorkingDirectory(work.path());
        process.start(QStringLiteral(OKRAN_KX21_PROGRAM), QStringList());
    }
    ~Programmer() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Waits (bounded) until standard error holds `text`.
    bool waitForError(const QByteArray& text) {
        const QDeadlineTimer deadline(20000);
        while (!errors().contains(text)) {
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning) return false;
            process.waitForReadyRead(100);
        }
        return true;
    }
    void signal(int number) { ::kill(static_cast<pid_t>(process.processId()), number); }
    // The exit status once it has ended (bounded); -1 when it did not end by itself.
    int finish() {
        if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        errors();
        return process.exitCode();
    }
    QString errors() {
        errors_ += QString::fromUtf8(process.readAllStandardError());
        return errors_;
    }

    QStringList workFiles() const {
        return QDir(work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The files kept under the data folder.
    QStringList keptFiles() const {
        return QDir(data.filePath(QStringLiteral("okran_kx21")))
            .entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir work, config, data;
    QProcess process;

private:
    QString errors_;
};

} // namespace

class SignalsTest : public QObject {
    Q_OBJECT
private slots:
    void duringATransfer_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl-C in a 24C16 read")
            << int(ChipCommand::Read) << QStringLiteral("READ24c16") << SIGINT;
        QTest::newRow("SIGTERM in a 24C16 write")
            << int(ChipCommand::Write) << QStringLiteral("ANew,Write24c16") << SIGTERM;
    }
    void duringATransfer() {
        QFETCH(int, command);
        QFETCH(QString, actions);
        QFETCH(int, signal);
        const FaultCase& fault = interruptCase(static_cast<ChipCommand>(command));
        emu::PtyEmulator emulator(emu::makeChip(ChipKind::C24C16, typeZeroChip()));
        QVERIFY(emulator.start());
        const okran::testing::FaultTrigger trigger = armFault(emulator, fault);

        Programmer programmer(emulator, actions);
        QVERIFY(emulator.waitForPackets(trigger.packets, 20s));
        programmer.signal(signal);

        const int status = programmer.finish();
        QVERIFY2(status == 128 + signal,
                 qPrintable(QStringLiteral("exit %1: %2").arg(status).arg(programmer.errors())));
        const QString errors = programmer.errors();
        QVERIFY2(errors.contains(QString::fromUtf8(fault.message)), qPrintable(errors));
        QVERIFY2(errors.contains(QStringLiteral("okran_kx21: interrupted")), qPrintable(errors));
        QCOMPARE(programmer.workFiles(),
                 fault.fileLeft ? QStringList{QString::fromLatin1(fault.fileLeft)} : QStringList());
        QVERIFY(programmer.keptFiles().isEmpty()); // the chip read or the new model is no edit
        // After the signal the adapter was told to end the transfer, and nothing else.
        QVERIFY(emulator.waitForPackets(trigger.packets + 1, 5s));
        const auto packets = emulator.packets();
        QCOMPARE(packets.size(), trigger.packets + 1);
        QCOMPARE(packets.back().code, static_cast<std::uint8_t>(AdapterCommand::EndTransfer));
    }

    void outsideATransfer_data() {
        QTest::addColumn<QString>("actions");
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("Ctrl-C with nothing unsaved") << QStringLiteral("ANew") << SIGINT << false;
        QTest::newRow("SIGTERM after a read") << QStringLiteral("READ24c16") << SIGTERM << true;
    }
    void outsideATransfer() {
        QFETCH(QString, actions);
        QFETCH(int, signal);
        QFETCH(bool, unsaved);
        emu::PtyEmulator emulator(emu::makeChip(ChipKind::C24C16, typeZeroChip()));
        QVERIFY(emulator.start());

        Programmer programmer(emulator, actions);
        QVERIFY(programmer.waitForError(
            QStringLiteral("okran_kx21: ran %1").arg(actions.section(',', -1)).toUtf8()));
        programmer.signal(signal);

        const int status = programmer.finish();
        QVERIFY2(status == 128 + signal,
                 qPrintable(QStringLiteral("exit %1: %2").arg(status).arg(programmer.errors())));
        QVERIFY(programmer.workFiles().isEmpty());
        const QStringList kept = programmer.keptFiles();
        if (!unsaved) {
            QCOMPARE(kept, QStringList());
            return;
        }
        // The chip's data were read and never saved: they are in a data file of their own, and
        // standard error says where.
        QCOMPARE(kept.size(), 1);
        const QString path = programmer.data.filePath(QStringLiteral("okran_kx21/") + kept.front());
        QVERIFY2(programmer.errors().contains(path), qPrintable(programmer.errors()));
        ControllerModel model = programStartModel();
        QVERIFY(loadDataFile(path.toStdString(), model));
        QCOMPARE(model.keys[0], kChipKey);
        QCOMPARE(QString::fromStdString(typeNameOf(model)), QStringLiteral("TA6_TB6_OKRAN-TC6"));
    }

    // The unsaved data of a stop signal go to the user's data folder as the backups find it,
    // and where that cannot take them, to a folder of their own only the user can enter.
    void unsavedDataFindAFolder_data() {
        QTest::addColumn<QString>("dataHome");  // XDG_DATA_HOME; "FILE": a file in its place
        QTest::addColumn<QString>("keptUnder"); // below the scratch folder
        QTest::newRow("relative XDG_DATA_HOME counts as unset") << "data"
                                                                << "home/.local/share/okran_kx21";
        QTest::newRow("a data folder that cannot be made") << "FILE"
                                                           << "tmp/okran_kx21-";
    }
    void unsavedDataFindAFolder() {
        QFETCH(QString, dataHome);
        QFETCH(QString, keptUnder);
        emu::PtyEmulator emulator(emu::makeChip(ChipKind::C24C16, typeZeroChip()));
        QVERIFY(emulator.start());
        QTemporaryDir scratch;
        QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("home")) &&
                QDir(scratch.path()).mkpath(QStringLiteral("tmp")));
        if (dataHome == QLatin1String("FILE")) {
            dataHome = scratch.filePath(QStringLiteral("file"));
            QFile file(dataHome);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        Programmer programmer(
            emulator, QStringLiteral("READ24c16"),
            {{QStringLiteral("XDG_DATA_HOME"), dataHome},
             {QStringLiteral("HOME"), scratch.filePath(QStringLiteral("home"))},
             {QStringLiteral("TMPDIR"), scratch.filePath(QStringLiteral("tmp"))}});
        QVERIFY(programmer.waitForError("okran_kx21: ran READ24c16"));
        programmer.signal(SIGTERM);
        QCOMPARE(programmer.finish(), 128 + SIGTERM);

        // Nothing in the folder the program was started in.
        QCOMPARE(QDir(programmer.work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        const QString errors = programmer.errors();
        const QString prefix = QStringLiteral("okran_kx21: the unsaved data are kept in ");
        const int at = errors.indexOf(prefix);
        QVERIFY2(at >= 0, qPrintable(errors));
        const QString path = errors.mid(at + prefix.size()).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(path.startsWith(scratch.filePath(keptUnder)), qPrintable(errors));
        const QFileInfo folder(QFileInfo(path).path());
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());
        ControllerModel model = programStartModel();
        QVERIFY(loadDataFile(path.toStdString(), model));
        QCOMPARE(model.keys[0], kChipKey);
    }

    void mergeWindowQuits() {
        QTemporaryDir config;
        QProcess merge;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        merge.setProcessEnvironment(environment);
        merge.start(QStringLiteral(OKRAN_COMBINE_PROGRAM), QStringList());
        QVERIFY(merge.waitForStarted(10000));
        const QDeadlineTimer deadline(20000);
        while (!catchesStopSignals(merge.processId())) {
            QVERIFY(!deadline.hasExpired() && merge.state() == QProcess::Running);
            std::this_thread::sleep_for(10ms);
        }
        ::kill(static_cast<pid_t>(merge.processId()), SIGTERM);
        QVERIFY(merge.waitForFinished(20000));
        QCOMPARE(merge.exitStatus(), QProcess::NormalExit);
        QCOMPARE(merge.exitCode(), 128 + SIGTERM);
        QVERIFY(merge.readAllStandardError().contains("okran_combine: interrupted"));
    }
};

QTEST_GUILESS_MAIN(SignalsTest)
#include "SignalsTest.moc"
