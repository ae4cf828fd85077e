// okran_kx21 FILE: a file named on the command line opens as Open opens a chosen file.
#include "WindowFixture.h"

#include "ControllerPage.h"
#include "DataFile.h"
#include "FileIo.h"
#include "Layouts.h"

#include <QComboBox>
#include <QFile>
#include <QStackedWidget>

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
        QVERIFY(window->windowTitle().endsWith(path));
        QVERIFY(!window->DataModified);
        QVERIFY(window.prompts.shown.isEmpty());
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
