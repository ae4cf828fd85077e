// The window from the keyboard alone: every kind of cell (code, key, guard key, master-key field)
// with each reader state and each key (moving, leaving, Escape, digits, Delete, copy, paste) in
// both keyboard layouts, with real key events; where the focus and the current cell go, that no
// box ever comes up, what the status bar says and what the model holds. Then a whole job done
// without the mouse: a chip read, a code and a key typed, the chip written, Save As, Exit.
#include "LayoutKeys.h"
#include "WindowFixture.h"

#include "DigitCoding.h"
#include "EditControls.h"
#include "Layouts.h"
#include "StartPanel.h"
#include "StringGrid.h"
#include "editing/KeyTables.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>

using namespace okran;
using namespace okran::test;

namespace {

enum class Kind { Code, Key, Guard, Master };
enum class Reader { Up, TouchMemory, Rfid };
enum class Press {
    Down,
    Tab,
    ShiftTab,
    PageDown,
    Escape,
    Digit,
    Letter,
    Delete,
    Copy,
    PasteKey,
    PasteCode,
    PasteBad
};

// What the status bar says afterwards.
enum class Said { Nothing, Reader, NotKey, NotCode };

const char* const kReaderText = "Press F2 (TM) or F3 (RFID) first";

// The cell each kind is tried in, and what it holds before.
struct Place {
    ControllerType type;
    const char* control;
    CellPos cell; // {0, 0} for the master-key field
};

Place placeOf(Kind kind) {
    switch (kind) {
    case Kind::Code:
        return {0, "SGrid1", {1, 3}};
    case Kind::Key:
        return {0, "SGrid1", {3, 3}};
    case Kind::Guard:
        return {2, "SGrid3", {1, 3}};
    case Kind::Master:
        break;
    }
    return {2, "Edit2", {0, 0}};
}

ControllerModel startModel(Kind kind) {
    ControllerModel model = newModel(placeOf(kind).type);
    model.individualCodes[2] = 0x5555;
    model.extraKeys[2] = KeyCode::fromMemory(0x33, 0x22, 0x11);
    model.masterKey = KeyCode::fromMemory(0x66, 0x55, 0x44);
    return model;
}

// The stored value the cell or field stands for, as the window shows it.
std::string storedValue(const ControllerModel& model, Kind kind) {
    switch (kind) {
    case Kind::Code:
        return formatDigitWord(model.individualCodes[2]);
    case Kind::Key:
        return formatKeyText(model.keys[13]);
    case Kind::Guard:
        return formatKeyText(model.extraKeys[2]);
    case Kind::Master:
        break;
    }
    return formatKeyText(model.masterKey);
}

// One kind of cell and one key: what happens with the reader buttons up and with either down.
// A cell of {-1, -1} means the focus left the control; a row of 0 one further down than the
// next.
struct Case {
    const char* name;
    Kind kind;
    Press press;
    CellPos cellUp;
    CellPos cellDown;
    Said saidUp;
    Said saidDown;
    const char* valueUp; // the stored value afterwards
    const char* valueTm;
    const char* valueRfid;
    const char* shown;  // the cell's or field's text afterwards unless refused ("": stored)
    const char* copied; // the clipboard afterwards ("" unchanged)
};

constexpr CellPos kLeft{-1, -1};
constexpr auto N = Said::Nothing;
constexpr auto R = Said::Reader;

// clang-format off
const Case kCases[] = {
    {"code: arrow", Kind::Code, Press::Down, {1, 4}, {1, 4}, N, N, "5555", "5555", "5555", "5555", ""},
    {"code: Tab", Kind::Code, Press::Tab, kLeft, kLeft, N, N, "5555", "5555", "5555", "5555", ""},
    {"code: Shift+Tab", Kind::Code, Press::ShiftTab, kLeft, kLeft, N, N, "5555", "5555", "5555", "5555", ""},
    {"code: Page Down", Kind::Code, Press::PageDown, {1, 0}, {1, 0}, N, N, "5555", "5555", "5555", "5555", ""},
    {"code: Escape", Kind::Code, Press::Escape, {1, 3}, {1, 3}, N, N, "5555", "5555", "5555", "5555", ""},
    {"code: digit", Kind::Code, Press::Digit, {1, 3}, {1, 3}, N, N, "5555", "5555", "5555", "7", ""},
    {"code: hex letter", Kind::Code, Press::Letter, {1, 3}, {1, 3}, N, N, "5555", "5555", "5555", "5555", ""},
    {"code: Delete", Kind::Code, Press::Delete, {1, 3}, {1, 3}, N, N, "FFFF", "FFFF", "FFFF", "FFFF", ""},
    {"code: Ctrl+C", Kind::Code, Press::Copy, {1, 3}, {1, 3}, N, N, "5555", "5555", "5555", "5555", "5555"},
    {"code: Ctrl+V of a code", Kind::Code, Press::PasteCode, {1, 4}, {1, 4}, N, N, "0123", "0123", "0123", "0123", ""},
    {"code: Ctrl+V of a key", Kind::Code, Press::PasteKey, {1, 3}, {1, 3}, Said::NotCode, Said::NotCode, "5555", "5555", "5555", "5555", ""},

    {"key: arrow", Kind::Key, Press::Down, {3, 4}, {3, 4}, N, N, "FF FF FF", "FF FF FF", "FF FF FF", "FF FF FF", ""},
    {"key: Tab", Kind::Key, Press::Tab, kLeft, kLeft, N, N, "FF FF FF", "FF FF FF", "FF FF FF", "FF FF FF", ""},
    {"key: Shift+Tab", Kind::Key, Press::ShiftTab, kLeft, kLeft, N, N, "FF FF FF", "FF FF FF", "FF FF FF", "FF FF FF", ""},
    {"key: Page Down", Kind::Key, Press::PageDown, {3, 0}, {3, 0}, N, N, "FF FF FF", "FF FF FF", "FF FF FF", "FF FF FF", ""},
    {"key: Escape", Kind::Key, Press::Escape, {3, 3}, {3, 3}, N, N, "FF FF FF", "FF FF FF", "FF FF FF", "FF FF FF", ""},
    {"key: digit", Kind::Key, Press::Digit, {3, 3}, {3, 3}, R, N, "FF FF FF", "FF FF FF", "FF FF FF", "7", ""},
    {"key: hex letter", Kind::Key, Press::Letter, {3, 3}, {3, 3}, R, N, "FF FF FF", "FF FF FF", "FF FF FF", "A", ""},
    {"key: Delete", Kind::Key, Press::Delete, {3, 3}, {3, 3}, R, N, "FF FF FF", "FF FF FF", "FF FF FF", "FF FF FF", ""},
    {"key: Ctrl+C", Kind::Key, Press::Copy, {3, 3}, {3, 3}, N, N, "FF FF FF", "FF FF FF", "FF FF FF", "FF FF FF", "FF FF FF"},
    {"key: Ctrl+V of a key", Kind::Key, Press::PasteKey, {3, 3}, {4, 3}, R, N, "FF FF FF", "AB 12 CD", "CD 12 AB", "", ""},
    {"key: Ctrl+V of words", Kind::Key, Press::PasteBad, {3, 3}, {3, 3}, Said::NotKey, Said::NotKey, "FF FF FF", "FF FF FF", "FF FF FF", "FF FF FF", ""},

    {"guard key: arrow", Kind::Guard, Press::Down, {1, 4}, {1, 4}, N, N, "11 22 33", "11 22 33", "11 22 33", "11 22 33", ""},
    {"guard key: Tab", Kind::Guard, Press::Tab, kLeft, kLeft, N, N, "11 22 33", "11 22 33", "11 22 33", "11 22 33", ""},
    {"guard key: Shift+Tab", Kind::Guard, Press::ShiftTab, kLeft, kLeft, N, N, "11 22 33", "11 22 33", "11 22 33", "11 22 33", ""},
    {"guard key: Page Down", Kind::Guard, Press::PageDown, {1, 0}, {1, 0}, N, N, "11 22 33", "11 22 33", "11 22 33", "11 22 33", ""},
    {"guard key: Escape", Kind::Guard, Press::Escape, {1, 3}, {1, 3}, N, N, "11 22 33", "11 22 33", "11 22 33", "11 22 33", ""},
    {"guard key: digit", Kind::Guard, Press::Digit, {1, 3}, {1, 3}, R, N, "11 22 33", "11 22 33", "11 22 33", "7", ""},
    {"guard key: hex letter", Kind::Guard, Press::Letter, {1, 3}, {1, 3}, R, N, "11 22 33", "11 22 33", "11 22 33", "A", ""},
    {"guard key: Delete", Kind::Guard, Press::Delete, {1, 3}, {1, 3}, R, N, "11 22 33", "FF FF FF", "FF FF FF", "FF FF FF", ""},
    {"guard key: Ctrl+C", Kind::Guard, Press::Copy, {1, 3}, {1, 3}, N, N, "11 22 33", "11 22 33", "11 22 33", "11 22 33", "11 22 33"},
    {"guard key: Ctrl+V of a key", Kind::Guard, Press::PasteKey, {1, 3}, {1, 4}, R, N, "11 22 33", "AB 12 CD", "CD 12 AB", "", ""},
    {"guard key: Ctrl+V of words", Kind::Guard, Press::PasteBad, {1, 3}, {1, 3}, Said::NotKey, Said::NotKey, "11 22 33", "11 22 33", "11 22 33", "11 22 33", ""},

    {"master key: arrow", Kind::Master, Press::Down, {0, 0}, {0, 0}, N, N, "44 55 66", "44 55 66", "44 55 66", "44 55 66", ""},
    {"master key: Tab", Kind::Master, Press::Tab, kLeft, kLeft, N, N, "44 55 66", "44 55 66", "44 55 66", "44 55 66", ""},
    {"master key: Shift+Tab", Kind::Master, Press::ShiftTab, kLeft, kLeft, N, N, "44 55 66", "44 55 66", "44 55 66", "44 55 66", ""},
    {"master key: Page Down", Kind::Master, Press::PageDown, {0, 0}, {0, 0}, N, N, "44 55 66", "44 55 66", "44 55 66", "44 55 66", ""},
    {"master key: Escape", Kind::Master, Press::Escape, {0, 0}, {0, 0}, N, N, "44 55 66", "44 55 66", "44 55 66", "44 55 66", ""},
    {"master key: hex letter", Kind::Master, Press::Letter, {0, 0}, {0, 0}, N, N, "44 55 66", "44 55 66", "44 55 66", "44 55 66", ""},
    {"master key: Delete", Kind::Master, Press::Delete, {0, 0}, {0, 0}, N, N, "FF FF FF", "FF FF FF", "FF FF FF", "FF FF FF", ""},
    {"master key: Ctrl+C", Kind::Master, Press::Copy, {0, 0}, {0, 0}, N, N, "44 55 66", "44 55 66", "44 55 66", "44 55 66", "44 55 66"},
    {"master key: Ctrl+V of a key", Kind::Master, Press::PasteKey, {0, 0}, {0, 0}, R, N, "44 55 66", "AB 12 CD", "CD 12 AB", "", ""},
    {"master key: Ctrl+V of words", Kind::Master, Press::PasteBad, {0, 0}, {0, 0}, Said::NotKey, Said::NotKey, "44 55 66", "44 55 66", "44 55 66", "44 55 66", ""},
};
// clang-format on

// The letter keys of Ctrl+C and Ctrl+V as each layout sends them.
struct CommandLetter {
    int latinKey;
    char16_t russian;
    quint32 keycode;
    quint32 latinSym;
    quint32 russianSym;
};
const CommandLetter kLetterC{Qt::Key_C, u'С', 54, 0x63, 0x6d3};
const CommandLetter kLetterV{Qt::Key_V, u'М', 55, 0x76, 0x6cd};

void commandKey(QWidget* target, const CommandLetter& letter, Layout layout) {
    const bool russian = layout == Layout::Russian;
    sendKey(target, russian ? int(letter.russian) : letter.latinKey, Qt::ControlModifier,
            letter.keycode, russian ? letter.russianSym : letter.latinSym, layout, QString());
}

void press(QWidget* target, Press key, Layout layout) {
    switch (key) {
    case Press::Down:
        QTest::keyClick(target, Qt::Key_Down);
        return;
    case Press::Tab:
        QTest::keyClick(target, Qt::Key_Tab);
        return;
    case Press::ShiftTab:
        QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
        return;
    case Press::PageDown:
        QTest::keyClick(target, Qt::Key_PageDown);
        return;
    case Press::Escape:
        QTest::keyClick(target, Qt::Key_Escape);
        return;
    case Press::Digit:
        typeOn(layout, target, QStringLiteral("7"));
        return;
    case Press::Letter:
        typeOn(layout, target, QStringLiteral("a"));
        return;
    case Press::Delete:
        QTest::keyClick(target, Qt::Key_Delete);
        return;
    case Press::Copy:
        commandKey(target, kLetterC, layout);
        return;
    case Press::PasteKey:
    case Press::PasteCode:
    case Press::PasteBad:
        commandKey(target, kLetterV, layout);
        return;
    }
}

QString clipboardFor(Press key) {
    switch (key) {
    case Press::PasteKey:
        return QStringLiteral("ab 12 cd");
    case Press::PasteCode:
        return QStringLiteral("0123");
    case Press::PasteBad:
        return QStringLiteral("hello");
    default:
        return QStringLiteral("before");
    }
}

QString saidText(Said said, const QString& pasted) {
    switch (said) {
    case Said::Nothing:
        return {};
    case Said::Reader:
        return QString::fromUtf8(kReaderText);
    case Said::NotKey:
        return QStringLiteral("No key (6 hex digits): \"%1\"").arg(pasted);
    case Said::NotCode:
        return QStringLiteral("No code (4 digits): \"%1\"").arg(pasted);
    }
    return {};
}

// Only the letter keys differ between the layouts.
bool readsTheLayout(Press key) {
    return key == Press::Letter || key == Press::Copy || key == Press::PasteKey ||
           key == Press::PasteCode || key == Press::PasteBad;
}

// Chooses a menu item with the keyboard: Alt and the menu's letter, then each item's letter.
void menuByKeys(QWidget* from, const char* letters) {
    QTest::keyClick(from, letters[0], Qt::AltModifier);
    for (const char* letter = letters + 1; *letter; ++letter) {
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY2(popup, "no menu open");
        QTest::keyClick(popup, *letter);
    }
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void init() { storeLanguage(1); }

    void everyCellKindAndKey_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("layout");
        for (int i = 0; i < int(std::size(kCases)); ++i)
            for (const auto& [reader, readerName] :
                 {std::pair{Reader::Up, "buttons up"}, std::pair{Reader::TouchMemory, "TM"},
                  std::pair{Reader::Rfid, "RFID"}})
                for (const auto& [layout, layoutName] :
                     {std::pair{Layout::Latin, "Latin"}, std::pair{Layout::Russian, "Russian"}})
                    if (layout == Layout::Latin || readsTheLayout(kCases[i].press))
                        QTest::addRow("%s, %s, %s", kCases[i].name, readerName, layoutName)
                            << i << int(reader) << int(layout);
    }
    void everyCellKindAndKey() {
        QFETCH(int, index);
        QFETCH(int, reader);
        QFETCH(int, layout);
        const Case& c = kCases[index];
        const auto readerState = static_cast<Reader>(reader);
        const bool down = readerState != Reader::Up;
        const Place place = placeOf(c.kind);

        Window w;
        QVERIFY(activate(w));
        showModelOf(w, place.type, startModel(c.kind));
        QWidget* target = w->PageControl1->findChild<QWidget*>(QLatin1String(place.control));
        QVERIFY(target);
        auto* grid = qobject_cast<StringGrid*>(target);
        if (grid)
            clickCell(grid, place.cell.column, place.cell.row);
        else
            QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), target);
        // The byte order of a reader button, without its reader mode.
        w->ToolButton5->setChecked(readerState == Reader::TouchMemory);
        w->ToolButton6->setChecked(readerState == Reader::Rfid);
        QGuiApplication::clipboard()->setText(clipboardFor(c.press));
        w->showStatus(QString());

        press(target, c.press, static_cast<Layout>(layout));

        QCOMPARE(shownTexts(w.prompts), QStringList());
        const CellPos expected = down ? c.cellDown : c.cellUp;
        if (expected == kLeft) {
            QVERIFY(QApplication::focusWidget() != target);
        } else {
            QCOMPARE(QApplication::focusWidget(), target);
            if (grid) {
                QCOMPARE(grid->col(), expected.column);
                if (expected.row == 0)
                    QVERIFY2(grid->row() > place.cell.row + 1,
                             qPrintable(QString::number(grid->row())));
                else
                    QCOMPARE(grid->row(), expected.row);
            }
        }
        const Said said = down ? c.saidDown : c.saidUp;
        QCOMPARE(w->StatusText->text(), saidText(said, clipboardFor(c.press)));
        QCOMPARE(w->ToolButton5->property("attention").toBool(), said == Said::Reader);
        const char* value = readerState == Reader::Up            ? c.valueUp
                            : readerState == Reader::TouchMemory ? c.valueTm
                                                                 : c.valueRfid;
        QCOMPARE(QString::fromStdString(storedValue(w->model(), c.kind)), QLatin1String(value));
        const QString shown = grid ? grid->cell(place.cell.column, place.cell.row)
                                   : static_cast<QLineEdit*>(target)->text();
        // An entry begun shows what was typed; a refused key leaves what the cell holds.
        const bool typed = *c.shown && said != Said::Reader;
        QCOMPARE(shown, QLatin1String(typed ? c.shown : value));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 *c.copied ? QLatin1String(c.copied) : clipboardFor(c.press));
    }

    // A pasted key is one step of the edit history, as a typed one is.
    void aPastedKeyIsUndone() {
        Window w;
        QVERIFY(activate(w));
        showModelOf(w, 0, newModel(0));
        auto* grid = w->PageControl1->findChild<StringGrid*>(QStringLiteral("SGrid1"));
        clickCell(grid, 2, 1);
        w->ToolButton5->setChecked(true);
        QGuiApplication::clipboard()->setText(QStringLiteral("AB12CD"));
        commandKey(grid, kLetterV, Layout::Latin);
        QCOMPARE(formatKeyText(w->model().keys[0]), std::string("AB 12 CD"));
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier); // the step is taken at once
        QTRY_COMPARE(w->model().keys[0], KeyCode::empty());
        QCOMPARE(grid->cell(2, 1), QStringLiteral("FF FF FF"));
    }

    // The tool buttons are out of the Tab chain (their keys stay), and Tab goes from the type
    // list to the page's first field.
    void tabGoesFromTheTypeListToThePage() {
        Window w;
        QVERIFY(activate(w));
        showModelOf(w, 0, newModel(0));
        for (QToolButton* button : {w->ToolButton1, w->ToolButton2, w->ToolButton3, w->ToolButton5,
                                    w->ToolButton6, w->ToolButton8, w->ToolButton10})
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QCOMPARE(w->ToolButton5->toolTip(), QStringLiteral("Reading keys OKRAN-TX (F2)"));
        w->CBox2->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->CBox2, Qt::Key_Tab);
        QWidget* page = w->PageControl1->currentWidget();
        QVERIFY(page->isAncestorOf(QApplication::focusWidget()));
        QWidget* first = page->nextInFocusChain();
        while (!(first->focusPolicy() & Qt::TabFocus) || !first->isVisible() || !first->isEnabled())
            first = first->nextInFocusChain();
        QCOMPARE(QApplication::focusWidget(), first);

        // F2 and F3 press the reader buttons wherever the focus is.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QVERIFY(w->ToolButton5->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QVERIFY(!w->ToolButton5->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QVERIFY(w->ToolButton6->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QVERIFY(!w->ToolButton6->isChecked());
        QCOMPARE(shownTexts(w.prompts), QStringList());
    }

    // With no mouse event at all: the chip read, a code and a key typed (the Touch Memory reader
    // chosen by its key), the chip written back, Save As, Exit.
    void aWholeJobWithoutTheMouse() {
        ControllerModel sample = newModel(0);
        sample.keys[0] = KeyCode::fromMemory(0x01, 0x02, 0x03);
        sample.individualCodes[0] = 0x1111;
        const auto image = saveImage(0, ChipKind::C24C16, sample);
        QVERIFY(image);
        Window w(emu::makeChip(ChipKind::C24C16, *image));
        QVERIFY(activate(w));
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("house.okr"));

        // The type list by Tab, then its entry by the arrows.
        for (int tab = 0; tab < 20 && QApplication::focusWidget() != w->CBox2; ++tab)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : w.form.get(),
                            Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->CBox2);
        pickWithKeys(w->CBox2, w->CBox2->currentIndex(), 0);

        // Commands > Read chip > 24C16.
        menuByKeys(QApplication::focusWidget(), "cr1");
        auto* apartments = w->PageControl1->findChild<StringGrid*>(QStringLiteral("SGrid1"));
        QTRY_COMPARE_WITH_TIMEOUT(formatKeyText(w->model().keys[0]), std::string("03 02 01"),
                                  10000);
        QTRY_COMPARE(QApplication::focusWidget(), apartments);

        // The code of apartment 2: Left to the code column, Down a row, four digits.
        QTest::keyClick(apartments, Qt::Key_Left);
        QTest::keyClick(apartments, Qt::Key_Down);
        typeOn(Layout::Russian, apartments, QStringLiteral("2468"));
        QCOMPARE(formatDigitWord(w->model().individualCodes[1]), std::string("2468"));

        // F2 for the Touch Memory reader, then a key into apartment 3's first key cell.
        QTest::keyClick(apartments, Qt::Key_F2);
        QTRY_VERIFY_WITH_TIMEOUT(w.emulator->readerMode().has_value(), 5000);
        QTest::keyClick(apartments, Qt::Key_Right);
        typeOn(Layout::Russian, apartments, QStringLiteral("a1b2c3"));
        QCOMPARE(formatKeyText(w->model().keys[12]), std::string("A1 B2 C3"));
        QTest::keyClick(apartments, Qt::Key_F2);
        QTRY_VERIFY_WITH_TIMEOUT(!w.emulator->readerMode().has_value(), 5000);

        // Commands > Write chip > 24C16.
        menuByKeys(apartments, "cw1");
        QTRY_VERIFY_WITH_TIMEOUT(w->link().CurrentOperation() == AdapterOperation::None, 20000);
        const auto chip = w.emulator->chip();
        QVERIFY(chip.has_value());
        const ControllerModel written = decoded(newModel(0), 0, ChipKind::C24C16, chip->bytes);
        QCOMPARE(formatDigitWord(written.individualCodes[1]), std::string("2468"));
        QCOMPARE(formatKeyText(written.keys[12]), std::string("A1 B2 C3"));

        // Save As (Ctrl+Shift+S) into the folder, then Exit (Ctrl+Q) with nothing to ask.
        w.prompts.files << Prompts::FileChoice{file, QStringLiteral("data file(*.okr)")};
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QFileInfo::exists(file));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!w->isVisible());
        QVERIFY2(std::none_of(w.prompts.shown.begin(), w.prompts.shown.end(),
                              [](const auto& box) { return box.icon == Prompts::Icon::Error; }),
                 qPrintable(shownTexts(w.prompts).join('\n')));
    }
};

OKRAN_WINDOW_TEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
