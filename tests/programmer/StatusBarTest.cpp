// The window's status bar as a user reads it: the fields on the right (type, where the data came
// from, keys and codes, file) and the message of the last read, write, New, Open or Save, in
// both languages, against the emulated adapter and real files.
#include "WindowFixture.h"

#include "ImageDecoding.h"
#include "StringGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>

using namespace okran;
using namespace okran::test;

namespace {

constexpr KeyCode kKeyA = KeyCode::fromMemory(0x01, 0x02, 0x03);
constexpr KeyCode kKeyB = KeyCode::fromMemory(0x9A, 0xBC, 0xDE);

// A type-0 controller with two keys and one individual code.
ControllerModel twoKeys() {
    ControllerModel model = newModel(0);
    model.keys[0] = kKeyA;
    model.keys[599] = kKeyB;
    model.individualCodes[3] = 0x1234;
    return model;
}

// The fields right of the message that show, "type | origin | counts | file" for readable
// failures.
QString fields(Window& w) {
    QStringList texts;
    for (const char* name : {"StatusType", "StatusOrigin", "StatusCounts", "StatusFile"}) {
        const auto* label = w->StatusBar1->findChild<QLabel*>(QLatin1String(name));
        if (label && label->isVisibleTo(w.form.get())) texts << label->text();
    }
    return texts.join(QStringLiteral(" | "));
}

QString message(Window& w) {
    return w->StatusText->text();
}

QString typeText(ControllerType type) {
    return QString::fromUtf8(typeListText(type));
}

} // namespace

class StatusBarTest : public QObject {
    Q_OBJECT
private slots:
    // A message longer than the window (a backup's path) is cut, with the whole of it as the
    // tooltip; the window keeps its width.
    void aLongMessageDoesNotWidenTheWindow() {
        Window w;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        const int width = w->width();
        const int minimum = w->minimumSizeHint().width();
        const QString message = QStringLiteral("Written and verified. Backup kept: ") +
                                QString(400, QLatin1Char('x')) + QStringLiteral(".bin");
        w->showStatus(message);
        QCoreApplication::processEvents();
        QCOMPARE(w->minimumSizeHint().width(), minimum);
        QCOMPARE(w->width(), width);
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("StatusText"))->toolTip(), message);
    }

    // A long file name is cut in its middle instead of setting the window's smallest width; the
    // tooltip holds the whole of it.
    void aLongFileNameDoesNotWidenTheWindow() {
        Window w;
        const QString name = QString(300, QLatin1Char('n')) + QStringLiteral(".okr");
        w->HasFileName = true;
        w->CurrentFileName = QStringLiteral("/home/user/") + name;
        w->showStatusFields();
        QCoreApplication::processEvents();
        QVERIFY(w->minimumSizeHint().width() <= w->minimumSize().width());
        const auto* file = w->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusFile"));
        QVERIFY(file->text().contains(QChar(0x2026)));
        QVERIFY(file->text().endsWith(QStringLiteral(".okr")));
        QCOMPARE(file->toolTip(), name);
    }

    // A control's hint shown while the pointer rests on it ends in an ellipsis within the
    // message area, not cut in the middle of a word under the type and count fields.
    void aLongHintEndsInAnEllipsis() {
        Window w;
        QCoreApplication::processEvents();
        const QString hint = QString(40, QChar(0x0416)) + QStringLiteral(" ") + QString(300, 'h');
        // While the bar shows a message its message label is hidden, and its size may be stale
        // or never set (as under a real X server): the cut must follow the bar's geometry.
        w->StatusText->resize(2 * w->StatusBar1->width(), w->StatusText->height());
        QStatusTipEvent tip(hint);
        QCoreApplication::sendEvent(&*w, &tip);
        const QString shown = w->StatusBar1->currentMessage();
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(hint.startsWith(shown.chopped(1)));
        // The bar draws its message from 6 pixels in; it must end before the fields beside it,
        // also once the window is narrowed while the hint shows.
        const auto fitsBesideTheFields = [&w] {
            int fieldsStart = w->StatusBar1->width();
            for (QWidget* field :
                 w->StatusBar1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (field != w->StatusText && field->isVisible())
                    fieldsStart = std::min(fieldsStart, field->geometry().left());
            const QString message = w->StatusBar1->currentMessage();
            return 6 + w->StatusBar1->fontMetrics().horizontalAdvance(message) <= fieldsStart;
        };
        QVERIFY(fitsBesideTheFields());
        w->resize(w->width() - 150, w->height());
        QCoreApplication::processEvents();
        QVERIFY(w->StatusBar1->currentMessage().endsWith(QChar(0x2026)));
        QVERIFY(fitsBesideTheFields());
        QStatusTipEvent none{QString()};
        QCoreApplication::sendEvent(&*w, &none);
        QCOMPARE(w->StatusBar1->currentMessage(), QString());
    }

    void read_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << 1 << "keys: 2, codes: 1"
                                 << "Read 24C16: 2048 bytes, 2 keys";
        QTest::newRow("Russian") << 0 << "ключей: 2, кодов: 1"
                                 << "Прочитано 24C16: 2048 байт, ключей: 2";
    }
    void read() {
        QFETCH(int, language);
        QFETCH(QString, fields);
        QFETCH(QString, message);
        storeLanguage(language);
        Window w(emu::makeChip(ChipKind::C24C16, *saveImage(0, ChipKind::C24C16, twoKeys())));
        pickType(w, 0);

        clickMenuItem(w->MCmd_Read, w->N24c162);

        QCOMPARE(::fields(w), typeText(0) + " | 24C16 | " + fields + " | " +
                                  (language == 0 ? "без файла" : "no file"));
        QCOMPARE(::message(w), message);
    }

    void failedRead() {
        storeLanguage(1);
        Window w(emu::makeChip(ChipKind::C24C16, *saveImage(0, ChipKind::C24C16, twoKeys())));
        pickType(w, 0);
        w.emulator.reset(); // the cable pulled before the read
        clickMenuItem(w->MCmd_Read, w->N24c162);
        QCOMPARE(::message(w), QStringLiteral("Reading failed"));
        QVERIFY(w->PageControl1->isHidden());
    }

    void write_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<QString>("message");
        QTest::newRow("verified, backup")
            << 1 << true << true << "Written and verified. Backup kept: ";
        QTest::newRow("not verified") << 1 << false << false << "Written";
        QTest::newRow("Russian, verified") << 0 << true << false << "Записано и проверено";
        QTest::newRow("Russian, not verified, backup")
            << 0 << false << true << "Записано. Резервная копия: ";
    }
    void write() {
        QFETCH(int, language);
        QFETCH(bool, verify);
        QFETCH(bool, backup);
        QFETCH(QString, message);
        storeLanguage(language);
        Window w(emu::blankChip(ChipKind::C24C16));
        showModelOf(w, 0, twoKeys());
        w->MCmd_Verify->setChecked(verify);
        w->MCmd_Backup->setChecked(backup);

        clickMenuItem(w->MCmd_Write, w->N24c163);

        const QStringList kept = QDir(w.backups.path()).entryList(QDir::Files);
        QCOMPARE(kept.size(), backup ? 1 : 0);
        QCOMPARE(::message(w), message + (backup ? kept[0] : QString()));
    }

    // The key lists of type 2 have no individual codes: the bar counts keys alone.
    void aPageWithoutCodesCountsKeysOnly() {
        storeLanguage(0);
        Window w;
        ControllerModel model = newModel(2);
        model.keys[0] = kKeyA;
        showModelOf(w, 2, model);
        QCOMPARE(::fields(w), typeText(2) + " | ключей: 1 | без файла");
    }

    // New, a key typed, Save As, Open and a language switch, each as the bar shows it.
    void filesAndEdits() {
        storeLanguage(1);
        Window w;
        pickType(w, 0);
        w->ANew->trigger();
        QCOMPARE(::fields(w), typeText(0) + " | new | keys: 0, codes: 0 | no file");
        QCOMPARE(::message(w), "New data: " + typeText(0));

        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        auto* grid = w->PageControl1->findChild<StringGrid*>(QStringLiteral("SGrid1"));
        QVERIFY(grid);
        w->ToolButton5->setChecked(true); // a typed key is taken in the Touch Memory order
        const QModelIndex cell = grid->model()->index(0, 1); // apartment 1, key 1
        QCoreApplication::processEvents();
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QTest::keyClicks(grid, QStringLiteral("A1B2C3"));
        QTRY_COMPARE_WITH_TIMEOUT(::fields(w), typeText(0) + " | new | keys: 1, codes: 0 | no file",
                                  3000);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("house 7.okr"));
        w.prompts.files << Prompts::FileChoice{path, QString()};
        w->ASaveAs->trigger();
        QCOMPARE(::fields(w), typeText(0) + " | new | keys: 1, codes: 0 | house 7.okr");
        QCOMPARE(::message(w), QStringLiteral("Saved house 7.okr"));

        w->ANew->trigger();
        w.prompts.files << Prompts::FileChoice{path, QString()};
        w->AOpen->trigger();
        QCOMPARE(::fields(w), typeText(0) + " | data file | keys: 1, codes: 0 | house 7.okr");
        QCOMPARE(::message(w), QStringLiteral("Opened house 7.okr"));

        pickWithKeys(w->ComboBox1, 1, 0);
        QCOMPARE(w->LanguageFlag, 0);
        QCOMPARE(::fields(w), typeText(0) + " | файл данных | ключей: 1, кодов: 0 | house 7.okr");
        w->ASave->trigger();
        QCOMPARE(::message(w), QStringLiteral("Сохранено: house 7.okr"));
    }
};

OKRAN_WINDOW_TEST_MAIN(StatusBarTest)
#include "StatusBarTest.moc"
