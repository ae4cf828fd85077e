// The unsaved work a stop signal kept, offered back at the next start: the real okran_kx21
// typed into and stopped with SIGTERM, then a window started on the same data folder and
// its question answered by script; and, on kept files made here, what each answer and each
// later command does with the kept file.
#include "WindowFixture.h"

#include "DataFile.h"
#include "DigitCoding.h"
#include "FileIo.h"
#include "UnsavedWork.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <csignal>

using namespace okran;
using namespace okran::test;

namespace {

QString keptFolder() {
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/okran_kx21");
}

QStringList keptFiles() {
    return QDir(keptFolder()).entryList(QDir::Files | QDir::System, QDir::Name);
}

const QString kKeptName = QStringLiteral("unsaved-20261214-035614-4242.okr");
constexpr KeyCode kKeptKey = KeyCode::fromMemory(0x11, 0x22, 0x33);

// A TA6 model with one key, kept as the signal keeps it.
ControllerModel keptModel() {
    ControllerModel model = newModel(0);
    model.keys[3] = kKeptKey;
    return model;
}

void keep(const QString& name, const std::vector<std::uint8_t>& bytes) {
    QDir().mkpath(keptFolder());
    QVERIFY(
        writeFileReplacing((keptFolder() + QLatin1Char('/') + name).toStdString(), bytes).empty());
}

// The window's start, as main() runs it: the window up, then the offer.
void start(Window& w) {
    w->offerUnsavedWork();
}

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QDir(keptFolder()).removeRecursively();
        storeLanguage(std::nullopt);
    }

    // Typed into the real program, which SIGTERM stops: the next start offers it, and Open
    // shows what was typed, modified and in no file, until Save As puts it in one.
    void typedThenStoppedThenOpened() {
        QTemporaryDir ports;
        emu::PtyEmulator emulator;
        std::string error;
        QVERIFY2(emulator.start(&error), error.c_str());
        QVERIFY(emulator.setLinkPath(ports.filePath(QStringLiteral("ttyUSB0")).toStdString()));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Type TA6 is selected at start; the key table takes the focus on its first key cell
        // (the first apartment's first key), which takes a key once a reader button is down.
        environment.insert(QStringLiteral("OKRAN_KX21_RUN"),
                           QStringLiteral("ANew,ToolButton5,keys:123456"));
        program.setProcessEnvironment(environment);
        startProgram(program, ports.path());
        QByteArray errors;
        const QDeadlineTimer deadline(20000);
        while (!errors.contains("okran_kx21: ran keys:")) {
            QVERIFY2(!deadline.hasExpired() && program.state() != QProcess::NotRunning,
                     errors.constData());
            program.waitForReadyRead(100);
            errors += program.readAllStandardError();
        }
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        errors += program.readAllStandardError();
        QCOMPARE(program.exitCode(), 128 + SIGTERM);
        const QStringList kept = keptFiles();
        QVERIFY2(kept.size() == 1, errors.constData());

        Window w;
        w.prompts.choices.enqueue(int(UnsavedWorkChoice::Open));
        start(w);
        QCOMPARE(w.prompts.shown.size(), 1);
        const QString savedAt = QString::fromStdString(*unsavedFileTime(kept[0].toStdString()));
        QCOMPARE(w.prompts.shown[0].text,
                 QStringLiteral("Recover unsaved work from %1 (TA6_TB6_OKRAN-TC6, 1 key)?")
                     .arg(savedAt));
        QCOMPARE(w.prompts.shown[0].choices,
                 (QStringList{QStringLiteral("Open"), QStringLiteral("Delete"),
                              QStringLiteral("Keep for later")}));
        QCOMPARE(QString::fromStdString(formatKeyText(w->model().keys[0])),
                 QStringLiteral("12 34 56"));
        ControllerModel typed = newModel(0);
        typed.keys[0] = w->model().keys[0];
        QVERIFY(w->model() == typed); // and nothing else changed
        QVERIFY(w->DataModified);
        QVERIFY(!w->HasFileName);
        QVERIFY(!w->PageControl1->isHidden());
        QCOMPARE(keptFiles(), kept); // not yet in a file of the user's

        QTemporaryDir documents;
        const QString saved = documents.filePath(QStringLiteral("house.okr"));
        w.prompts.files.enqueue({saved, QStringLiteral("data file(*.okr)")});
        w->ASave->trigger(); // no file: Save asks for a name
        QCOMPARE(w.prompts.dialogs.size(), 1);
        ControllerModel written = programStartModel();
        QVERIFY(loadDataFile(saved.toStdString(), written));
        QVERIFY(written == typed);
        QCOMPARE(keptFiles(), QStringList());
    }

    // What each answer, and each command after Open, does with the kept file.
    void answersAndAfterwards_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("then"); // after the answer: a command and its answers
        QTest::addColumn<bool>("shown");   // the kept model is the window's now
        QTest::addColumn<bool>("keptStays");
        QTest::newRow("Keep for later") << int(UnsavedWorkChoice::Keep) << "" << false << true;
        QTest::newRow("Delete") << int(UnsavedWorkChoice::Delete) << "" << false << false;
        QTest::newRow("Open") << int(UnsavedWorkChoice::Open) << "" << true << true;
        QTest::newRow("Open, Save As cancelled")
            << int(UnsavedWorkChoice::Open) << "save-cancel" << true << true;
        QTest::newRow("Open, Save As into a folder that is gone")
            << int(UnsavedWorkChoice::Open) << "save-fails" << true << true;
        QTest::newRow("Open, Save As") << int(UnsavedWorkChoice::Open) << "save" << true << false;
        QTest::newRow("Open, New, save? Cancel")
            << int(UnsavedWorkChoice::Open) << "new-cancel" << true << true;
        QTest::newRow("Open, New, save? No: given up")
            << int(UnsavedWorkChoice::Open) << "new-no" << false << false;
    }
    void answersAndAfterwards() {
        QFETCH(int, choice);
        QFETCH(QString, then);
        QFETCH(bool, shown);
        QFETCH(bool, keptStays);
        keep(kKeptName, encodeDataFile(keptModel()));
        Window w;
        const ControllerModel before = w->model();
        w.prompts.choices.enqueue(choice);
        start(w);
        QCOMPARE(w.prompts.shown.size(), 1);
        QCOMPARE(w.prompts.shown[0].text,
                 QStringLiteral(
                     "Recover unsaved work from 2026-12-14 03:56 (TA6_TB6_OKRAN-TC6, 1 key)?"));

        QTemporaryDir documents;
        const QString saved = documents.filePath(QStringLiteral("house.okr"));
        if (then == QLatin1String("save") || then == QLatin1String("save-fails"))
            w.prompts.files.enqueue(
                {then == QLatin1String("save") ? saved : documents.filePath("gone/house.okr"),
                 QStringLiteral("data file(*.okr)")});
        if (then.startsWith(QLatin1String("save"))) w->ASaveAs->trigger();
        if (then.startsWith(QLatin1String("new"))) {
            w.prompts.answers.enqueue(then == QLatin1String("new-no") ? Prompts::Answer::No
                                                                      : Prompts::Answer::Cancel);
            w->ANew->trigger();
        }

        QCOMPARE(w->model() == keptModel(), shown);
        if (!shown && then.isEmpty()) QVERIFY(w->model() == before);
        QCOMPARE(w->DataModified, shown && then != QLatin1String("save"));
        QCOMPARE(keptFiles(), keptStays ? QStringList{kKeptName} : QStringList());
        if (then == QLatin1String("save")) {
            ControllerModel written = programStartModel();
            QVERIFY(loadDataFile(saved.toStdString(), written));
            QVERIFY(written == keptModel());
        }
    }

    // Several kept models: newest first; once one is open, the others wait for the next start.
    void newestFirstOneOpened() {
        keep(QStringLiteral("unsaved-20261201-090000-10.okr"), encodeDataFile(keptModel()));
        keep(QStringLiteral("unsaved-20261213-180500-11.okr"), encodeDataFile(newModel(3)));
        keep(QStringLiteral("unsaved-20261210-120000-12.okr"), encodeDataFile(newModel(1)));
        Window w;
        w.prompts.choices << int(UnsavedWorkChoice::Delete) << int(UnsavedWorkChoice::Open);
        start(w);
        QCOMPARE(w.prompts.shown.size(), 2);
        QVERIFY(w.prompts.shown[0].text.contains(QStringLiteral("2026-12-13 18:05")));
        QVERIFY(w.prompts.shown[1].text.contains(QStringLiteral("2026-12-10 12:00")));
        QVERIFY(w->model() == newModel(1));
        QCOMPARE(w->selectedType(), 1);
        QCOMPARE(keptFiles(), (QStringList{QStringLiteral("unsaved-20261201-090000-10.okr"),
                                           QStringLiteral("unsaved-20261210-120000-12.okr")}));
    }

    // Only the window's own kept files are offered, and none of the others is touched.
    void othersAreNotOffered_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // "short", "link", "folder", "garbage"
        QTest::newRow("another name") << "unsaved-today.okr"
                                      << "";
        QTest::newRow("another suffix") << "unsaved-20261214-035614-4242.bin"
                                        << "";
        QTest::newRow("a short file") << kKeptName << "short";
        QTest::newRow("a link to a kept file") << kKeptName << "link";
        QTest::newRow("a folder") << kKeptName << "folder";
    }
    void othersAreNotOffered() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QTemporaryDir elsewhere;
        const QString path = keptFolder() + QLatin1Char('/') + name;
        if (kind == QLatin1String("short")) {
            keep(name, std::vector<std::uint8_t>(100, 0x20));
        } else if (kind == QLatin1String("link")) {
            const QString target = elsewhere.filePath(kKeptName);
            QVERIFY(writeFileReplacing(target.toStdString(), encodeDataFile(keptModel())).empty());
            QDir().mkpath(keptFolder());
            QVERIFY(QFile::link(target, path));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            keep(name, encodeDataFile(keptModel()));
        }
        Window w;
        w.prompts.choices.enqueue(int(UnsavedWorkChoice::Delete));
        start(w);
        QCOMPARE(w.prompts.shown.size(), 0);
        QVERIFY(QFileInfo::exists(path) || QFileInfo(path).isSymLink());
    }

    // The question in Russian, with its buttons, when the window speaks Russian.
    void askedInRussian() {
        keep(kKeptName, encodeDataFile(keptModel()));
        storeLanguage(0);
        Window w;
        start(w);
        QCOMPARE(w.prompts.shown.size(), 1);
        QCOMPARE(w.prompts.shown[0].caption, QStringLiteral("Несохранённые данные"));
        QCOMPARE(w.prompts.shown[0].text,
                 QStringLiteral("Восстановить несохранённые данные от 2026-12-14 03:56 "
                                "(TA6_TB6_OKRAN-TC6, ключей: 1)?"));
        QCOMPARE(w.prompts.shown[0].choices,
                 (QStringList{QStringLiteral("Открыть"), QStringLiteral("Удалить"),
                              QStringLiteral("Оставить на потом")}));
        // Closed unanswered: kept for later.
        QCOMPARE(keptFiles(), QStringList{kKeptName});
    }
};

OKRAN_WINDOW_TEST_MAIN(RecoveryTest)
#include "RecoveryTest.moc"
