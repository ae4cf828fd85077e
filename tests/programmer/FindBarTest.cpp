// The find bar with real key events: Ctrl+F, typing a key and Enter select the cells that hold
// it on every kind of page, in turn and round again; the texts for a key that is not there,
// bad digits and the empty key; the digits read in the RFID reader's order; a key presented
// on the emulated reader filling the box; the bar closed with no page and after Esc, and its
// texts in both languages.
#include "LayoutKeys.h"
#include "WindowFixture.h"

#include "ControllerPage.h"
#include "DataFile.h"
#include "DigitCoding.h"
#include "FindBar.h"
#include "StringGrid.h"
#include "editing/KeyTables.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QToolButton>

using namespace okran;
using namespace okran::test;

namespace {

const KeyCode kKey = KeyCode::fromMemory(0xC3, 0xB2, 0xA1); // shown as "A1 B2 C3"

// A place a test stores the key in: a cell of a grid, or "Edit2" for a master-key field.
struct Place {
    const char* control;
    int column;
    int row;
};

// The page of `type` shown as New shows it, holding kKey at `places`, with the window active
// so the focus and the shortcut work.
bool showWithKey(Window& w, ControllerType type, bool ds1995, const std::vector<Place>& places) {
    w->selectType(type);
    w->ANew->trigger();
    w->ds1995Form = ds1995;
    for (const Place& place : places) {
        if (const KeyTableShape* shape = shapeNamed(place.control)) {
            const std::optional<int> slot = keySlotOf(shape->table, {place.column, place.row});
            if (!slot) qFatal("%s %d,%d is no key cell", place.control, place.column, place.row);
            (shape->store == SlotStore::Keys ? w->model().keys : w->model().extraKeys)[*slot] =
                kKey;
        } else {
            w->model().masterKey = kKey;
        }
    }
    w->showPage(w->pageOfSelectedType());
    w->activateWindow();
    return QTest::qWaitForWindowActive(w.form.get());
}

FindBar* bar(Window& w) {
    return w->FindBar1;
}

// Ctrl+F, each half to the control that has the focus at the time, as the keyboard delivers
// it: the release goes to where the press moved the focus. True when the bar came up with its
// box focused.
void pressCtrlF(Window& w) {
    const auto focused = [&w] {
        QWidget* widget = QApplication::focusWidget();
        return widget ? widget : w.form.get();
    };
    QTest::keyPress(focused(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyRelease(focused(), Qt::Key_F, Qt::ControlModifier);
}

bool openBar(Window& w) {
    pressCtrlF(w);
    return bar(w)->isVisible() && QApplication::focusWidget() == bar(w)->keyBox;
}

// Types `text` into the focused box (replacing what it held) and presses Enter.
void search(const QString& text) {
    QWidget* box = QApplication::focusWidget();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void pressEnter() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// "SGrid1 2,1" for the selected cell of the grid, or "Edit2 A1 B2 C3" for a marked field.
QString selected(Window& w, const char* control) {
    QWidget* widget = w->activePage()->findChild<QWidget*>(QLatin1String(control));
    if (auto* grid = qobject_cast<StringGrid*>(widget)) {
        const QModelIndex index = grid->model()->index(grid->row() - 1, grid->col() - 1);
        if (!grid->selectionModel()->isSelected(index)) return QStringLiteral("not selected");
        if (!grid->viewport()->rect().contains(grid->visualRect(index).center()))
            return QStringLiteral("out of view");
        return QStringLiteral("%1 %2,%3")
            .arg(QLatin1String(control))
            .arg(grid->col())
            .arg(grid->row());
    }
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        return QLatin1String(control) + QLatin1Char(' ') + field->selectedText();
    return QStringLiteral("no control");
}

QString placeName(const Place& place) {
    if (!shapeNamed(place.control)) return QLatin1String(place.control) + " A1 B2 C3";
    return QStringLiteral("%1 %2,%3")
        .arg(QLatin1String(place.control))
        .arg(place.column)
        .arg(place.row);
}

struct FoundCase {
    const char* name;
    ControllerType type;
    bool ds1995;
    std::vector<Place> places; // in the order the presses select them
    const char* typed;
    FindBar::DigitOrder order;
};

const FoundCase kFoundCases[] = {
    {"apartments, first key", 0, false, {{"SGrid1", 2, 1}}, "A1B2C3", FindBar::DigitOrder::Page},
    {"apartments, lower case and blanks",
     8,
     false,
     {{"SGrid1", 7, 100}},
     " a1 b2 c3 ",
     FindBar::DigitOrder::Page},
    {"system keys beside the apartments",
     9,
     false,
     {{"SGrid1", 3, 40}, {"StringGrid1", 1, 2}},
     "A1B2C3",
     FindBar::DigitOrder::Page},
    {"key list, master key and guard keys",
     2,
     false,
     {{"Edit2", 0, 0}, {"SGrid2", 5, 3}, {"SGrid3", 1, 2}},
     "A1B2C3",
     FindBar::DigitOrder::Page},
    {"apartments of forty", 3, false, {{"SGrid5", 30, 40}}, "A1B2C3", FindBar::DigitOrder::Page},
    {"two hundred apartments, far down",
     4,
     false,
     {{"SGrid4", 2, 12}, {"SGrid4", 7, 200}},
     "A1B2C3",
     FindBar::DigitOrder::Page},
    {"DS1996 rows without a code",
     5,
     false,
     {{"SGrid6", 7, 300}},
     "A1B2C3",
     FindBar::DigitOrder::Page},
    {"DS1995 form",
     5,
     true,
     {{"StringGrid2", 2, 1}, {"StringGrid2", 5, 100}},
     "A1B2C3",
     FindBar::DigitOrder::Page},
    {"four blocks in reading order",
     6,
     false,
     {{"SGrid9", 3, 10}, {"SGrid9", 8, 150}},
     "A1B2C3",
     FindBar::DigitOrder::Page},
    {"key list of type 7",
     7,
     false,
     {{"SGrid11", 1, 1}, {"SGrid12", 1, 28}},
     "A1B2C3",
     FindBar::DigitOrder::Page},
    {"RFID reader's order, as the page shows it",
     0,
     false,
     {{"SGrid1", 4, 5}},
     "A1B2C3",
     FindBar::DigitOrder::RfidReader},
    {"Touch Memory reader's order, least significant byte first",
     0,
     false,
     {{"SGrid1", 4, 5}},
     "C3B2A1",
     FindBar::DigitOrder::TouchMemoryReader},
};

} // namespace

class FindBarTest : public QObject {
    Q_OBJECT
private slots:
    void init() { storeLanguage(std::nullopt); }

    void foundPlacesInTurnAndRound_data() {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < std::size(kFoundCases); ++i)
            QTest::newRow(kFoundCases[i].name) << static_cast<int>(i);
    }
    void foundPlacesInTurnAndRound() {
        QFETCH(int, row);
        const FoundCase& c = kFoundCases[row];
        Window w;
        QVERIFY(showWithKey(w, c.type, c.ds1995, c.places));
        QVERIFY(openBar(w));
        bar(w)->orderBox->setCurrentIndex(static_cast<int>(c.order));
        w->DataModified = false;

        search(QString::fromLatin1(c.typed));
        const int count = static_cast<int>(c.places.size());
        // Every place in turn, then the first again.
        for (int press = 0; press <= count; ++press) {
            const Place& place = c.places[static_cast<std::size_t>(press % count)];
            QCOMPARE(selected(w, place.control), placeName(place));
            QCOMPARE(bar(w)->status(), FindBar::Status::Found);
            QVERIFY2(bar(w)->statusLabel->text().startsWith(
                         QStringLiteral("Found %1 of %2: ").arg(press % count + 1).arg(count)),
                     qPrintable(bar(w)->statusLabel->text()));
            pressEnter();
        }
        // Looking changes nothing, and the box keeps the focus for the next search.
        QVERIFY(!w->DataModified);
        QCOMPARE(QApplication::focusWidget(), bar(w)->keyBox);
        QVERIFY(w.prompts.shown.isEmpty());
    }

    void theStatusLineNamesThePlace_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("apartment") << 0 << "SGrid1" << 4 << 12 << "Found 1 of 1: N ap. 11, key 3"
                                   << "Найден 1 из 1: № кв. 11, ключ 3";
        QTest::newRow("guard keys") << 2 << "SGrid3" << 1 << 2 << "Found 1 of 1: Guard keys, key 2"
                                    << "Найден 1 из 1: Ключи охраны, ключ 2";
        QTest::newRow("master key") << 2 << "Edit2" << 0 << 0 << "Found 1 of 1: Master-key"
                                    << "Найден 1 из 1: Мастер-ключ";
    }
    void theStatusLineNamesThePlace() {
        QFETCH(int, type);
        QFETCH(QString, control);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        Window w;
        const QByteArray name = control.toLatin1();
        QVERIFY(showWithKey(w, type, false, {{name.constData(), column, row}}));
        QVERIFY(openBar(w));
        search(QStringLiteral("A1B2C3"));
        QCOMPARE(bar(w)->statusLabel->text(), english);
        // The language list changes the bar with the window.
        w->ComboBox1Change(0);
        QCOMPARE(bar(w)->statusLabel->text(), russian);
        QCOMPARE(bar(w)->findAction()->text().remove(u'&'), QStringLiteral("Найти ключ…"));
        QCOMPARE(bar(w)->nextButton->text(), QStringLiteral("Далее"));
        QCOMPARE(bar(w)->orderBox->itemText(0), QStringLiteral("как на странице"));
        QCOMPARE(bar(w)->orderBox->itemText(1), QStringLiteral("как передаёт ТМ"));
        QCOMPARE(bar(w)->orderBox->itemText(2), QStringLiteral("как передаёт RFID"));
        w->ComboBox1Change(1);
        QCOMPARE(bar(w)->statusLabel->text(), english);
        QCOMPARE(bar(w)->findAction()->text().remove(u'&'), QStringLiteral("Find key…"));
        QCOMPARE(bar(w)->orderBox->itemText(1), QStringLiteral("as Touch Memory sends it"));
        QCOMPARE(bar(w)->orderBox->itemText(2), QStringLiteral("as RFID sends it"));
    }

    void whatTheBarSaysInstead_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        const int page = static_cast<int>(FindBar::DigitOrder::Page);
        const int tm = static_cast<int>(FindBar::DigitOrder::TouchMemoryReader);
        const QString notHere = QStringLiteral("The key is not on this page");
        const QString notHereRu = QStringLiteral("Ключа нет на этой странице");
        const QString bad = QStringLiteral("Type six hexadecimal digits, for example 0A 1B 2C");
        const QString badRu = QStringLiteral("Введите 6 шестнадцатеричных цифр, например 0A 1B 2C");
        const auto notFound = static_cast<int>(FindBar::Status::NotFound);
        const auto badDigits = static_cast<int>(FindBar::Status::BadDigits);
        QTest::newRow("another key") << "A1B2C4" << page << notFound << notHere << notHereRu;
        QTest::newRow("the page's digits read as Touch Memory sends them")
            << "A1B2C3" << tm << static_cast<int>(FindBar::Status::FoundReversed)
            << "The key is not on this page; found with its bytes reversed: A1 B2 C3"
            << "Ключа нет на этой странице; найден с обратным порядком байтов: A1 B2 C3";
        QTest::newRow("the page's digits reversed")
            << "C3B2A1" << page << static_cast<int>(FindBar::Status::FoundReversed)
            << "The key is not on this page; found with its bytes reversed: A1 B2 C3"
            << "Ключа нет на этой странице; найден с обратным порядком байтов: A1 B2 C3";
        QTest::newRow("a key that reads the same both ways")
            << "A1B2A1" << page << notFound << notHere << notHereRu;
        QTest::newRow("the slot the page does not show")
            << "0F0E0D" << page << static_cast<int>(FindBar::Status::NotOnPage)
            << "The key is in a slot this page does not show"
            << "Ключ в ячейке, которой нет на странице";
        QTest::newRow("five digits") << "A1B2C" << page << badDigits << bad << badRu;
        QTest::newRow("seven digits") << "A1B2C3D" << page << badDigits << bad << badRu;
        QTest::newRow("not hex") << "A1B2G3" << page << badDigits << bad << badRu;
        QTest::newRow("nothing typed") << "" << page << badDigits << bad << badRu;
        QTest::newRow("the empty key")
            << "FF FF FF" << page << static_cast<int>(FindBar::Status::EmptyKey)
            << "FF FF FF is an empty slot, not a key"
            << "FF FF FF - пустая ячейка, а не ключ";
    }
    void whatTheBarSaysInstead() {
        QFETCH(QString, typed);
        QFETCH(int, order);
        QFETCH(int, status);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        Window w;
        QVERIFY(showWithKey(w, 0, false, {{"SGrid1", 4, 12}}));
        // A slot past the hundred apartments the page shows.
        w->model().keys[2000] = KeyCode::fromMemory(0x0D, 0x0E, 0x0F);
        auto* grid = w->activePage()->findChild<StringGrid*>(QStringLiteral("SGrid1"));
        grid->setCurrent(3, 7);
        QVERIFY(openBar(w));
        bar(w)->orderBox->setCurrentIndex(order);

        search(typed);
        QCOMPARE(int(bar(w)->status()), status);
        QCOMPARE(bar(w)->statusLabel->text(), english);
        // No box comes up, and the grid stays where it was.
        QVERIFY(w.prompts.shown.isEmpty());
        QCOMPARE(selected(w, "SGrid1"), QStringLiteral("SGrid1 3,7"));
        w->ComboBox1Change(0);
        QCOMPARE(bar(w)->statusLabel->text(), russian);
    }

    void aNewKeyStartsAtItsFirstPlace() {
        Window w;
        QVERIFY(showWithKey(w, 0, false, {{"SGrid1", 2, 1}, {"SGrid1", 2, 2}}));
        w->model().keys[12] = KeyCode::fromMemory(0x03, 0x02, 0x01); // SGrid1 2,3
        w->showPage(w->pageOfSelectedType());
        QVERIFY(openBar(w));
        search(QStringLiteral("A1B2C3"));
        pressEnter();
        QCOMPARE(selected(w, "SGrid1"), QStringLiteral("SGrid1 2,2"));
        search(QStringLiteral("010203"));
        QCOMPARE(selected(w, "SGrid1"), QStringLiteral("SGrid1 2,3"));
        search(QStringLiteral("A1B2C3"));
        QCOMPARE(selected(w, "SGrid1"), QStringLiteral("SGrid1 2,1"));
        // The Next button goes on as Enter does.
        QTest::mouseClick(bar(w)->nextButton, Qt::LeftButton);
        QCOMPARE(selected(w, "SGrid1"), QStringLiteral("SGrid1 2,2"));
    }

    void escapeClosesAndTheFocusGoesToTheFoundCell() {
        Window w;
        QVERIFY(showWithKey(w, 0, false, {{"SGrid1", 5, 9}}));
        QVERIFY(openBar(w));
        search(QStringLiteral("A1B2C3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!bar(w)->isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("SGrid1"));
        QCOMPARE(selected(w, "SGrid1"), QStringLiteral("SGrid1 5,9"));
        // Opened again from the grid, whose cell keeps its key: the box holds the last key,
        // selected so typing replaces it.
        QVERIFY(openBar(w));
        QCOMPARE(bar(w)->keyBox->selectedText(), QStringLiteral("A1B2C3"));
        auto* grid = w->activePage()->findChild<StringGrid*>(QStringLiteral("SGrid1"));
        QCOMPARE(grid->cell(5, 9), QStringLiteral("A1 B2 C3"));
        QCOMPARE(w->model().keys[*keySlotOf(KeyTable::SGrid1, {5, 9})], kKey);
        QTest::mouseClick(bar(w)->closeButton, Qt::LeftButton);
        QVERIFY(!bar(w)->isVisible());
    }

    void noBarWithoutAPage() {
        Window w;
        QVERIFY(!bar(w)->findAction()->isEnabled());
        pressCtrlF(w);
        QVERIFY(!bar(w)->isVisible());

        QVERIFY(showWithKey(w, 0, false, {{"SGrid1", 2, 1}}));
        QVERIFY(bar(w)->findAction()->isEnabled());
        QVERIFY(openBar(w));
        // A type change hides the page, and the bar with it.
        w->DataModified = false;
        w->CBox2Change(2);
        QVERIFY(!bar(w)->isVisible());
        QVERIFY(!bar(w)->findAction()->isEnabled());
        pressCtrlF(w);
        QVERIFY(!bar(w)->isVisible());
        // The menu item runs it as Ctrl+F does once a page is shown again.
        w->ANew->trigger();
        bar(w)->findAction()->trigger();
        QVERIFY(bar(w)->isVisible());
    }

    void aPresentedKeyIsLookedForWhileTheBarIsOpen_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<int>("column"); // SGrid1 row 1 holds 03 02 01 and 01 02 03
        QTest::newRow("Touch Memory") << "ToolButton5"
                                      << "03 02 01" << 2;
        QTest::newRow("RFID") << "ToolButton6"
                              << "01 02 03" << 3;
    }
    void aPresentedKeyIsLookedForWhileTheBarIsOpen() {
        QFETCH(QString, reader);
        QFETCH(QString, boxText);
        QFETCH(int, column);
        Window w;
        QVERIFY(showWithKey(w, 0, false, {}));
        w->model().keys[0] = KeyCode::fromMemory(0x01, 0x02, 0x03);
        w->model().keys[1] = KeyCode::fromMemory(0x03, 0x02, 0x01);
        w->model().keyCount = 2;
        w->showPage(w->pageOfSelectedType());
        auto* button = w->findChild<QToolButton*>(reader);
        const bool touchMemory = reader == QLatin1String("ToolButton5");
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.emulator->readerMode().has_value(), 3000);
        QVERIFY(openBar(w));
        bar(w)->orderBox->setCurrentIndex(static_cast<int>(FindBar::DigitOrder::RfidReader));
        w->DataModified = false;
        const auto kind = touchMemory ? emu::KeyReader::TouchMemory : emu::KeyReader::Rfid;

        w.emulator->presentKey(kind, {0x01, 0x02, 0x03});
        QTRY_COMPARE_WITH_TIMEOUT(bar(w)->keyBox->text(), boxText, 3000);
        QCOMPARE(bar(w)->orderBox->currentIndex(), static_cast<int>(FindBar::DigitOrder::Page));
        QCOMPARE(selected(w, "SGrid1"), QStringLiteral("SGrid1 %1,1").arg(column));
        // Looked for, not placed: the model is as it was.
        QCOMPARE(int(w->model().keyCount), 2);
        QVERIFY(w->model().keys[2].isEmpty());
        QVERIFY(!w->DataModified);

        // A key that is nowhere fills the box and says so.
        w.emulator->presentKey(kind, {0x0A, 0x0B, 0x0C});
        QTRY_COMPARE_WITH_TIMEOUT(bar(w)->status(), FindBar::Status::NotFound, 3000);
        QVERIFY(w->model().keys[2].isEmpty());

        // Closed, the bar leaves presented keys to the page again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        auto* grid = w->activePage()->findChild<StringGrid*>(QStringLiteral("SGrid1"));
        grid->setCurrent(4, 1);
        w.emulator->presentKey(kind, {0x0A, 0x0B, 0x0C});
        QTRY_COMPARE_WITH_TIMEOUT(int(w->model().keyCount), 3, 3000);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(w.prompts.shown.isEmpty());
    }

    // What the bar said was about the page it was said on; the next page starts silent.
    void theStatusGoesWithItsPage() {
        Window w;
        QVERIFY(showWithKey(w, 0, false, {{"SGrid1", 2, 1}}));
        QVERIFY(openBar(w));
        search(QStringLiteral("A1B2C3"));
        QCOMPARE(bar(w)->status(), FindBar::Status::Found);
        w->DataModified = false;
        pickWithKeys(w->CBox2, 0, 2);
        clickMenuItem(w->MFile, w->MFile_New);
        QVERIFY(openBar(w));
        QCOMPARE(bar(w)->status(), FindBar::Status::None);
        QCOMPARE(bar(w)->statusLabel->text(), QString());
    }

    // Each time the bar opens it reads the digits as the page shows them, so "not on this
    // page" never silently means "not in the order chosen last time".
    void theBarOpensOnThePagesOrder() {
        Window w;
        QVERIFY(showWithKey(w, 0, false, {{"SGrid1", 2, 1}}));
        QVERIFY(openBar(w));
        bar(w)->orderBox->setCurrentIndex(static_cast<int>(FindBar::DigitOrder::TouchMemoryReader));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(openBar(w));
        QCOMPARE(bar(w)->orderBox->currentIndex(), static_cast<int>(FindBar::DigitOrder::Page));
        search(QStringLiteral("A1B2C3"));
        QCOMPARE(bar(w)->status(), FindBar::Status::Found);
    }

    // On the Russian layout the box takes the hex letters by their keys, as the tables do.
    void theBoxTakesKeysTypedOnTheRussianLayout() {
        Window w;
        QVERIFY(showWithKey(w, 0, false, {{"SGrid1", 3, 4}}));
        QVERIFY(openBar(w));
        typeOn(Layout::Russian, bar(w)->keyBox, QStringLiteral("a1B2c3\n"));
        QCOMPARE(bar(w)->keyBox->text(), QStringLiteral("A1B2C3"));
        QCOMPARE(selected(w, "SGrid1"), QStringLiteral("SGrid1 3,4"));
    }

    // The order list is as wide as its longest entry in the language shown, whichever language
    // the bar was first shown in.
    void theOrderNamesFitInBothLanguages() {
        storeLanguage(0); // first shown with the Russian names
        Window w;
        QVERIFY(showWithKey(w, 0, false, {}));
        QVERIFY(openBar(w));
        QComboBox* box = bar(w)->orderBox;
        const auto fits = [box] {
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.subControls = QStyle::SC_All;
            option.frame = true;
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, box);
            for (int i = 0; i < box->count(); ++i)
                if (box->fontMetrics().horizontalAdvance(box->itemText(i)) > field.width())
                    return false;
            return true;
        };
        for (const int language : {1, 0, 1}) {
            w->ComboBox1Change(language);
            QTRY_VERIFY2_WITH_TIMEOUT(fits(), qPrintable(box->itemText(1)), 2000);
        }
    }

    // A key presented on each reader is found with its bytes typed as the reader sent them,
    // in the bar and by okran find on the saved file; in the other reader's order the bar and
    // okran say it was found with its bytes reversed.
    void aPresentedKeyIsFoundAsItsReaderSentIt_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("shown"); // the page's text of the key presented as 55 66 77
        QTest::newRow("Touch Memory") << "ToolButton5"
                                      << "77 66 55";
        QTest::newRow("RFID") << "ToolButton6"
                              << "55 66 77";
    }
    void aPresentedKeyIsFoundAsItsReaderSentIt() {
        QFETCH(QString, reader);
        QFETCH(QString, shown);
        const bool touchMemory = reader == QLatin1String("ToolButton5");
        Window w;
        QVERIFY(showWithKey(w, 0, false, {}));
        auto* grid = w->activePage()->findChild<StringGrid*>(QStringLiteral("SGrid1"));
        grid->setCurrent(2, 1);
        auto* button = w->findChild<QToolButton*>(reader);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.emulator->readerMode().has_value(), 3000);
        w.emulator->presentKey(touchMemory ? emu::KeyReader::TouchMemory : emu::KeyReader::Rfid,
                               {0x55, 0x66, 0x77});
        QTRY_COMPARE_WITH_TIMEOUT(grid->cell(2, 1), shown, 3000);
        QTest::mouseClick(button, Qt::LeftButton);

        const auto own =
            touchMemory ? FindBar::DigitOrder::TouchMemoryReader : FindBar::DigitOrder::RfidReader;
        const auto other =
            touchMemory ? FindBar::DigitOrder::RfidReader : FindBar::DigitOrder::TouchMemoryReader;
        QVERIFY(openBar(w));
        bar(w)->orderBox->setCurrentIndex(static_cast<int>(own));
        search(QStringLiteral("55 66 77"));
        QCOMPARE(bar(w)->status(), FindBar::Status::Found);
        QCOMPARE(selected(w, "SGrid1"), QStringLiteral("SGrid1 2,1"));
        bar(w)->orderBox->setCurrentIndex(static_cast<int>(other));
        search(QStringLiteral("55 66 77"));
        QCOMPARE(bar(w)->status(), FindBar::Status::FoundReversed);
        QVERIFY(bar(w)->statusLabel->text().endsWith(shown));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("house.okr"));
        QVERIFY(saveDataFile(file.toStdString(), w->model()));
        const auto find = [&file](const QStringList& reader, int exitCode) {
            QProcess okran;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
            okran.setProcessEnvironment(environment);
            okran.start(QStringLiteral(OKRAN_CLI_PROGRAM),
                        QStringList{"find"} + reader + QStringList{"55 66 77", file});
            if (!okran.waitForFinished(30000)) return QStringLiteral("okran did not finish");
            if (okran.exitCode() != exitCode)
                return QStringLiteral("exit %1: %2")
                    .arg(okran.exitCode())
                    .arg(QString::fromUtf8(okran.readAllStandardError()));
            return QString::fromUtf8(okran.readAllStandardOutput() + okran.readAllStandardError());
        };
        const QStringList ownReader{"--reader", touchMemory ? "tm" : "rfid"};
        const QStringList otherReader{"--reader", touchMemory ? "rfid" : "tm"};
        QCOMPARE(find(ownReader, 0), file + QStringLiteral(": SGrid1, N ap. 0, key 1, keys[0]\n"));
        QCOMPARE(find(otherReader, 1), QStringLiteral("okran: found with its bytes reversed: ") +
                                           shown + QStringLiteral(", ") + file +
                                           QStringLiteral(": SGrid1, N ap. 0, key 1, keys[0]\n"));
        QVERIFY(w.prompts.shown.isEmpty());
    }
};

OKRAN_WINDOW_TEST_MAIN(FindBarTest)
#include "FindBarTest.moc"
