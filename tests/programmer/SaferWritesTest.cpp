// The window's safer writes against the emulated adapter: the read-back after a write and the
// backup before it, both settings remembered; restoring a backup; the key table exported to
// and imported from CSV; and a start without an adapter (--offline).
#include "WindowFixture.h"

#include "ChipBackups.h"
#include "ImageDecoding.h"
#include "IniSettings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace okran;
using namespace okran::test;

namespace {

constexpr KeyCode kKeyA = KeyCode::fromMemory(0x01, 0x02, 0x03);
constexpr KeyCode kKeyB = KeyCode::fromMemory(0x9A, 0xBC, 0xDE);
constexpr std::size_t kStuckAddress = 0x1A3;

// A type-0 controller with two keys and two individual codes.
ControllerModel apartmentModel() {
    ControllerModel model = newModel(0);
    model.keys[0] = kKeyA;
    model.keys[599] = kKeyB;
    model.individualCodes[3] = 0x1234;
    model.individualCodes[99] = 0x5678;
    return model;
}

// The packets the adapter took, as "code x count" runs: "11x1 5x128".
QString packetRuns(const emu::PtyEmulator& emulator) {
    QStringList runs;
    int code = -1;
    int count = 0;
    const auto flush = [&] {
        if (count) runs << QStringLiteral("%1x%2").arg(code).arg(count);
    };
    for (const emu::ReceivedPacket& packet : emulator.packets()) {
        if (packet.code != code) {
            flush();
            code = packet.code;
            count = 0;
        }
        ++count;
    }
    flush();
    return runs.join(' ');
}

QStringList backupFiles(const Window& window) {
    return QDir(window.backups.path()).entryList({QStringLiteral("*.bin")}, QDir::Files);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray bytesOf(const ChipImage& image) {
    return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<int>(image.size()));
}

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The keys and codes the table of a type-0 page shows.
bool sameTable(const ControllerModel& a, const ControllerModel& b) {
    return std::equal(std::begin(a.keys), std::begin(a.keys) + 600, std::begin(b.keys)) &&
           std::equal(std::begin(a.individualCodes), std::begin(a.individualCodes) + 100,
                      std::begin(b.individualCodes));
}

const QString kSettingsFile = QStringLiteral("okran_kx21.ini");

} // namespace

Q_DECLARE_METATYPE(Prompts::Answer)

class SaferWritesTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        storeLanguage(std::nullopt);
        QFile::remove(settingsFilePath(kSettingsFile));
    }

    // A byte of the chip that keeps its old value: with verifying it fails the write or copy
    // and names the address; without, the adapter gets exactly the transfer's own packets.
    void readBackAfterWriting_data() {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("packets");
        const QString failed = QStringLiteral(
            "Verifying the write failed: the chip differs from the data written, first at "
            "address 0x01A3");
        QTest::newRow("write, verified")
            << false << true << false << failed << "11x1 5x128 11x1 1x16 12x1";
        QTest::newRow("write, verified after its backup")
            << false << true << true << failed << "11x2 1x16 11x1 5x128 11x1 1x16 12x1";
        QTest::newRow("write, neither") << false << false << false << "Writing the chip completed"
                                        << "11x1 5x128";
        QTest::newRow("copy, verified")
            << true << true << false << failed << "11x1 1x16 5x128 11x1 1x16";
        QTest::newRow("copy, neither") << true << false << false << "Copying the chip succeeded"
                                       << "11x1 1x16 5x128";
    }
    void readBackAfterWriting() {
        QFETCH(bool, copy);
        QFETCH(bool, verify);
        QFETCH(bool, backup);
        QFETCH(QString, message);
        QFETCH(QString, packets);
        // A chip of zeros: the stuck byte keeps a value the data never has there.
        Window window(emu::makeChip(ChipKind::C24C16, ChipImage(2048, 0x00)));
        // The settings are changed as the user does: a click on each in the open menu.
        if (!verify) clickMenuItem(window->MCmd, window->MCmd_Verify);
        if (!backup) clickMenuItem(window->MCmd, window->MCmd_Backup);
        QCOMPARE(window->MCmd_Verify->isChecked(), verify);
        QCOMPARE(window->MCmd_Backup->isChecked(), backup);
        window.emulator->injectFault({emu::FaultKind::StuckByte, emu::kAnyBlock, emu::kForever, 0,
                                      1, std::chrono::milliseconds(0), kStuckAddress});

        if (copy) {
            ChipImage source(2048);
            for (std::size_t i = 0; i < source.size(); ++i)
                source[i] = static_cast<std::uint8_t>(i * 7 + 1);
            window.emulator->insertChip(emu::makeChip(ChipKind::C24C16, source));
            window.prompts.answers << Prompts::Answer::Ok << Prompts::Answer::Ok;
            window.prompts.onAsk = [&](const QString& text) {
                if (text == QStringLiteral("Insert the 24C16 chip to write the copy to"))
                    window.emulator->insertChip(emu::blankChip(ChipKind::C24C16));
            };
            clickMenuItem(window->MCmd_Copy, window->N24C161);
        } else {
            showModelOf(window, 0, apartmentModel());
            clickMenuItem(window->MCmd_Write, window->N24c163);
        }

        const QStringList texts = shownTexts(window.prompts);
        QVERIFY2(!texts.isEmpty() && texts.back().startsWith(message), qPrintable(texts.join('|')));
        QCOMPARE(packetRuns(*window.emulator), packets);
        QCOMPARE(backupFiles(window).size(), backup ? 1 : 0);
    }

    void settingsSurviveARestart() {
        {
            Window window;
            QVERIFY(window->MCmd_Verify->isChecked());
            QVERIFY(window->MCmd_Backup->isChecked());
            clickMenuItem(window->MCmd, window->MCmd_Verify);
            clickMenuItem(window->MCmd, window->MCmd_Backup);
        }
        {
            Window window;
            QVERIFY(!window->MCmd_Verify->isChecked());
            QVERIFY(!window->MCmd_Backup->isChecked());
            clickMenuItem(window->MCmd, window->MCmd_Backup);
        }
        Window window;
        QVERIFY(!window->MCmd_Verify->isChecked());
        QVERIFY(window->MCmd_Backup->isChecked());
    }

    // The chip's content before a window write is kept, and "Restore backup…" brings it back:
    // the model it held, and the same bytes when saved again as a raw image. The restored data
    // has no file name, so Save asks where instead of writing over the backup.
    void aWrittenChipsBackupRestoresByteIdentical() {
        ControllerModel old = newModel(0);
        old.keys[5] = kKeyB;
        old.individualCodes[7] = 0x4321;
        const ChipImage before = *saveImage(0, ChipKind::C24C16, old);
        Window window(emu::makeChip(ChipKind::C24C16, before));
        showModelOf(window, 0, apartmentModel());
        clickMenuItem(window->MCmd_Write, window->N24c163);
        QCOMPARE(shownTexts(window.prompts), QStringList{"Writing the chip completed"});
        const QStringList kept = backupFiles(window);
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept[0].endsWith(QStringLiteral("-24c16.bin")));
        const QString backup = QDir(window.backups.path()).filePath(kept[0]);
        QCOMPARE(fileBytes(backup), bytesOf(before));

        window.prompts.clear();
        window.prompts.files << Prompts::FileChoice{backup, QStringLiteral("backup (*.bin)")};
        clickMenuItem(window->MFile, window->MFile_RestoreBackup);
        QCOMPARE(shownTexts(window.prompts), QStringList());
        QCOMPARE(window.prompts.dialogs.size(), 1);
        QCOMPARE(window.prompts.dialogs[0].dialog.folder, window.backups.path());
        QVERIFY(sameTable(window->model(), old));
        QVERIFY(window->PageControl1->isVisible());
        QVERIFY(!window->HasFileName);
        QCOMPARE(window->CurrentFileFormat, FileFormat::RawImage);
        QCOMPARE(window->windowTitle(), QStringLiteral("Program OKRAN_KX21"));

        const QString saved = QDir(window.images.path()).filePath(QStringLiteral("again.bin"));
        window.prompts.files << Prompts::FileChoice{saved, QStringLiteral("бинарный файл(*.bin)")};
        clickMenuItem(window->MFile, window->MFile_Save);
        QCOMPARE(window.prompts.dialogs.size(), 2);
        QVERIFY(window.prompts.dialogs[1].save);
        QCOMPARE(fileBytes(saved), bytesOf(before));
        QCOMPARE(fileBytes(backup), bytesOf(before));
    }

    // A ZEB-64 lives on a 24C16 and on a 24C64: a backup of either chip restores.
    void zeb64BackupOfEitherChipRestores_data() {
        QTest::addColumn<int>("chip");
        QTest::newRow("24C16") << int(ChipKind::C24C16);
        QTest::newRow("24C64") << int(ChipKind::C24C64);
    }
    void zeb64BackupOfEitherChipRestores() {
        QFETCH(int, chip);
        const auto kind = static_cast<ChipKind>(chip);
        ControllerModel zeb64 = newModel(3);
        zeb64.keys[0] = kKeyB;
        if (kind == ChipKind::C24C64) zeb64.keys[1199] = kKeyB; // apartment 40
        Window window;
        BackupFolder folder(window.backups.path().toStdString());
        QCOMPARE(folder.keep(kind, *saveImage(3, kind, zeb64)), std::string());
        window.prompts.files << Prompts::FileChoice{
            QFile::decodeName(folder.list().at(0).path.c_str()), QString()};
        pickWithKeys(window->CBox2, 0, 3);
        clickMenuItem(window->MFile, window->MFile_RestoreBackup);
        QCOMPARE(shownTexts(window.prompts), QStringList());
        QCOMPARE(window->model().keys[0], kKeyB);
        QCOMPARE(window->model().keys[1199], zeb64.keys[1199]);
    }

    void restoreRefused_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("haveBackup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no backups yet")
            << 0 << false
            << "There are no backups yet: one is kept each time before a chip is written.";
        QTest::newRow("a 24C16 backup for a type on a 24C64")
            << 4 << true
            << "This is a backup of a 24C16 chip; the selected doorphone type is kept on a 24C64. "
               "Select a matching type first.";
    }
    void restoreRefused() {
        QFETCH(int, type);
        QFETCH(bool, haveBackup);
        QFETCH(QString, message);
        Window window;
        QString backup;
        if (haveBackup) {
            BackupFolder folder(window.backups.path().toStdString());
            QCOMPARE(folder.keep(ChipKind::C24C16, ChipImage(2048, 0x5A)), std::string());
            backup = QFile::decodeName(folder.list().at(0).path.c_str());
            window.prompts.files << Prompts::FileChoice{backup, QString()};
        }
        pickWithKeys(window->CBox2, 0, type);
        const ControllerModel before = window->model();
        clickMenuItem(window->MFile, window->MFile_RestoreBackup);
        QCOMPARE(shownTexts(window.prompts), QStringList{message});
        QCOMPARE(window.prompts.dialogs.size(), haveBackup ? 1 : 0);
        QVERIFY(window->model() == before);
        QVERIFY(!window->PageControl1->isVisible());
    }

    void csvCommandsNeedAShownPage() {
        Window window;
        const QStringList csv = {"MFile_ExportCsv", "MFile_ImportCsv"};
        QCOMPARE(enabledStates(window.form.get(), csv),
                 QStringLiteral("MFile_ExportCsv=0 MFile_ImportCsv=0"));
        clickMenuItem(window->MFile, window->MFile_New);
        QCOMPARE(enabledStates(window.form.get(), csv),
                 QStringLiteral("MFile_ExportCsv=1 MFile_ImportCsv=1"));
        pickWithKeys(window->CBox2, 0, 2);
        QCOMPARE(enabledStates(window.form.get(), csv),
                 QStringLiteral("MFile_ExportCsv=0 MFile_ImportCsv=0"));
    }

    // Export then import gives back the keys and codes, on a model emptied meanwhile, and the
    // export of the imported table is the same file.
    void exportThenImport() {
        Window window;
        const ControllerModel original = apartmentModel();
        showModelOf(window, 0, original);
        const QString first = QDir(window.images.path()).filePath(QStringLiteral("table.csv"));
        window.prompts.files << Prompts::FileChoice{first, QString()};
        clickMenuItem(window->MFile, window->MFile_ExportCsv);
        QCOMPARE(window.prompts.dialogs.size(), 1);
        QVERIFY(window.prompts.dialogs[0].save);
        QVERIFY(fileBytes(first).contains("\r\n0,FFFF,03 02 01,FF FF FF,"));

        showModelOf(window, 0, newModel(0));
        window->DataModified = false;
        window.prompts.files << Prompts::FileChoice{first, QString()};
        window.prompts.choices << 0; // Merge
        clickMenuItem(window->MFile, window->MFile_ImportCsv);
        QCOMPARE(window.prompts.shown.size(), 1);
        QVERIFY(window.prompts.shown[0].text.startsWith(
            "Merge — rows changed: 3, keys added: 2, keys removed: 0\n"));
        QVERIFY(sameTable(window->model(), original));
        QVERIFY(window->DataModified);

        const QString second = QDir(window.images.path()).filePath(QStringLiteral("again.csv"));
        window.prompts.files << Prompts::FileChoice{second, QString()};
        clickMenuItem(window->MFile, window->MFile_ExportCsv);
        QCOMPARE(fileBytes(second), fileBytes(first));
    }

    // A file that cannot be made: the message, and the window goes on.
    void exportIntoAMissingFolder() {
        Window window;
        showModelOf(window, 0, apartmentModel());
        const QString path = QDir(window.images.path()).filePath(QStringLiteral("gone/table.csv"));
        window.prompts.files << Prompts::FileChoice{path, QString()};
        clickMenuItem(window->MFile, window->MFile_ExportCsv);
        QCOMPARE(shownTexts(window.prompts), QStringList{"Failed to create file"});
        QVERIFY(!QFile::exists(path));
        QVERIFY(window->PageControl1->isVisible());
    }

    // Exporting over a file asks first; No goes back to the dialog, and a second No leaves the
    // old file alone.
    void exportOverAFileAsks() {
        Window window;
        showModelOf(window, 0, apartmentModel());
        const QString path = QDir(window.images.path()).filePath(QStringLiteral("table.csv"));
        writeText(path, "old");
        window.prompts.files << Prompts::FileChoice{path, QString()}
                             << Prompts::FileChoice{path, QString()};
        window.prompts.answers << Prompts::Answer::No << Prompts::Answer::No;
        clickMenuItem(window->MFile, window->MFile_ExportCsv);
        QCOMPARE(window.prompts.dialogs.size(), 3);
        QCOMPARE(fileBytes(path), QByteArray("old"));
    }

    // The import says what merging and what replacing the table would change, and which lines
    // it refuses, and changes nothing until the user picks one: Merge sets only the rows the
    // file names (a refused line's row stays as it was), Replace the table empties the others.
    void importAsksMergeOrReplace_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("choice"); // -1: the box closed unanswered
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("table"); // "merged", "replaced" or "as it was"
        const QByteArray header = "N ap.,ind. code,key 1,key 2,key 3,key 4,key 5,key 6\r\n";
        const QByteArray good = "1,2468,A1 A2 A3,,,,,\r\n";
        const QByteArray badHex = "2,,XY 02 03,,,,,\r\n";
        const QByteArray duplicate = "3,,A1 A2 A3,,,,,\r\n";
        const QString changes = QStringLiteral(
            "Merge — rows changed: 1, keys added: 1, keys removed: 0%1\n"
            "Replace the table — rows changed: 4, keys added: 1, keys removed: 2%1\n\n"
            "Merge changes only the rows the file names; Replace the table also empties all the "
            "others.");
        QTest::newRow("merge") << header + good << 0 << changes.arg(QString()) << "merged";
        QTest::newRow("replace") << header + good << 1 << changes.arg(QString()) << "replaced";
        QTest::newRow("cancel") << header + good << 2 << changes.arg(QString()) << "as it was";
        QTest::newRow("closed") << header + good << -1 << changes.arg(QString()) << "as it was";
        const QString refused = QStringLiteral(
            "Refused lines of the file:\nline 3: the key 'XY 02 03' is not six hexadecimal "
            "digits\nline 4: the key A1 A2 A3 is stored already\n\n");
        QTest::newRow("refused lines, merge")
            << header + good + badHex + duplicate << 0
            << refused + changes.arg(QStringLiteral(", lines refused: 2")) << "merged";
        QTest::newRow("refused lines, cancel")
            << header + good + badHex + duplicate << 2
            << refused + changes.arg(QStringLiteral(", lines refused: 2")) << "as it was";
        QTest::newRow("no good line") << header + badHex << -1
                                      << "Lines of the file refused: 1\nline 2: the key 'XY 02 "
                                         "03' is not six hexadecimal digits\nNothing was "
                                         "imported."
                                      << "as it was";
        // Twelve codes of five digits: the first ten are listed, then how many more.
        QByteArray twelve = header;
        QString listed;
        for (int apartment = 1; apartment <= 12; ++apartment) {
            twelve += QByteArray::number(apartment) + ",12345,,,,,,\r\n";
            if (apartment <= 10)
                listed += QStringLiteral("\nline %1: the code '12345' is not four digits")
                              .arg(apartment + 1);
        }
        QTest::newRow("more refused lines than listed")
            << twelve << -1
            << "Lines of the file refused: 12" + listed + "\n… and 2 more\nNothing was imported."
            << "as it was";
    }
    void importAsksMergeOrReplace() {
        QFETCH(QByteArray, csv);
        QFETCH(int, choice);
        QFETCH(QString, message);
        QFETCH(QString, table);
        Window window;
        const ControllerModel original = apartmentModel();
        showModelOf(window, 0, original);
        window->DataModified = false;
        const QString path = QDir(window.images.path()).filePath(QStringLiteral("in.csv"));
        writeText(path, csv);
        window.prompts.files << Prompts::FileChoice{path, QString()};
        if (choice >= 0) window.prompts.choices << choice;

        clickMenuItem(window->MFile, window->MFile_ImportCsv);

        QCOMPARE(shownTexts(window.prompts), QStringList{message});
        const ControllerModel& now = window->model();
        QCOMPARE(window->DataModified, table != "as it was");
        if (table == "as it was") {
            QVERIFY(now == original);
            return;
        }
        QCOMPARE(window.prompts.shown[0].choices,
                 (QStringList{"Merge", "Replace the table", "Cancel"}));
        // The good line went in; the page shows it.
        QCOMPARE(now.keys[6], KeyCode::fromMemory(0xA3, 0xA2, 0xA1));
        QCOMPARE(now.individualCodes[1], std::uint16_t(0x2468));
        QCOMPARE(window->findChild<QTableWidget*>(QStringLiteral("SGrid1"))->item(1, 1)->text(),
                 QStringLiteral("A1 A2 A3"));
        // Merged, the other rows are as they were, also the refused line's; replaced, empty.
        const bool merged = table == "merged";
        QCOMPARE(now.keys[0], merged ? kKeyA : KeyCode::empty());
        QCOMPARE(now.keys[599], merged ? kKeyB : KeyCode::empty());
        QCOMPARE(now.individualCodes[3], std::uint16_t(merged ? 0x1234 : 0xFFFF));
    }

    // The question, its buttons and the refusals in Russian when the window speaks Russian.
    void importAsksInRussian() {
        storeLanguage(0);
        Window window;
        showModelOf(window, 0, apartmentModel());
        const QString path = QDir(window.images.path()).filePath(QStringLiteral("in.csv"));
        writeText(path, "№ кв.,инд. код,ключ 1,ключ 2,ключ 3,ключ 4,ключ 5,ключ 6\r\n"
                        "1,2468,A1 A2 A3,,,,,\r\n2,,XY,,,,,\r\n");
        window.prompts.files << Prompts::FileChoice{path, QString()};
        window.prompts.choices << 1;
        clickMenuItem(window->MFile, window->MFile_ImportCsv);
        QCOMPARE(window.prompts.shown.size(), 1);
        QCOMPARE(window.prompts.shown[0].caption, QStringLiteral("Импорт"));
        QCOMPARE(window.prompts.shown[0].text,
                 QStringLiteral(
                     "Отклонённые строки файла:\nстрока 3: ключ 'XY' - не шесть шестнадцатеричных "
                     "цифр\n\n"
                     "Объединить — изменено строк: 1, добавлено ключей: 1, удалено ключей: 0, "
                     "отклонено строк: 1\n"
                     "Заменить таблицу — изменено строк: 4, добавлено ключей: 1, удалено ключей: "
                     "2, отклонено строк: 1\n\n"
                     "«Объединить» меняет только строки, названные в файле; «Заменить таблицу» "
                     "ещё и очищает все остальные."));
        QCOMPARE(window.prompts.shown[0].choices,
                 (QStringList{"Объединить", "Заменить таблицу", "Отмена"}));
        QVERIFY(window->model().keys[0].isEmpty());
        QCOMPARE(window->model().keys[6], KeyCode::fromMemory(0xA3, 0xA2, 0xA1));
    }

    // Started --offline without an adapter (missing, or the device list unreadable): no
    // message, the file commands work, and a chip command says there is no adapter until one
    // is there; then it is found and used.
    void offlineStart_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("no adapter") << int(DiscoveryStatus::NoAdapter);
        QTest::newRow("list unavailable") << int(DiscoveryStatus::ListUnavailable);
    }
    void offlineStart() {
        QFETCH(int, status);
        Window window(Window::Offline::Start,
                      DiscoveryResult{static_cast<DiscoveryStatus>(status), {}});
        QVERIFY(window->started());
        QVERIFY(window->isVisible());
        QCOMPARE(shownTexts(window.prompts), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("Program OKRAN_KX21"));

        clickMenuItem(window->MFile, window->MFile_New);
        QVERIFY(window->PageControl1->isVisible());
        window->DataModified = false;

        clickMenuItem(window->MCmd_Read, window->N24c162);
        QCOMPARE(shownTexts(window.prompts),
                 QStringList{"There is no connection of the programmer"});
        QVERIFY(window->isVisible());
        QVERIFY(window->link().PortName.empty());

        window.prompts.clear();
        QTest::mouseClick(window->ToolButton5, Qt::LeftButton);
        QCOMPARE(shownTexts(window.prompts),
                 QStringList{"There is no connection of the programmer"});
        QVERIFY(!window->ToolButton5->isChecked());
        QVERIFY(!window->link().ReaderModeRunning());

        // The adapter is plugged in: the next read finds it and reads.
        ControllerModel onChip = apartmentModel();
        window.emulator = std::make_unique<emu::PtyEmulator>(
            emu::makeChip(ChipKind::C24C16, *saveImage(0, ChipKind::C24C16, onChip)));
        QVERIFY(window.emulator->start());
        window.prompts.clear();
        clickMenuItem(window->MCmd_Read, window->N24c162);
        QCOMPARE(shownTexts(window.prompts), QStringList());
        QCOMPARE(window->link().PortName, window.emulator->portPath());
        QVERIFY(sameTable(window->model(), onChip));
    }

    // The real program: --offline with an empty device list opens its window and stays, where
    // without it the program ends with 255 (see the start-up tests).
    void programStartsOffline() {
        QTemporaryDir emptyList;
        QProcess program;
        startProgram(program, emptyList.path(), {QStringLiteral("--offline")});
        QVERIFY(program.waitForStarted(10000));
        QVERIFY2(!program.waitForFinished(1500), "the program ended");
        program.kill();
        QVERIFY(program.waitForFinished(10000));
        QVERIFY(!program.readAllStandardError().contains("programmer"));
    }
};

OKRAN_WINDOW_TEST_MAIN(SaferWritesTest)
#include "SaferWritesTest.moc"
