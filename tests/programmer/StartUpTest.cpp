// Start-up of the programmer window: the language from "lang.ini", the adapter's port (found,
// missing, list unreadable), and the state the window opens in.
#include "WindowFixture.h"

#include "ControllerPage.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

using namespace okran;
using namespace okran::test;

// Each slot builds its own Window, and QtTest runs init before every slot, so each slot starts
// from the same stored-language state.
class StartUpTest : public QObject {
    Q_OBJECT
private slots:
    // No language is stored before each slot, so a slot that stores one (noAdapter,
    // listUnavailable, statusBarShowsTheHintUnderTheMouse) cannot pass it on to the next; the "no
    // lang.ini" row depends on this.
    void init() { storeLanguage(std::nullopt); }

    void languageFromSettings_data() {
        // For -1 the slot skips storeLanguage, so the window meets the empty state init left.
        QTest::addColumn<int>("stored"); // -1: no "lang.ini"
        QTest::addColumn<int>("comboIndex");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("fileMenu");
        QTest::addColumn<QString>("copyMenu");
        // Only a stored 0 gives Russian at combo index 0; no value, 1 and 7 all give English at
        // index 1, so every value other than 0 falls to English.
        QTest::newRow("no lang.ini: English") << -1 << 1 << "Program OKRAN_KX21"
                                              << "File"
                                              << "Copy chip";
        QTest::newRow("0: Russian") << 0 << 0 << "Программа OKRAN_KX21"
                                    << "Файл"
                                    << "Копировать микросхему";
        QTest::newRow("1: English") << 1 << 1 << "Program OKRAN_KX21"
                                    << "File"
                                    << "Copy chip";
        QTest::newRow("any other value: English") << 7 << 1 << "Program OKRAN_KX21"
                                                  << "File"
                                                  << "Copy chip";
    }
    void languageFromSettings() {
        QFETCH(int, stored);
        QFETCH(int, comboIndex);
        QFETCH(QString, caption);
        QFETCH(QString, fileMenu);
        QFETCH(QString, copyMenu);
        if (stored >= 0) storeLanguage(stored);
        Window window;
        QCOMPARE(window->ComboBox1->currentIndex(), comboIndex);
        QCOMPARE(window->windowTitle(), caption);
        // The '&' marking the Alt letter is stripped so that only the visible caption is compared.
        QCOMPARE(window->MFile->title().remove(u'&'), fileMenu);
        QCOMPARE(window->MCmd_Copy->title().remove(u'&'), copyMenu);
        // The flag is checked only as zero or not zero against the combo, so for the row with 7
        // any nonzero flag passes.
        QCOMPARE(window->LanguageFlag == 0, comboIndex == 0);
        // Starting in any of these languages shows no message at all.
        QVERIFY(window.prompts.shown.isEmpty());
    }

    void opensOnTypeZeroWithNoPage() {
        Window window;
        QVERIFY(window->started());
        // With the default fixture the adapter's port is found, unlike the NoAdapter and
        // ListUnavailable slots below.
        QVERIFY(!window->link().PortName.empty());
        QCOMPARE(window->CBox2->currentIndex(), 0);
        QCOMPARE(window->CBox2->count(), kTypeCount);
        QCOMPARE(window->CBox2->itemText(9), QStringLiteral("ZEB-52S_ZEB52S-6"));
        QVERIFY(!window->PageControl1->isVisible());
        QVERIFY(!window->CGauge1->isVisible());
        QVERIFY(window->Timer1->isActive());
        // The poll timer runs every 10 ms from start; both failure slots below check that it stays
        // off.
        QCOMPARE(window->Timer1->interval(), 10);
        QVERIFY(!window->DataModified);
        QVERIFY(!window->HasFileName);
        QVERIFY(window->model() == programStartModel());
        // The exact width 797 pins the window's first size in pixels.
        QCOMPARE(window->size().width(), 797);
        // Page numbers 1 to 9 map to object names by number, e.g. page(4) must be named
        // "TabSheet4".
        for (int sheet = 1; sheet <= 9; ++sheet)
            QCOMPARE(window->page(sheet)->objectName(), QStringLiteral("TabSheet%1").arg(sheet));
    }

    void commandsAtStart() {
        Window window;
        // With nothing loaded, file and read commands are on while save, write and most reads are
        // off; each name is looked up in the form, and QVERIFY2 prints the name that fails.
        const QStringList on = {
            "ANew",      "AOpen",   "AClose",  "MCmd_Read",   "READ24c16",   "N24C161",
            "N24C321",   "N24C641", "DS19961", "ToolButton1", "ToolButton2", "ToolButton10",
            "ComboBox1", "CBox2",   "N2",      "N6",          "MExit"};
        const QStringList off = {
            "ASave",       "ASaveAs",    "MFile_Save", "N3",         "ToolButton3", "ToolButton5",
            "ToolButton6", "READ24c64",  "N24c322",    "ReadDS1995", "ReadDS1996",  "MCmd_Write",
            "Write24c16",  "Write24c64", "N24c323",    "N5",         "N1"};
        for (const QString& name : on)
            QVERIFY2(isEnabled(window.form.get(), name.toLatin1()), qPrintable(name));
        for (const QString& name : off)
            QVERIFY2(!isEnabled(window.form.get(), name.toLatin1()), qPrintable(name));
    }

    void statusBarShowsTheHintUnderTheMouse() {
        // Language 0 makes the expected hints the Russian ones; QTRY_COMPARE waits because the
        // hint reaches the bar through events after the move.
        storeLanguage(0);
        Window window;
        QTest::mouseMove(window->ToolButton1, window->ToolButton1->rect().center());
        QTRY_COMPARE(window->StatusBar1->currentMessage(), QStringLiteral("Создать файл"));
        QTest::mouseMove(window->CBox2, window->CBox2->rect().center());
        QTRY_COMPARE(window->StatusBar1->currentMessage(), QStringLiteral("Выбор типа домофона"));
    }

    void noAdapter_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << 1 << "Error"
                                 << "There is no connection of the programmer\n\nTo work on files "
                                    "without the adapter, start the program with --offline.";
        QTest::newRow("Russian") << 0 << "Ошибка"
                                 << "Отсутствует подключение адаптера\n\nЧтобы работать с "
                                    "файлами без адаптера, запустите программу с ключом --offline.";
    }
    void noAdapter() {
        QFETCH(int, stored);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        storeLanguage(stored);
        // NoAdapter with an empty list: the window does not start, stays hidden, shows exactly one
        // message and never starts the poll timer.
        Window window(DiscoveryResult{DiscoveryStatus::NoAdapter, {}});
        QVERIFY(!window->started());
        QVERIFY(!window->isVisible());
        QCOMPARE(window.prompts.shown.size(), 1);
        QCOMPARE(window.prompts.shown[0].caption, caption);
        QCOMPARE(window.prompts.shown[0].text, text);
        QVERIFY(!window->Timer1->isActive());
    }

    // The real program, with an empty device list: the message, which names --offline, exit
    // status 255, no window.
    void programEndsWithoutAdapter() {
        // The empty folder is passed to startProgram as the device list, so the program finds no
        // adapter; 20 seconds bounds the wait.
        QTemporaryDir emptyList;
        QProcess program;
        startProgram(program, emptyList.path());
        QVERIFY(program.waitForFinished(20000));
        // A normal exit with code 255 shows the program returned the code itself rather than
        // crashing.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 255);
        // The message is looked for on standard error; on failure the whole stream is printed.
        const QByteArray errors = program.readAllStandardError();
        QVERIFY2(errors.contains("There is no connection of the programmer") &&
                     errors.contains("start the program with --offline"),
                 errors.constData());
    }

    // The device list cannot be read: the message in the stored language, then the window as
    // the form holds it, without port and polls.
    void listUnavailable() {
        storeLanguage(1);
        // Unlike NoAdapter, ListUnavailable still starts the window, after one "Info" message.
        Window window(DiscoveryResult{DiscoveryStatus::ListUnavailable, {}});
        QVERIFY(window->started());
        QCOMPARE(shownTexts(window.prompts), QStringList{"Failed to get list of equipment"});
        QCOMPARE(window.prompts.shown[0].caption, QStringLiteral("Info"));
        // The message was English, yet title, menus and combo show Russian: the window keeps the
        // form's own texts, including the trailing spaces of the Copy menu title compared here.
        QCOMPARE(window->windowTitle(), QStringLiteral("Программа OKRAN_KX21"));
        QCOMPARE(window->MCmd_Copy->title(), QStringLiteral("Копировать микросхему   "));
        QCOMPARE(window->ComboBox1->currentIndex(), 0);
        QCOMPARE(window->CBox2->currentIndex(), 0);
        QVERIFY(!window->Timer1->isActive());
        // Both buttons are on here although a normal start turns them off.
        QVERIFY(window->ToolButton5->isEnabled());
        QVERIFY(window->ToolButton6->isEnabled());
        QVERIFY(window->link().PortName.empty());
        // The model's first key, extra key 27 and master key all equal an all-zero KeyCode.
        const KeyCode zero{{0, 0, 0, 0}};
        QVERIFY(window->model().keys[0] == zero);
        QVERIFY(window->model().extraKeys[27] == zero);
        QVERIFY(window->model().masterKey == zero);

        // Every adapter operation fails at the port, in the stored language.
        window.prompts.clear();
        clickMenuItem(window->MCmd_Read, window->N24c162);
        const QStringList texts = shownTexts(window.prompts);
        // With an empty PortName the port in the message is blank, as "(port )"; only the last
        // message must match, and all are printed joined by '|' on failure.
        QVERIFY2(!texts.isEmpty() && texts.back() == "This port is busy or absent (port ).",
                 qPrintable(texts.join('|')));
        // The failed read leaves no page shown.
        QVERIFY(!window->PageControl1->isVisible());
    }
};

OKRAN_WINDOW_TEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
