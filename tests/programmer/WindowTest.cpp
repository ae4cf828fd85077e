// The main window's own behaviour: the language list and its stored value, the type change
// with its prompt, the commands offered after a type change and after each page is shown,
// the close path, the sound switch and the about box.
#include "WindowFixture.h"

#include "AboutBox.h"
#include "ControllerPage.h"
#include "LanguagePictures.h"
#include "QtTexts.h"
#include "WindowTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

using namespace okran;
using namespace okran::test;

namespace {

// With no language stored (init clears it) the window speaks English, so both tests of unsaved
// data expect this text and the caption "Message".
const char* const kSaveQuestion = "Data have been modified. Do you want to save?";

// Shows the page of `type` as a read would.
void showModelOf(Window& window, ControllerType type, bool ds1995Form = false) {
    // pageOfSelectedType reads both the selected type and ds1995Form, so both are set before it is
    // asked: type 5 gives sheet 5, and sheet 6 with the flag on (see pageShown_data).
    window->selectType(type);
    window->ds1995Form = ds1995Form;
    window->showPage(window->pageOfSelectedType());
}

// The answer of the save dialog that a Yes to the save question brings up.
void saveAsIn(Window& window) {
    // Queues the answer of the next file dialog, a path in the test's own image folder; the tests
    // then look for that file to learn whether a save took place. With No or Cancel it stays
    // queued and unused.
    window.prompts.files << Prompts::FileChoice{window.images.filePath(QStringLiteral("saved.okr")),
                                                QStringLiteral("файл данных(*.okr)")};
}

// Walks the table of window texts for one property, finds each entry's control, and returns one
// "control: shown text" line for each control whose text differs from the entry's text in the
// given language. An empty string means every found control shows its text.
QString texts(QObject* window, TextProperty property, int languageFlag) {
    QStringList mismatches;
    for (const WindowText& entry : windowTexts()) {
        if (entry.property != property) continue;
        // The window itself is matched by its own object name; any other control is looked up by
        // name among its children.
        QObject* control = window->objectName() == QLatin1String(entry.control)
                               ? window
                               : window->findChild<QObject*>(QLatin1String(entry.control));
        // An entry whose control this window lacks is skipped rather than counted as a mismatch.
        if (!control) continue;
        // Flag 0 picks the Russian text; any other flag picks the English one.
        const QString wanted = QString::fromUtf8(languageFlag == 0 ? entry.russian : entry.english);
        QString shown;
        // Only the part after the last " — " is compared, so "house.okr[*] — Программа OKRAN_KX21"
        // yields "Программа OKRAN_KX21". The casts below run in order: a menu is also a widget,
        // and buttons and group boxes answer only for captions, so their hints fall through to the
        // widget's status tip.
        if (control == window) // after the file shown, when there is one
            shown = static_cast<QWidget*>(window)->windowTitle().section(QStringLiteral(" — "), -1);
        else if (auto* menu = qobject_cast<QMenu*>(control))
            shown = menu->title();
        else if (auto* action = qobject_cast<QAction*>(control))
            shown = property == TextProperty::Hint ? action->statusTip() : action->text();
        else if (auto* label = qobject_cast<QLabel*>(control))
            shown = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control);
                 button && property == TextProperty::Caption)
            shown = button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(control);
                 group && property == TextProperty::Caption)
            shown = group->title();
        else if (auto* widget = qobject_cast<QWidget*>(control))
            shown = property == TextProperty::Hint ? widget->statusTip() : widget->windowTitle();
        // The control's name goes with the shown text so a failing comparison tells which control
        // is wrong.
        if (shown != wanted) mismatches << QString::fromLatin1(entry.control) + ": " + shown;
    }
    // Joined with line breaks; an empty list gives an empty string, which is what the callers
    // compare against.
    return mismatches.join(QLatin1Char('\n'));
}

// What Qt's own Cancel buttons say.
QString qtCancel() {
    // Asks Qt's own translation context, so the result tells which translator for Qt's dialogs is
    // installed: "Отмена" for Russian, "Cancel" when none is.
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

} // namespace

// Stands in for the desktop's URL opener: registered by slot name through
// QDesktopServices::setUrlHandler, it records each URL instead of opening it, so open has to be a
// slot.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with no stored language, so a window opens in its default language and
    // soundSwitch can check that nothing was stored.
    void init() { storeLanguage(std::nullopt); }

    void languageSwitchIsAppliedAndStored() {
        Window window;
        window->setCaptionFileName(QStringLiteral("/home/user/house.okr"));
        // Moves the language list from entry 1 (English) to entry 0 (Russian) with the keys, as a
        // user would.
        pickWithKeys(window->ComboBox1, 1, 0);
        QCOMPARE(window->LanguageFlag, 0);
        QCOMPARE(storedLanguage(), std::optional<int>(0));
        // The file shown stays named before the caption of the new language.
        QCOMPARE(window->windowTitle(), QStringLiteral("house.okr[*] — Программа OKRAN_KX21"));
        QCOMPARE(texts(window.form.get(), TextProperty::Caption, 0), QString());
        QCOMPARE(texts(window.form.get(), TextProperty::Hint, 0), QString());
        QCOMPARE(window->Image1->pixmap().toImage(), languagePicture(0).toImage());
        // The ampersands marking keyboard mnemonics are removed before comparing.
        QCOMPARE(window->MCmd_Copy->title().remove(u'&'), QStringLiteral("Копировать микросхему"));
        QCOMPARE(qtCancel(), QStringLiteral("Отмена")); // Qt's own buttons and dialogs too

        // Back to English: the flag, the stored value, every text and the picture follow.
        pickWithKeys(window->ComboBox1, 0, 1);
        QCOMPARE(window->LanguageFlag, 1);
        QCOMPARE(storedLanguage(), std::optional<int>(1));
        QCOMPARE(texts(window.form.get(), TextProperty::Caption, 1), QString());
        QCOMPARE(texts(window.form.get(), TextProperty::Hint, 1), QString());
        QCOMPARE(qtCancel(), QStringLiteral("Cancel"));
        QCOMPARE(window->Image1->pixmap().toImage(), languagePicture(1).toImage());
        // Makes sure the two pictures differ, or the picture checks above would prove nothing.
        QVERIFY(languagePicture(0).toImage() != languagePicture(1).toImage());
    }

    // The first window is destroyed at the end of its block before the second opens.
    void nextStartKeepsTheLanguage() {
        {
            Window window;
            pickWithKeys(window->ComboBox1, 1, 0);
        }
        // Drops the installed Qt translator, so the Russian "Отмена" below must come from the
        // second window reading the stored language.
        useQtTexts(false); // as a new process starts
        Window again;
        QCOMPARE(again->ComboBox1->currentIndex(), 0);
        QCOMPARE(again->MCmd->title().remove(u'&'), QStringLiteral("Действия"));
        QCOMPARE(qtCancel(), QStringLiteral("Отмена"));
    }

    // With data modified, a type change asks the save question; it is asked after the switch to
    // Russian, so its text and caption must be Russian.
    void messagesFollowTheLanguage() {
        Window window;
        showModelOf(window, 0);
        window->DataModified = true;
        pickWithKeys(window->ComboBox1, 1, 0);
        // Answers are queued before the action that asks; Cancel keeps the type, so only the
        // question is checked.
        window.prompts.answers << Prompts::Answer::Cancel;
        pickWithKeys(window->CBox2, 0, 1);
        QCOMPARE(window.prompts.shown.size(), 1);
        QCOMPARE(window.prompts.shown[0].text, QStringLiteral("Данные были изменены. Сохранить?"));
        QCOMPARE(window.prompts.shown[0].caption, QStringLiteral("Сообщение"));
    }

    // Each type's read commands; writing and saving off; the page hidden; only typeName of
    // the model changes.
    void typeChange_data() {
        QTest::addColumn<int>("type");
        // Four digits, one per command in the order named, 1 meaning enabled: type 5 "0011"
        // enables only ReadDS1995 and ReadDS1996.
        QTest::addColumn<QString>("reads"); // READ24c16 READ24c64 ReadDS1995 ReadDS1996
        QTest::addColumn<bool>("writeDs1996");
        const struct {
            int type;
            const char* reads;
        } rows[] = {{0, "1000"}, {1, "1000"}, {2, "1000"}, {3, "1000"}, {4, "0100"},
                    {5, "0011"}, {6, "1100"}, {7, "0100"}, {8, "1000"}, {9, "1000"}};
        for (const auto& row : rows)
            QTest::addRow("type %d", row.type) << row.type << row.reads << (row.type == 5);
    }
    void typeChange() {
        QFETCH(int, type);
        QFETCH(QString, reads);
        QFETCH(bool, writeDs1996); // the form has it on; only type 5 leaves it so
        Window window;
        // Set on so the test can see the type change clear it.
        window->HasFileName = true;
        ControllerModel before = window->model();
        // From type 0 the list moves one entry away and back, so type 0 is picked as well.
        if (type == 0) pickWithKeys(window->CBox2, 0, 1);
        pickWithKeys(window->CBox2, window->CBox2->currentIndex(), type);

        QCOMPARE(window->CBox2->currentIndex(), type);
        QCOMPARE(QString::fromStdString(typeNameOf(window->model())),
                 QString::fromLatin1(typeListText(type)));
        // Gives the copy taken before the change the new type name, so equality below proves the
        // type name is the only part of the model that changed.
        setTypeName(before, typeListText(type));
        QVERIFY(window->model() == before);
        QVERIFY(!window->PageControl1->isVisible());
        QVERIFY(!window->HasFileName);
        // No question, since nothing was modified.
        QVERIFY(window.prompts.shown.isEmpty());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->Edit1));
        // enabledStates gives "name=0|1" pairs joined by spaces; each digit of reads fills its
        // command's place.
        QCOMPARE(enabledStates(window.form.get(), {"READ24c16", "READ24c64", "ReadDS1995",
                                                   "ReadDS1996", "WriteDS1996"}),
                 QStringLiteral("READ24c16=%1 READ24c64=%2 ReadDS1995=%3 ReadDS1996=%4 "
                                "WriteDS1996=%5")
                     .arg(reads[0])
                     .arg(reads[1])
                     .arg(reads[2])
                     .arg(reads[3])
                     .arg(writeDs1996 ? 1 : 0));
        // No page is shown after a type change, so writing and saving stay off while reading and
        // the language list stay on.
        QCOMPARE(enabledStates(window.form.get(), {"MCmd_Read", "ComboBox1", "MCmd_Write", "ASave",
                                                   "ASaveAs", "MFile_Save", "N3", "N5",
                                                   "ToolButton3", "ToolButton5", "ToolButton6"}),
                 QStringLiteral("MCmd_Read=1 ComboBox1=1 MCmd_Write=0 ASave=0 ASaveAs=0 "
                                "MFile_Save=0 N3=0 N5=0 ToolButton3=0 ToolButton5=0 "
                                "ToolButton6=0"));
    }

    void typeChangeWithUnsavedData_data() {
        QTest::addColumn<Prompts::Answer>("answer");
        QTest::addColumn<bool>("changes");
        // Yes (after saving) and No both let the type change; only Cancel stops it.
        QTest::newRow("Yes") << Prompts::Answer::Yes << true;
        QTest::newRow("No") << Prompts::Answer::No << true;
        QTest::newRow("Cancel") << Prompts::Answer::Cancel << false;
    }
    void typeChangeWithUnsavedData() {
        QFETCH(Prompts::Answer, answer);
        QFETCH(bool, changes);
        Window window;
        showModelOf(window, 0);
        // The model's type name is made to match list entry 0, the type the list shows before the
        // change.
        setTypeName(window->model(), typeListText(0));
        window->DataModified = true;
        window.prompts.answers << answer;
        saveAsIn(window); // Yes saves; the file has no name yet
        pickWithKeys(window->CBox2, 0, 3);

        QCOMPARE(window.prompts.shown.size(), 1);
        QCOMPARE(window.prompts.shown[0].text, QString::fromLatin1(kSaveQuestion));
        QCOMPARE(window.prompts.shown[0].caption, QStringLiteral("Message"));
        QCOMPARE(window.prompts.shown[0].buttons, Prompts::Buttons::YesNoCancel);
        // The queued file choice is used only by a Yes, so the saved file exists in that case
        // alone.
        QCOMPARE(QFile::exists(window.images.filePath(QStringLiteral("saved.okr"))),
                 answer == Prompts::Answer::Yes);
        // A change leaves the list at 3, the data unmodified, the page hidden and saving off; a
        // Cancel leaves all four as they were.
        QCOMPARE(window->CBox2->currentIndex(), changes ? 3 : 0);
        QCOMPARE(window->DataModified, !changes);
        QCOMPARE(window->PageControl1->isVisible(), !changes);
        QCOMPARE(window->ASave->isEnabled(), !changes);
        QCOMPARE(QString::fromStdString(typeNameOf(window->model())),
                 QString::fromLatin1(typeListText(changes ? 3 : 0)));
    }

    void cancelWithATypeNameOutsideTheListSelectsNothing() {
        Window window;
        showModelOf(window, 9);
        // The model's type name matches no entry of the type list.
        setTypeName(window->model(), "ZEB52S_ZEB52S-6");
        window->DataModified = true;
        window.prompts.answers << Prompts::Answer::Cancel;
        pickWithKeys(window->CBox2, 9, 8);
        // After Cancel the list goes back to the model's type, which it does not contain, so no
        // entry is selected, while the page stays shown.
        QCOMPARE(window->CBox2->currentIndex(), -1);
        QVERIFY(window->PageControl1->isVisible());
    }

    // Commands after each page is filled, picking the type first as a user does.
    void pageShown_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ds1995");
        QTest::addColumn<int>("sheet");
        // READ24c16 Write24c16 READ24c64 Write24c64 ReadDS1996 WriteDS1996 N5 ReadDS1995
        QTest::addColumn<QString>("chips");
        const struct {
            int type;
            bool ds1995;
            int sheet;
            const char* chips;
        } rows[] = {
            {0, false, 1, "11000010"}, {1, false, 1, "11000010"}, {8, false, 1, "11000010"},
            {9, false, 1, "11000010"}, {2, false, 2, "11000000"}, {3, false, 3, "11110000"},
            {4, false, 4, "00110010"}, {5, false, 5, "00001111"}, {5, true, 6, "00001111"},
            {6, false, 7, "10110010"}, {7, false, 8, "00110000"},
        };
        for (const auto& row : rows)
            QTest::addRow("type %d%s", row.type, row.ds1995 ? " DS1995" : "")
                << row.type << row.ds1995 << row.sheet << row.chips;
    }
    void pageShown() {
        QFETCH(int, type);
        QFETCH(bool, ds1995);
        QFETCH(int, sheet);
        QFETCH(QString, chips);
        Window window;
        if (type == 0) pickWithKeys(window->CBox2, 0, 1);
        pickWithKeys(window->CBox2, window->CBox2->currentIndex(), type);
        window->ds1995Form = ds1995;
        // The sheet the selected type and form flag lead to is checked before that sheet is shown.
        QCOMPARE(window->pageOfSelectedType(), sheet);
        window->showPage(sheet);

        QVERIFY(window->PageControl1->isVisible());
        // Sheet n is the page named TabSheetn.
        QCOMPARE(window->PageControl1->currentWidget()->objectName(),
                 QStringLiteral("TabSheet%1").arg(sheet));
        const QStringList names = {"READ24c16",  "Write24c16",  "READ24c64", "Write24c64",
                                   "ReadDS1996", "WriteDS1996", "N5",        "ReadDS1995"};
        QStringList expected;
        // Builds "READ24c16=1 Write24c16=1 …" from the digits of chips, in the order of names.
        for (int i = 0; i < names.size(); ++i)
            expected << names[i] + '=' + chips[i];
        QCOMPARE(enabledStates(window.form.get(), names), expected.join(' '));
        // Once any page is shown, reading, writing and every save command are enabled.
        QCOMPARE(enabledStates(window.form.get(),
                               {"MCmd_Read", "MCmd_Write", "ASave", "ASaveAs", "MFile_Save", "N3",
                                "ToolButton3", "ToolButton5", "ToolButton6", "N1"}),
                 QStringLiteral("MCmd_Read=1 MCmd_Write=1 ASave=1 ASaveAs=1 MFile_Save=1 N3=1 "
                                "ToolButton3=1 ToolButton5=1 ToolButton6=1 N1=1"));
    }

    void closeWithoutChangesAsksNothing() {
        Window window;
        // ToolButton10 closes the window; with nothing modified it closes without a question.
        QTest::mouseClick(window->ToolButton10, Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QVERIFY(window.prompts.shown.isEmpty());
    }

    void closeWithUnsavedData_data() {
        QTest::addColumn<Prompts::Answer>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Yes") << Prompts::Answer::Yes << true;
        QTest::newRow("No") << Prompts::Answer::No << true;
        QTest::newRow("Cancel") << Prompts::Answer::Cancel << false;
    }
    void closeWithUnsavedData() {
        QFETCH(Prompts::Answer, answer);
        QFETCH(bool, closes);
        Window window;
        showModelOf(window, 0);
        window->DataModified = true;
        // A running reader mode: its port is closed before the question, whatever the answer.
        QVERIFY(window->link().StartReaderMode(ReaderKind::TouchMemory));
        window.prompts.answers << answer;
        saveAsIn(window);
        QTest::mouseClick(window->ToolButton10, Qt::LeftButton);

        // The save question is the one and only message shown.
        QCOMPARE(shownTexts(window.prompts), QStringList{kSaveQuestion});
        QCOMPARE(QFile::exists(window.images.filePath(QStringLiteral("saved.okr"))),
                 answer == Prompts::Answer::Yes);
        // Yes and No close the window and leave the data unmodified; Cancel keeps both as they
        // were.
        QCOMPARE(window->isVisible(), !closes);
        QCOMPARE(window->DataModified, !closes);
        QCOMPARE(window->link().PortHandle, kNoPort);
    }

    void soundSwitch() {
        Window window;
        QVERIFY(!window->SoundEnabled);
        // N2 in the configuration menu toggles sound; its check mark follows the state.
        clickMenuItem(window->MCfg, window->N2);
        QVERIFY(window->SoundEnabled);
        QVERIFY(window->N2->isChecked());
        clickMenuItem(window->MCfg, window->N2);
        QVERIFY(!window->SoundEnabled);
        // Toggling sound stores no language value.
        QCOMPARE(storedLanguage(), std::nullopt); // nothing stored
    }

    void aboutBox_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("versionLabel");
        // Language 0 gives the Russian texts, 1 the English ones.
        QTest::newRow("Russian") << 0 << "О программе..."
                                 << "Версия";
        QTest::newRow("English") << 1 << "About"
                                 << "Version";
    }
    void aboutBox() {
        QFETCH(int, language);
        QFETCH(QString, caption);
        QFETCH(QString, versionLabel);
        TAboutBox box(language);
        QCOMPARE(box.windowTitle(), caption);
        QCOMPARE(box.Label4->text(), versionLabel);
        // The version label shows only the first four characters of OKRAN_VERSION.
        QCOMPARE(box.Label5->text(), QStringLiteral(OKRAN_VERSION).left(4));
        QCOMPARE(box.size(), QSize(298, 218));
        QCOMPARE(box.StaticText1->text(),
                 language == 0 ? QStringLiteral("Программа USB-программатора OKRAN-KX21 для "
                                                "микросхем памяти домофонов \"OKRAN\".")
                               : QStringLiteral("OKRAN-KX21 programmer for OKRAN doorphone memory "
                                                "chips."));
        QVERIFY(box.OKButton->isDefault());

        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Each label is clicked 5 pixels from its left edge, halfway down: the first should open
        // the web address, the second a mail link.
        QTest::mouseClick(box.Label1, Qt::LeftButton, {}, QPoint(5, box.Label1->height() / 2));
        QTest::mouseClick(box.Label3, Qt::LeftButton, {}, QPoint(5, box.Label3->height() / 2));
        // The handlers are removed straight after the two clicks, so they last only for this test.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        // The recorded URLs must come in click order: the web address first, then the mail address
        // with "mailto:" in front.
        QCOMPARE(recorder.opened, (QList<QUrl>{QUrl(QLatin1String(TAboutBox::kWebAddress)),
                                               QUrl(QStringLiteral("mailto:") +
                                                    QLatin1String(TAboutBox::kMailAddress))}));
        // OK hides the box and ends it as accepted.
        QTest::mouseClick(box.OKButton, Qt::LeftButton);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }
};

OKRAN_WINDOW_TEST_MAIN(WindowTest)
#include "WindowTest.moc"
