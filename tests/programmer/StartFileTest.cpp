// okran_kx21 FILE: a file named on the command line opens as Open opens a chosen file.
#include "WindowFixture.h"

#include "ControllerPage.h"
#include "DataFile.h"
#include "FileIo.h"
#include "Layouts.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <filesystem>
#include <iterator>

namespace okran {
namespace {

using namespace okran::test;

class StartFileTest : public QObject {
    Q_OBJECT
private slots:
    void opensTheNamedFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");  // the type the file holds
        QTest::addColumn<int>("sheet"); // the page shown
        QTest::addColumn<bool>("raw");  // kept as a raw image for Save
        QTest::newRow("data file of a ZEB-64") << "site.okr" << 3 << 3 << false;
        QTest::newRow("data file without the suffix") << "site" << 7 << 8 << false;
        QTest::newRow("raw image of the selected type 0") << "chip.BIN" << 0 << 1 << true;
    }
    void opensTheNamedFile() {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(int, sheet);
        QFETCH(bool, raw);
        Window window;
        ControllerModel model = programStartModel();
        resetModel(model, type);
        model.keys[0] = KeyCode::fromMemory(0x01, 0x02, 0x03);
        const QString path = window.images.filePath(name);
        std::vector<std::uint8_t> bytes;
        if (raw) {
            auto image = saveImage(static_cast<ControllerType>(type), ChipKind::C24C16, model);
            QVERIFY(image.has_value());
            bytes = *image;
        } else {
            bytes = encodeDataFile(model);
        }
        QVERIFY(writeFileReplacing(QFile::encodeName(path).toStdString(), bytes).empty());

        QVERIFY(window->openFileAtStart(path));
        QCOMPARE(window->CBox2->currentIndex(), type);
        QCOMPARE(window->PageControl1->currentWidget(), static_cast<QWidget*>(window->page(sheet)));
        QCOMPARE(window->model().keys[0], model.keys[0]);
        QVERIFY(window->HasFileName);
        QCOMPARE(window->CurrentFileName, path);
        QCOMPARE(window->CurrentFileFormat == FileFormat::RawImage, raw);
        QVERIFY(window->windowTitle().startsWith(name + QStringLiteral("[*] — ")));
        QVERIFY(!window->DataModified);
        QVERIFY(window.prompts.shown.isEmpty());
    }

    // A name in another code page (cp1251 from a Windows share) reaches the program as bytes
    // that are no UTF-8: it opens, and Save writes back to it.
    void nameThatIsNoUtf8OpensAndSavesBackToItself() {
        const QByteArray name("\xcf\xf0\xe8\xec\xe5\xf0.okr"); // "Пример.okr" in cp1251
        QTemporaryDir work, config, data, noDevices;
        ControllerModel model = programStartModel();
        resetModel(model, 3);
        model.keys[1199] = KeyCode::fromMemory(0x01, 0x02, 0x03);
        // Opened, the name is taken as the type list spells it; Save writes it so.
        setTypeName(model, "zeb-64");
        const std::filesystem::path file =
            std::filesystem::path(QFile::encodeName(work.path()).toStdString()) /
            name.toStdString();
        QVERIFY(writeFileReplacing(file.string(), encodeDataFile(model)).empty());

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("OKRAN_KX21_TTY_DIR"), noDevices.path());
        environment.insert(QStringLiteral("OKRAN_KX21_PROMPTS"), QStringLiteral("stderr"));
        environment.insert(QStringLiteral("OKRAN_KX21_RUN"), QStringLiteral("ASave"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        environment.remove(QStringLiteral("OKRAN_KX21_PORT"));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(work.path());
        // QProcess passes arguments as UTF-8; the shell passes the bytes on as they are.
        program.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec \"$0\" --offline \"$(printf '\\317\\360\\350\\354"
                                      "\\345\\360.okr')\""),
                       QStringLiteral(OKRAN_KX21_PROGRAM)});
        QByteArray errors;
        const QDeadlineTimer deadline(20000);
        while (!errors.contains("okran_kx21: ran ASave") && !errors.contains("cannot run")) {
            QVERIFY2(!deadline.hasExpired() && program.state() != QProcess::NotRunning,
                     errors.constData());
            program.waitForReadyRead(100);
            errors += program.readAllStandardError();
        }
        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        errors += program.readAllStandardError();

        QVERIFY2(errors.contains("ran ASave") && !errors.contains("Error") &&
                     !errors.contains("cannot"),
                 errors.constData());
        // No other file beside it (Qt's listing would not show its name).
        const auto entries = std::filesystem::directory_iterator(file.parent_path());
        QCOMPARE(std::distance(begin(entries), end(entries)), 1);
        ControllerModel saved = programStartModel();
        QVERIFY(loadDataFile(file.string(), saved));
        QCOMPARE(typeNameOf(saved), std::string("ZEB-64"));
        QCOMPARE(saved.keys[1199], model.keys[1199]);
        std::filesystem::remove(file); // a name QTemporaryDir could not remove
    }

    void missingFileIsReportedAndTheWindowStaysEmpty() {
        Window window;
        const ControllerModel before = window->model();
        QVERIFY(!window->openFileAtStart(window.images.filePath("gone.okr")));
        QCOMPARE(window.prompts.shown.size(), 1);
        QVERIFY(!window->HasFileName);
        QVERIFY(!window->PageControl1->isVisible());
        QVERIFY(window->model() == before);
    }
};

} // namespace
} // namespace okran

OKRAN_WINDOW_TEST_MAIN(okran::StartFileTest)
#include "StartFileTest.moc"
