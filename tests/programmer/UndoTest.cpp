// Undo and Redo in the programmer window with real key events (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y):
// every kind of edit (typed, presented on the emulated reader, imported) taken back and done
// again, model and page; the modified mark follows the saved step; New, Open and a chip read
// start the history afresh; a key half typed is what Ctrl+Z takes back first.
#include "WindowFixture.h"

#include "ControllerPage.h"
#include "DataFile.h"
#include "DigitCoding.h"
#include "EditControls.h"
#include "EditHistory.h"
#include "FileIo.h"
#include "Layouts.h"
#include "StringGrid.h"
#include "tables/TableCsv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include <functional>

using namespace okran;
using namespace okran::test;

namespace {

const QString kDataFilter = QStringLiteral("файл данных(*.okr)");

// A page of a type, shown as New shows it, with the window active so focus and shortcuts work.
bool showType(Window& w, ControllerType type) {
    w->selectType(type);
    w->ANew->trigger();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w.form.get());
}

template <class T = QWidget> T* control(Window& w, const char* name) {
    return w->PageControl1->findChild<T*>(QLatin1String(name));
}

void clickCell(StringGrid* grid, int c, int r) {
    const QModelIndex index = grid->model()->index(r - 1, c - 1);
    QCoreApplication::processEvents();
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

void typeInto(Window& w, const char* name, int c, int r, const char* keys) {
    auto* grid = control<StringGrid>(w, name);
    clickCell(grid, c, r);
    QTest::keyClicks(grid, QLatin1String(keys));
}

// A shortcut as the keyboard delivers it, to the control that has the focus.
void press(Window& w, QKeyCombination keys) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.form.get();
    QTest::keyPress(target, keys.key(), keys.keyboardModifiers());
    QTest::keyRelease(target, keys.key(), keys.keyboardModifiers());
}
const QKeyCombination kUndo = Qt::CTRL | Qt::Key_Z;
const QKeyCombination kRedo = Qt::CTRL | Qt::SHIFT | Qt::Key_Z;
const QKeyCombination kRedoY = Qt::CTRL | Qt::Key_Y;

// What the window shows: the model, its type, the page, and every cell, field, box and spin
// edit on that page.
struct Shown {
    ControllerModel model;
    int type;
    QStringList page;
};

Shown shown(Window& w) {
    Shown s{w->model(), w->selectedType(), {}};
    ControllerPage* page = w->activePage();
    s.page << page->objectName();
    for (auto* grid : page->findChildren<StringGrid*>())
        for (int r = 1; r <= grid->rowCount(); ++r)
            for (int c = 1; c <= grid->columnCount(); ++c)
                s.page << QStringLiteral("%1 %2,%3 %4")
                              .arg(grid->objectName())
                              .arg(c)
                              .arg(r)
                              .arg(grid->cell(c, r));
    for (auto* field : page->findChildren<MaskEdit*>())
        s.page << field->objectName() + ' ' + field->shownText();
    for (auto* box : page->findChildren<QCheckBox*>())
        s.page << box->objectName() + (box->isChecked() ? " on " : " off ") + box->text();
    for (auto* spin : page->findChildren<QSpinBox*>())
        s.page << spin->objectName() + ' ' + QString::number(spin->value());
    return s;
}

bool sameShown(const Shown& a, const Shown& b) {
    return a.model == b.model && a.type == b.type && a.page == b.page;
}

struct EditCase {
    const char* name;
    ControllerType type;
    std::function<void(Window&)> edit;
    std::function<void(Window&)> setUp = nullptr; // a step before the one taken back
};

const EditCase kEdits[] = {
    {"a typed key", 0,
     [](Window& w) {
         w->ToolButton5->setChecked(true); // the byte order, no reader mode
         typeInto(w, "SGrid1", 2, 1, "a1b2c3");
     }},
    {"a deleted key", 0,
     [](Window& w) {
         clickCell(control<StringGrid>(w, "SGrid1"), 2, 1);
         QTest::keyClick(control<StringGrid>(w, "SGrid1"), Qt::Key_Delete);
     },
     [](Window& w) {
         w->ToolButton5->setChecked(true);
         typeInto(w, "SGrid1", 2, 1, "a1b2c3");
     }},
    {"a presented key", 0,
     [](Window& w) {
         auto* grid = control<StringGrid>(w, "SGrid1");
         clickCell(grid, 2, 1);
         w.emulator->presentKey(emu::KeyReader::TouchMemory, {0x01, 0x02, 0x03});
         QTRY_COMPARE_WITH_TIMEOUT(grid->cell(2, 1), QStringLiteral("03 02 01"), 3000);
     },
     [](Window& w) {
         QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
         QTRY_VERIFY_WITH_TIMEOUT(w.emulator->readerMode().has_value(), 3000);
     }},
    {"a code", 0, [](Window& w) { typeInto(w, "SGrid1", 1, 5, "3906"); }},
    {"a password", 0,
     [](Window& w) {
         auto* service = control<MaskEdit>(w, "MaskEdit1");
         QTest::mouseClick(service, Qt::LeftButton);
         QTest::keyClick(service, Qt::Key_Home);
         QTest::keyClicks(service, QStringLiteral("1234"));
     }},
    {"an option box", 0,
     [](Window& w) {
         auto* box = control<QCheckBox>(w, "CB2");
         QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
     }},
    {"a spin edit", 9,
     [](Window& w) {
         auto* spin = control<QSpinBox>(w, "CSpinEdit5");
         spin->setFocus();
         QTest::keyClick(spin, Qt::Key_Up);
         QTest::keyClick(spin, Qt::Key_Up);
     }},
    {"Fill codes", 0,
     [](Window& w) {
         w.prompts.answers << Prompts::Answer::Yes; // replace the codes stored now
         clickMenuItem(w->MCmd, w->N5);
         QCOMPARE(w.prompts.shown.size(), 1);
         w.prompts.shown.clear();
     }},
    {"a CSV import", 0,
     [](Window& w) {
         ControllerModel table = newModel(0);
         table.individualCodes[3] = 0x1234;
         table.keys[0] = KeyCode::fromMemory(0x01, 0x02, 0x03);
         const std::string csv = exportTableCsv(table, 0, false, 1);
         const QString file = w.images.filePath(QStringLiteral("table.csv"));
         writeFileReplacing(file.toStdString(), reinterpret_cast<const std::uint8_t*>(csv.data()),
                            csv.size());
         w.prompts.files << Prompts::FileChoice{file, QString()};
         w.prompts.choices << 0; // Merge: only the rows the file names
         clickMenuItem(w->MFile, w->MFile_ImportCsv);
         QCOMPARE(w.prompts.shown.size(), 1);
         w.prompts.shown.clear();
     }},
    {"a conversion to another page", 0,
     [](Window& w) { clickMenuItem(w->N1, w->findChild<QAction*>(QStringLiteral("toLOR32"))); }},
};

} // namespace

class UndoTest : public QObject {
    Q_OBJECT
private slots:
    void init() { storeLanguage(std::nullopt); }

    void everyEditIsUndoneAndRedone_data() {
        QTest::addColumn<int>("edit");
        for (int i = 0; i < int(std::size(kEdits)); ++i)
            QTest::newRow(kEdits[i].name) << i;
    }
    void everyEditIsUndoneAndRedone() {
        QFETCH(int, edit);
        const EditCase& c = kEdits[edit];
        Window w;
        QVERIFY(showType(w, c.type));
        QVERIFY(!w->history().AUndo->isEnabled());
        if (c.setUp) c.setUp(w);
        const Shown before = shown(w);

        c.edit(w);
        const Shown after = shown(w);
        QVERIFY(!(after.model == before.model));

        for (const QKeyCombination redo : {kRedo, kRedoY}) {
            press(w, kUndo);
            QVERIFY2(sameShown(shown(w), before), qPrintable(shown(w).page.join('|')));
            QVERIFY(w->history().ARedo->isEnabled());
            press(w, redo);
            QVERIFY(sameShown(shown(w), after));
            QVERIFY(!w->history().ARedo->isEnabled());
        }
        QVERIFY(w.prompts.shown.isEmpty());
    }

    // Undo back to the step that is in a file clears the modified mark; Exit then asks nothing.
    void undoToTheSavedStepClearsTheModifiedMark() {
        Window w;
        QVERIFY(showType(w, 0));
        QVERIFY(!w->DataModified);
        typeInto(w, "SGrid1", 1, 1, "3906");
        QVERIFY(w->DataModified);
        QVERIFY(w->history().AUndo->isEnabled());
        press(w, kUndo);
        QVERIFY(!w->DataModified);
        QVERIFY(!w->history().AUndo->isEnabled());
        press(w, kRedoY);
        QVERIFY(w->DataModified);

        const QString file = w.images.filePath(QStringLiteral("saved.okr"));
        w.prompts.files << Prompts::FileChoice{file, kDataFilter};
        QTest::mouseClick(w->ToolButton3, Qt::LeftButton);
        QVERIFY(!w->DataModified);
        const ControllerModel saved = w->model();
        typeInto(w, "SGrid1", 1, 2, "1234");
        QVERIFY(w->DataModified);

        press(w, kUndo);
        QVERIFY(w->model() == saved);
        QVERIFY(!w->DataModified);
        press(w, kUndo);
        QVERIFY(w->DataModified); // the file holds the code this takes back
        press(w, kRedo);
        QVERIFY(!w->DataModified);
        QVERIFY(w->close());
        QVERIFY(w.prompts.shown.isEmpty());
    }

    // A model that replaces the shown one starts a history of its own: nothing of the old one
    // can be undone into it.
    void newOpenAndReadStartTheHistoryAfresh_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("New") << "New";
        QTest::newRow("Open") << "Open";
        QTest::newRow("Read") << "Read";
    }
    void newOpenAndReadStartTheHistoryAfresh() {
        QFETCH(QString, command);
        ControllerModel chip = programStartModel();
        resetModel(chip, 0);
        chip.individualCodes[9] = 0x4321;
        Window w(emu::makeChip(ChipKind::C24C16, *saveImage(0, ChipKind::C24C16, chip)));
        const QString file = w.images.filePath(QStringLiteral("file.okr"));
        QCOMPARE(
            QString::fromStdString(writeFileReplacing(file.toStdString(), encodeDataFile(chip))),
            QString());
        QVERIFY(showType(w, 0));
        typeInto(w, "SGrid1", 1, 1, "3906");
        QCoreApplication::processEvents();
        QVERIFY(w->history().AUndo->isEnabled());

        w.prompts.answers << Prompts::Answer::No; // the edits need not be saved
        if (command == QLatin1String("New")) {
            QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        } else if (command == QLatin1String("Open")) {
            w.prompts.files << Prompts::FileChoice{file, kDataFilter};
            QTest::mouseClick(w->ToolButton2, Qt::LeftButton);
        } else {
            clickMenuItem(w->MCmd_Read, w->N24c162);
        }
        QCOMPARE(shownTexts(w.prompts),
                 QStringList{"Data have been modified. Do you want to save?"});
        const Shown replaced = shown(w);
        QCOMPARE(formatDigitWord(w->model().individualCodes[0]), std::string("FFFF"));
        QVERIFY(!w->history().AUndo->isEnabled());
        QVERIFY(!w->history().ARedo->isEnabled());
        press(w, kUndo);
        QVERIFY(sameShown(shown(w), replaced));
        // A read of a 24C16 is unsaved data from the start, and stays so.
        QCOMPARE(w->DataModified, command == QLatin1String("Read"));
    }

    // Ctrl+Z in a key cell with a key half typed abandons that entry and stores nothing; the
    // next Ctrl+Z takes back the key stored before, and typing afterwards starts afresh.
    void ctrlZAbandonsAKeyHalfTyped() {
        Window w;
        QVERIFY(showType(w, 0));
        w->ToolButton5->setChecked(true);
        auto* grid = control<StringGrid>(w, "SGrid1");
        typeInto(w, "SGrid1", 2, 1, "a1b2c3");
        const ControllerModel oneKey = w->model();
        QCOMPARE(grid->col(), 3);
        QTest::keyClicks(grid, QStringLiteral("d4e5"));
        QCOMPARE(grid->cell(3, 1), QStringLiteral("D4E5"));

        press(w, kUndo);
        QCOMPARE(grid->cell(3, 1), QStringLiteral("FF FF FF"));
        QVERIFY(w->model() == oneKey);
        QCOMPARE(QApplication::focusWidget(), grid);

        press(w, kUndo);
        QCOMPARE(grid->cell(2, 1), QStringLiteral("FF FF FF"));
        QVERIFY(w->model().keys[0].isEmpty());

        clickCell(grid, 3, 1);
        QTest::keyClicks(grid, QStringLiteral("d4e5f6"));
        QCOMPARE(grid->cell(3, 1), QStringLiteral("D4 E5 F6"));
        QVERIFY(w.prompts.shown.isEmpty());
    }
};

OKRAN_WINDOW_TEST_MAIN(UndoTest)
#include "UndoTest.moc"
