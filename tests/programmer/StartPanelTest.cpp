// The start panel the programmer window shows while no page does, as a user meets it: its read
// buttons follow the type list and read through the emulated adapter as the menu does, Open and
// New run their commands, the recent files open with one click (a file that is gone greyed with
// its path), and everything is reached with Tab and Alt letters in both languages. The panel
// goes when a page shows and comes back when none does.
#include "WindowFixture.h"

#include "DataFile.h"
#include "FileIo.h"
#include "ImageDecoding.h"
#include "IniSettings.h"
#include "StartPanel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>

using namespace okran;
using namespace okran::test;

namespace {

constexpr KeyCode kKeyA = KeyCode::fromMemory(0x01, 0x02, 0x03);
const QString kDataFilter = QStringLiteral("data file(*.okr)");

QString sheetShown(Window& w) {
    return w->PageControl1->isVisible() ? w->PageControl1->currentWidget()->objectName()
                                        : QStringLiteral("none");
}

// The panel shows exactly while no page does.
bool panelMatchesPage(Window& w) {
    return w->StartPanel1->isVisible() == w->PageControl1->isHidden();
}

QString plain(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

// The read buttons that show, "24C16 24C64".
QString readsOffered(Window& w) {
    QStringList shown;
    for (QPushButton* button : w->StartPanel1->readButtons())
        if (button->isVisibleTo(w->StartPanel1)) shown << plain(button->text());
    return shown.join(QLatin1Char(' '));
}

QPushButton* readButton(Window& w, const QString& chip) {
    for (QPushButton* button : w->StartPanel1->readButtons())
        if (plain(button->text()) == chip) return button;
    qFatal("no read button %s", qPrintable(chip));
    return nullptr;
}

ControllerModel modelWithKey(ControllerType type) {
    ControllerModel model = newModel(type);
    model.keys[0] = kKeyA;
    return model;
}

QString writeDataFile(const QTemporaryDir& folder, const char* name, const ControllerModel& model) {
    const QString path = folder.filePath(QLatin1String(name));
    if (!writeFileReplacing(path.toStdString(), encodeDataFile(model)).empty())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The Alt letter of a caption, lower case; null when it has none.
QChar mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
        ++i;
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(ChipKind)

class StartPanelTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        storeLanguage(1);
        QFile::remove(settingsFilePath(QStringLiteral("okran_kx21.ini"))); // no recent files
    }

    void offersTheReadsOfTheSelectedType_data() {
        QTest::addColumn<int>("type"); // -1: as the window starts
        QTest::addColumn<QString>("reads");
        QTest::newRow("at start") << -1 << "24C16";
        const std::pair<int, const char*> rows[] = {
            {0, "24C16"},         {1, "24C16"},       {2, "24C16"}, {3, "24C16"}, {4, "24C64"},
            {5, "DS1995 DS1996"}, {6, "24C16 24C64"}, {7, "24C64"}, {8, "24C16"}, {9, "24C16"},
        };
        for (const auto& [type, reads] : rows)
            QTest::addRow("type %d", type) << type << QString::fromLatin1(reads);
    }
    void offersTheReadsOfTheSelectedType() {
        QFETCH(int, type);
        QFETCH(QString, reads);
        Window w;
        if (type >= 0) {
            if (type == 0) pickWithKeys(w->CBox2, 0, 1);
            pickWithKeys(w->CBox2, w->CBox2->currentIndex(), type);
        }
        QCOMPARE(sheetShown(w), QStringLiteral("none"));
        QVERIFY(w->StartPanel1->isVisible());
        QCOMPARE(readsOffered(w), reads);
        // The menu offers the same reads.
        QStringList menuReads;
        for (QAction* item : w->MCmd_Read->actions())
            if (item->isEnabled()) menuReads << plain(item->text());
        QCOMPARE(menuReads.join(QLatin1Char(' ')), reads);
    }

    void readButtonReadsTheChip_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<ChipKind>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("type 0, 24C16") << 0 << ChipKind::C24C16 << "24C16"
                                       << "TabSheet1";
        QTest::newRow("type 6, 24C64") << 6 << ChipKind::C24C64 << "24C64"
                                       << "TabSheet7";
        QTest::newRow("type 7, 24C64") << 7 << ChipKind::C24C64 << "24C64"
                                       << "TabSheet8";
        QTest::newRow("type 5, DS1996") << 5 << ChipKind::DS1996 << "DS1996"
                                        << "TabSheet5";
    }
    void readButtonReadsTheChip() {
        QFETCH(int, type);
        QFETCH(ChipKind, kind);
        QFETCH(QString, button);
        QFETCH(QString, sheet);
        const ChipImage image = *saveImage(type, kind, modelWithKey(type));
        Window w(emu::makeChip(kind, image));
        pickType(w, type);
        const ControllerModel expected = decoded(w->model(), type, kind, image);

        QTest::mouseClick(readButton(w, button), Qt::LeftButton);

        QCOMPARE(shownTexts(w.prompts), QStringList());
        QCOMPARE(sheetShown(w), sheet);
        QVERIFY(panelMatchesPage(w));
        QVERIFY(w->model() == expected);

        // Another type hides the page: the panel is back, with that type's reads.
        w.prompts.answers << Prompts::Answer::No; // an EEPROM read is unsaved data
        pickWithKeys(w->CBox2, type, type == 0 ? 1 : 0);
        QCOMPARE(sheetShown(w), QStringLiteral("none"));
        QVERIFY(panelMatchesPage(w));
        QCOMPARE(readsOffered(w), QStringLiteral("24C16"));
    }

    // Without the adapter the button says what the menu item says, and reads nothing.
    void readButtonMeetsTheAdapterAsTheMenuDoes() {
        Window w(emu::makeChip(ChipKind::C24C16, *saveImage(0, ChipKind::C24C16, newModel(0))));
        w.emulator.reset(); // the cable pulled
        QTest::mouseClick(readButton(w, QStringLiteral("24C16")), Qt::LeftButton);
        const QStringList fromPanel = shownTexts(w.prompts);
        w.prompts.clear();
        clickMenuItem(w->MCmd_Read, w->N24c162);
        QVERIFY(!fromPanel.isEmpty());
        QCOMPARE(fromPanel, shownTexts(w.prompts));
        QCOMPARE(sheetShown(w), QStringLiteral("none"));
        QVERIFY(panelMatchesPage(w));
    }

    void openAndNewRunTheirCommands() {
        QTemporaryDir folder;
        const ControllerModel stored = modelWithKey(4);
        const QString path = writeDataFile(folder, "house.okr", stored);
        Window w;

        w.prompts.files << Prompts::FileChoice{path, kDataFilter};
        QTest::mouseClick(w->StartPanel1->openButton, Qt::LeftButton);
        QCOMPARE(w.prompts.dialogs.size(), 1);
        QCOMPARE(w.prompts.dialogs[0].dialog.caption,
                 QStringLiteral("Open a file to write to the programmer"));
        QCOMPARE(sheetShown(w), QStringLiteral("TabSheet4"));
        QVERIFY(panelMatchesPage(w));
        QVERIFY(w->model() == stored);
        QCOMPARE(w->windowTitle(), QStringLiteral("house.okr[*] — Program OKRAN_KX21"));

        pickWithKeys(w->CBox2, 4, 2);
        QVERIFY(panelMatchesPage(w));
        ControllerModel expected = w->model();
        resetModel(expected, 2);
        QTest::mouseClick(w->StartPanel1->newButton, Qt::LeftButton);
        QCOMPARE(sheetShown(w), QStringLiteral("TabSheet2"));
        QVERIFY(w->model() == expected);
        QVERIFY(panelMatchesPage(w));
        QCOMPARE(shownTexts(w.prompts), QStringList());
    }

    // With unsaved data Open and New ask first, as their menu items ask; Cancel leaves all.
    void openAndNewAskAsTheirMenuItems() {
        Window w;
        for (QAction* item : {w->MFile_Open, w->MFile_New}) {
            QPushButton* button =
                item == w->MFile_Open ? w->StartPanel1->openButton : w->StartPanel1->newButton;
            w->DataModified = true;
            w.prompts.answers << Prompts::Answer::Cancel;
            QTest::mouseClick(button, Qt::LeftButton);
            const QStringList fromPanel = shownTexts(w.prompts);
            w.prompts.clear();
            w.prompts.answers << Prompts::Answer::Cancel;
            clickMenuItem(w->MFile, item);
            QCOMPARE(fromPanel, QStringList{"Data have been modified. Do you want to save?"});
            QCOMPARE(shownTexts(w.prompts), fromPanel);
            QVERIFY(w.prompts.dialogs.isEmpty());
            QCOMPARE(sheetShown(w), QStringLiteral("none"));
            QVERIFY(w->DataModified);
            w.prompts.clear();
        }
    }

    // The recent files, newest first, each opened with one click; a file that is gone is greyed,
    // named with its path, and a click on it does nothing.
    void recentFilesOpenWithOneClick() {
        QTemporaryDir folder;
        const QString first = writeDataFile(folder, "first & one.okr", modelWithKey(0));
        const QString second = writeDataFile(folder, "second.okr", modelWithKey(7));
        Window w;
        QVERIFY(w->StartPanel1->recentButtons().empty());
        for (const QString& path : {first, second}) {
            w.prompts.files << Prompts::FileChoice{path, kDataFilter};
            w->AOpen->trigger();
        }
        QVERIFY(QFile::remove(first));
        pickWithKeys(w->CBox2, 7, 1); // no page: the panel
        QTRY_COMPARE(w->StartPanel1->recentButtons().size(), std::size_t(2));
        const auto entries = w->StartPanel1->recentButtons();
        auto* newest = qobject_cast<QCommandLinkButton*>(entries[0]);
        auto* older = qobject_cast<QCommandLinkButton*>(entries[1]);
        QVERIFY(newest && older);
        QCOMPARE(newest->text(), QStringLiteral("second.okr"));
        QCOMPARE(older->text(), QStringLiteral("first && one.okr"));
        QCOMPARE(older->description(), QDir::toNativeSeparators(first));
        // The same list as File > Recent files.
        QCOMPARE(w->MFile_Recent->actions()[0]->data().toString(), second);

        QVERIFY(!older->isEnabled());
        QVERIFY(newest->isEnabled());
        QVERIFY(newest->isVisible() && older->isVisible());
        QTest::mouseClick(older, Qt::LeftButton);
        QCOMPARE(sheetShown(w), QStringLiteral("none"));
        QCOMPARE(shownTexts(w.prompts), QStringList());

        // The list made anew while the panel shows (a language switch) shows as well.
        pickWithKeys(w->ComboBox1, 1, 0);
        QTRY_VERIFY(w->StartPanel1->recentButtons().size() == 2 &&
                    w->StartPanel1->recentButtons()[0] != newest);
        newest = qobject_cast<QCommandLinkButton*>(w->StartPanel1->recentButtons()[0]);
        QVERIFY(newest->isVisible());
        QVERIFY(!w->StartPanel1->recentButtons()[1]->isEnabled());

        QTest::mouseClick(newest, Qt::LeftButton);
        QCOMPARE(sheetShown(w), QStringLiteral("TabSheet8"));
        QCOMPARE(w->CurrentFileName, second);
        QVERIFY(panelMatchesPage(w));
        // Made anew behind the page (the file opened went first), the list shows with the panel.
        QTRY_VERIFY(w->StartPanel1->recentButtons()[0] != newest);
        pickWithKeys(w->CBox2, 7, 0);
        QVERIFY(panelMatchesPage(w));
        for (QPushButton* entry : w->StartPanel1->recentButtons())
            QVERIFY(entry->isVisible());
    }

    // A recent file with a very long path leaves the window as wide as it was.
    void aLongPathDoesNotWidenTheWindow() {
        QTemporaryDir folder;
        QString deep = folder.path();
        for (int i = 0; i < 8; ++i) {
            deep += QLatin1Char('/') + QString(30, QLatin1Char('a' + i));
            QVERIFY(QDir().mkpath(deep));
        }
        const QString path = deep + QStringLiteral("/house.okr");
        QVERIFY(writeFileReplacing(path.toStdString(), encodeDataFile(newModel(0))).empty());
        Window w;
        const int minimum = w->minimumSizeHint().width();
        const int width = w->width();
        w.prompts.files << Prompts::FileChoice{path, kDataFilter};
        w->AOpen->trigger();
        pickWithKeys(w->CBox2, 0, 1);
        QTRY_COMPARE(w->StartPanel1->recentButtons().size(), std::size_t(1));
        QCoreApplication::processEvents();
        QCOMPARE(w->minimumSizeHint().width(), minimum);
        QCOMPARE(w->width(), width);
        QVERIFY(w->StartPanel1->recentButtons()[0]->isVisible());
        QCOMPARE(w->StartPanel1->recentButtons()[0]->toolTip(), QDir::toNativeSeparators(path));
    }

    // Tab reaches every button of the panel; each has an Alt letter of its own that the menu
    // bar does not take, in both languages; Alt with the letter runs it.
    void keyboardReachesEverything_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("openKey");
        QTest::newRow("English") << 1 << int(Qt::Key_O);
        QTest::newRow("Russian") << 0 << int(0x0422); // Т
    }
    void keyboardReachesEverything() {
        QFETCH(int, language);
        QFETCH(int, openKey);
        storeLanguage(language);
        QTemporaryDir folder;
        const QString path = writeDataFile(folder, "house.okr", modelWithKey(0));
        Window w(emu::makeChip(ChipKind::C24C16, *saveImage(0, ChipKind::C24C16, newModel(0))));
        w.prompts.files << Prompts::FileChoice{path, kDataFilter};
        w->AOpen->trigger();
        pickWithKeys(w->CBox2, 0, 6); // 24C16 and 24C64, and one recent file
        QTRY_COMPARE(w->StartPanel1->recentButtons().size(), std::size_t(1));
        QVERIFY(activate(w));

        QSet<QChar> taken;
        for (QAction* title : w->menuBar()->actions())
            taken.insert(mnemonic(title->text()));
        QList<QWidget*> wanted;
        for (QPushButton* button : w->StartPanel1->findChildren<QPushButton*>()) {
            if (!button->isVisibleTo(w.form.get())) continue;
            wanted << button;
            if (qobject_cast<QCommandLinkButton*>(button)) continue; // reached from their group
            const QChar letter = mnemonic(button->text());
            QVERIFY2(!letter.isNull() && !taken.contains(letter), qPrintable(button->text()));
            taken.insert(letter);
        }
        const QChar recentLetter =
            mnemonic(w->findChild<QGroupBox*>(QStringLiteral("StartRecentGroup"))->title());
        QVERIFY(!recentLetter.isNull() && !taken.contains(recentLetter));
        QCOMPARE(wanted.size(), 5); // 24C16, 24C64, Open, New, the recent file

        w->CBox2->setFocus(Qt::TabFocusReason);
        for (int tab = 0; tab < 40 && !wanted.isEmpty(); ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            wanted.removeAll(QApplication::focusWidget());
        }
        QVERIFY2(wanted.isEmpty(), qPrintable(wanted.front()->objectName()));

        // Alt+O (Alt+Т): the open dialog, cancelled; Alt+1: the 24C16 read of the ZEB-52R.
        // A button's Alt letter clicks it as a user sees it, after a moment.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(openKey),
                            QString(QChar(openKey)).toLower(), Qt::AltModifier);
        QTRY_COMPARE(w.prompts.dialogs.size(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::AltModifier);
        QTRY_COMPARE(sheetShown(w), QStringLiteral("TabSheet7"));
    }

    void speaksTheWindowsLanguage() {
        Window w;
        QCOMPARE(w->StartPanel1->openButton->text(), QStringLiteral("&Open file…"));
        QCOMPARE(w->StartPanel1->newButton->toolTip(), QStringLiteral("Create file"));
        pickWithKeys(w->ComboBox1, 1, 0);
        QCOMPARE(w->StartPanel1->openButton->text(), QStringLiteral("О&ткрыть файл…"));
        QCOMPARE(w->StartPanel1->newButton->toolTip(), QStringLiteral("Создать файл"));
        QCOMPARE(w->findChild<QGroupBox*>(QStringLiteral("StartReadGroup"))->title(),
                 QStringLiteral("Читать микросхему"));
    }
};

OKRAN_WINDOW_TEST_MAIN(StartPanelTest)
#include "StartPanelTest.moc"
