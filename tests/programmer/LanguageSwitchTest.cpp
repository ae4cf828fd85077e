// Switching the language with data on show, with the keyboard as a user does it: the page, the
// title with its file and modified mark, the undo history, the status bar and the find bar turn
// to the other language, and nothing of the data changes: the model, and the file Save writes,
// are byte for byte what they were. The language list stays usable whatever the window holds.
#include "WindowFixture.h"

#include "ControllerPage.h"
#include "DataFile.h"
#include "EditControls.h"
#include "EditHistory.h"
#include "FileIo.h"
#include "FindBar.h"
#include "ImageDecoding.h"
#include "LayoutKeys.h"
#include "StringGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>

using namespace okran;
using namespace okran::test;

namespace {

constexpr KeyCode kStored = KeyCode::fromMemory(0x11, 0x22, 0x33);

QString caption(int language) {
    return language == 0 ? QStringLiteral("Программа OKRAN_KX21")
                         : QStringLiteral("Program OKRAN_KX21");
}

// The data the shown page holds: every cell, field, option and spin edit.
QStringList pageValues(Window& w) {
    QStringList values;
    ControllerPage* page = w->activePage();
    for (auto* grid : page->findChildren<StringGrid*>())
        for (int r = 1; r < grid->rowCountWithHeader(); ++r)
            for (int c = 1; c < grid->colCount(); ++c)
                values << grid->objectName() + QLatin1Char(' ') + grid->cell(c, r);
    for (auto* field : page->findChildren<MaskEdit*>())
        values << field->objectName() + QLatin1Char(' ') + field->shownText();
    for (auto* edit : page->findChildren<LineEdit*>())
        values << edit->objectName() + QLatin1Char(' ') + edit->text();
    for (auto* box : page->findChildren<QCheckBox*>())
        values << box->objectName() + (box->isChecked() ? QStringLiteral(" on") : QString());
    for (auto* spin : page->findChildren<QSpinBox*>())
        values << spin->objectName() + QLatin1Char(' ') + QString::number(spin->value());
    return values;
}

// What the shown page says about its data: captions, group titles, headers.
QStringList pageCaptions(Window& w) {
    QStringList captions;
    ControllerPage* page = w->activePage();
    for (auto* label : page->findChildren<QLabel*>())
        captions << label->text();
    for (auto* group : page->findChildren<QGroupBox*>())
        captions << group->title();
    for (auto* box : page->findChildren<QCheckBox*>())
        captions << box->text();
    for (auto* grid : page->findChildren<StringGrid*>())
        for (int c = 0; c < grid->columnCount(); ++c)
            captions << grid->model()->headerData(c, Qt::Horizontal).toString();
    return captions;
}

QString field(Window& w, const char* name) {
    return w->StatusBar1->findChild<QLabel*>(QLatin1String(name))->text();
}

std::vector<std::uint8_t> readBytes(const QString& path) {
    return readFileStart(path.toStdString(), 1 << 20).bytes;
}

void press(QWidget* target, QKeyCombination keys) {
    QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
}

} // namespace

class LanguageSwitchTest : public QObject {
    Q_OBJECT
private slots:
    void switchWithDataOnShow_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("English to Russian") << 1 << 0;
        QTest::newRow("Russian to English") << 0 << 1;
    }
    void switchWithDataOnShow() {
        QFETCH(int, from);
        QFETCH(int, to);
        storeLanguage(from);
        QTemporaryDir folder;
        ControllerModel stored = newModel(0);
        stored.keys[0] = kStored;
        stored.individualCodes[2] = 0x1234;
        const QString path = folder.filePath(QStringLiteral("house.okr"));
        QVERIFY(writeFileReplacing(path.toStdString(), encodeDataFile(stored)).empty());

        Window w;
        w.prompts.files << Prompts::FileChoice{path, QString()};
        w->AOpen->trigger();
        QVERIFY(activate(w));
        // Two keys typed, the second taken back: modified, with a step to undo and one to redo.
        w->ToolButton5->setChecked(true); // the byte order, no reader mode
        auto* grid = w->PageControl1->findChild<StringGrid*>(QStringLiteral("SGrid1"));
        clickCell(grid, 2, 3);
        QTest::keyClicks(grid, QStringLiteral("a1b2c3"));
        const ControllerModel oneKey = w->model();
        clickCell(grid, 2, 4);
        QTest::keyClicks(grid, QStringLiteral("d4e5f6"));
        const ControllerModel twoKeys = w->model();
        press(grid, Qt::CTRL | Qt::Key_Z);
        QVERIFY(w->model() == oneKey);
        QVERIFY(w->DataModified);
        // The file's key typed again: the status bar says where it is stored.
        clickCell(grid, 2, 5);
        QTest::keyClicks(grid, QStringLiteral("332211"));
        QVERIFY(w->model() == oneKey);
        const QString statusBefore = w->StatusText->text();
        QVERIFY2(statusBefore.contains(QStringLiteral("33 22 11")), qPrintable(statusBefore));
        // The find bar names where the file's key is.
        w->FindBar1->open();
        w->FindBar1->keyBox->setText(QStringLiteral("33 22 11"));
        w->FindBar1->findNext();
        QCOMPARE(w->FindBar1->status(), FindBar::Status::Found);
        const QString foundBefore = w->FindBar1->statusLabel->text();

        const QStringList values = pageValues(w);
        const QStringList captions = pageCaptions(w);
        QCOMPARE(w->windowTitle(), "house.okr[*] — " + caption(from));
        QVERIFY(w->ComboBox1->isEnabled());

        pickWithKeys(w->ComboBox1, from, to);

        QCOMPARE(w->LanguageFlag, to);
        QVERIFY(w->model() == oneKey);
        QCOMPARE(pageValues(w), values);
        QVERIFY(pageCaptions(w) != captions);
        QCOMPARE(w->windowTitle(), "house.okr[*] — " + caption(to));
        QVERIFY(w->isWindowModified());
        QVERIFY(w->DataModified);
        QVERIFY(w->history().AUndo->isEnabled());
        QVERIFY(w->history().ARedo->isEnabled());
        QCOMPARE(w->history().MEdit->title(), to == 0 ? "&Правка" : "&Edit");
        QCOMPARE(field(w, "StatusOrigin"), to == 0 ? "файл данных" : "data file");
        QCOMPARE(field(w, "StatusCounts"), to == 0 ? "ключей: 2, кодов: 1" : "keys: 2, codes: 1");
        QCOMPARE(field(w, "StatusFile"), QStringLiteral("house.okr"));
        const QString statusAfter = w->StatusText->text();
        QVERIFY(statusAfter.contains(QStringLiteral("33 22 11")) && statusAfter != statusBefore);
        QVERIFY(w->FindBar1->isOpen());
        QVERIFY(w->FindBar1->statusLabel->text() != foundBefore);
        QVERIFY(w->FindBar1->statusLabel->text().startsWith(to == 0 ? "Найден 1 из 1"
                                                                    : "Found 1 of 1"));
        w->FindBar1->close();

        // The history goes on where it stood: Redo brings the second key back, and undoing both
        // returns to the file as opened, which is no longer modified.
        press(grid, Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QVERIFY(w->model() == twoKeys);
        press(grid, Qt::CTRL | Qt::Key_Z);
        press(grid, Qt::CTRL | Qt::Key_Z);
        QVERIFY(w->model() == stored);
        QVERIFY(!w->DataModified);
        QCOMPARE(w->windowTitle(), "house.okr[*] — " + caption(to));
        QVERIFY(!w->isWindowModified());
        press(grid, Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        press(grid, Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QVERIFY(w->model() == twoKeys);

        // Saved in one language and again after a switch back: the same bytes, the model's.
        press(grid, Qt::CTRL | Qt::Key_S);
        const std::vector<std::uint8_t> savedBefore = readBytes(path);
        QCOMPARE(savedBefore, encodeDataFile(twoKeys));
        pickWithKeys(w->ComboBox1, to, from);
        QVERIFY(w->model() == twoKeys);
        QVERIFY(QFile::remove(path));
        QVERIFY(activate(w));
        press(grid, Qt::CTRL | Qt::Key_S);
        QCOMPARE(readBytes(path), savedBefore);
        QCOMPARE(w->windowTitle(), "house.okr[*] — " + caption(from));

        // A key half typed when the list is picked is abandoned as the table loses the focus: the
        // cell shows what the model holds, and the next key starts afresh. Keys typed on the
        // Russian layout still type their Latin hex digits.
        clickCell(grid, 2, 5);
        QTest::keyClicks(grid, QStringLiteral("d4e5"));
        pickWithKeys(w->ComboBox1, from, to);
        QCOMPARE(grid->cell(2, 5), QStringLiteral("FF FF FF"));
        QVERIFY(w->model() == twoKeys);
        clickCell(grid, 2, 5);
        typeOn(Layout::Russian, grid, QStringLiteral("0a0b0c"));
        QCOMPARE(grid->cell(2, 5), QStringLiteral("0A 0B 0C"));
    }

    // After New, Open, a chip read and a type change the list can still be used.
    void theLanguageListStaysUsable() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("house.okr"));
        QVERIFY(writeFileReplacing(path.toStdString(), encodeDataFile(newModel(0))).empty());
        Window w(emu::makeChip(ChipKind::C24C16, *saveImage(0, ChipKind::C24C16, newModel(0))));
        const std::pair<const char*, std::function<void()>> commands[] = {
            {"New", [&] { w->ANew->trigger(); }},
            {"Open",
             [&] {
                 w.prompts.files << Prompts::FileChoice{path, QString()};
                 w->AOpen->trigger();
             }},
            {"Read", [&] { clickMenuItem(w->MCmd_Read, w->N24c162); }},
            {"type change", [&] { pickWithKeys(w->CBox2, 0, 1); }},
        };
        int language = w->LanguageFlag;
        for (const auto& [name, run] : commands) {
            w->DataModified = false;
            run();
            QVERIFY2(w->ComboBox1->isEnabled(), name);
            pickWithKeys(w->ComboBox1, language, 1 - language);
            language = 1 - language;
            QVERIFY2(w->LanguageFlag == language, name);
        }
        QCOMPARE(shownTexts(w.prompts), QStringList());
    }
};

OKRAN_WINDOW_TEST_MAIN(LanguageSwitchTest)
#include "LanguageSwitchTest.moc"
