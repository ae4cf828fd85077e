// The tab pages filled from models: cells, fields, boxes, what each type shows, captions by
// state and language, spin edits that cannot show a model's value; and the grid and field
// controls under real key events.
#include "ControllerPage.h"
#include "EditControls.h"
#include "PageFit.h"
#include "PageFixtures.h"
#include "StringGrid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace okran;

namespace {

QString slotText(int slot) {
    return QStringLiteral("50 %1 %2")
        .arg(slot >> 8, 2, 16, QLatin1Char('0'))
        .arg(slot & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}
QString extraText(int g) {
    return QStringLiteral("E0 00 %1").arg(g, 2, 16, QLatin1Char('0')).toUpper();
}
QString codeText(int a) {
    return QStringLiteral("1%1").arg(a, 3, 10, QLatin1Char('0'));
}

struct Shown {
    std::unique_ptr<ControllerPage> page;

    template <class T = QWidget> T* find(const QString& name) const {
        auto* widget = page->findChild<T*>(name);
        if (!widget) qWarning("no control %s", qPrintable(name));
        return widget;
    }
    bool visible(const QString& name) const {
        QWidget* widget = find(name);
        return widget && widget->isVisibleTo(page.get());
    }
};

Shown show(const ControllerModel& model, ControllerType type, int language,
           bool ds1995Form = false) {
    const PageView view = viewOf(model, type, ds1995Form);
    Shown shown{std::unique_ptr<ControllerPage>(createPage(pageNumberOf(view), nullptr))};
    shown.page->resize(790, 473);
    shown.page->showView(view, language);
    return shown;
}

} // namespace

class PagesTest : public QObject {
    Q_OBJECT
private slots:
    void everyPageFitsThePageControl_data();
    void everyPageFitsThePageControl();
    void cellsShowTheirSlots_data();
    void cellsShowTheirSlots();
    void headerRowsByLanguage_data();
    void headerRowsByLanguage();
    void gridsHaveTheirRowsAndWidths_data();
    void gridsHaveTheirRowsAndWidths();
    void fieldsShowTheModel_data();
    void fieldsShowTheModel();
    void visibilityFollowsTheType_data();
    void visibilityFollowsTheType();
    void showingAnotherTypeRestoresHiddenControls();
    void boxesTakeStateAndCaption_data();
    void boxesTakeStateAndCaption();
    void spinEditsClampWithoutTouchingTheModel_data();
    void spinEditsClampWithoutTouchingTheModel();
    void unboundSpinEditKeepsTheUsersValue();
    void fillingEmitsNoControlSignals();
    void firstFocusNamesTheFieldOfThePage_data();
    void firstFocusNamesTheFieldOfThePage();
    void gridTypesIntoTheCurrentCell();
    void gridKeyHandlerSeesPressAndReleaseAndSwallows();
    void maskEditShowsBlanksAsF();
};

// ---- Size ---------------------------------------------------------------------------------

void PagesTest::everyPageFitsThePageControl_data() {
    QTest::addColumn<int>("fixture");
    QTest::addColumn<int>("language");
    for (int i = 0; i < static_cast<int>(pageFixtures().size()); ++i)
        for (int language : {0, 1})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(
                QString::fromLatin1(pageFixtures()[static_cast<std::size_t>(i)].name),
                language == 0 ? QStringLiteral("ru") : QStringLiteral("en"))))
                << i << language;
}

void PagesTest::everyPageFitsThePageControl() {
    QFETCH(int, fixture);
    QFETCH(int, language);
    const PageFixture& f = pageFixtures()[static_cast<std::size_t>(fixture)];
    const Shown shown = show(fixtureModel(f.type), f.type, language, f.ds1995Form);
    shown.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.page.get()));
    QCOMPARE(shown.page->size(), QSize(790, 473));
    const QStringList clipped = clippedControls(shown.page.get());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char(' '))));
}

// ---- Cells ----------------------------------------------------------------------------------

void PagesTest::cellsShowTheirSlots_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("r");
    QTest::addColumn<QString>("text");

    QTest::newRow("type 0 first apartment label") << 0 << "SGrid1" << 0 << 1 << "0";
    QTest::newRow("type 0 last apartment label") << 0 << "SGrid1" << 0 << 100 << "99";
    QTest::newRow("type 0 code") << 0 << "SGrid1" << 1 << 43 << codeText(42);
    QTest::newRow("type 0 first key") << 0 << "SGrid1" << 2 << 1 << slotText(0);
    QTest::newRow("type 0 last key") << 0 << "SGrid1" << 7 << 100 << slotText(599);
    QTest::newRow("type 8 key 3 of apartment 10") << 8 << "SGrid1" << 4 << 11 << slotText(62);
    QTest::newRow("type 9 system key 1") << 9 << "StringGrid1" << 1 << 1 << extraText(0);
    QTest::newRow("type 9 system key 5") << 9 << "StringGrid1" << 1 << 5 << extraText(4);
    QTest::newRow("type 9 system key label") << 9 << "StringGrid1" << 0 << 5 << "5";
}

void PagesTest::cellsShowTheirSlots() {
    QFETCH(int, type);
    QFETCH(QString, grid);
    QFETCH(int, c);
    QFETCH(int, r);
    QFETCH(QString, text);
    const Shown shown = show(numberedModel(), type, 1);
    auto* table = shown.find<StringGrid>(grid);
    QVERIFY(table);
    QCOMPARE(table->cell(c, r), text);
}

void PagesTest::headerRowsByLanguage_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("header");

    QTest::newRow("SGrid1 English")
        << 0 << "SGrid1" << 1
        << QStringList{"N ap.", "ind. code", "key 1", "key 2", "key 3", "key 4", "key 5", "key 6"};
    QTest::newRow("SGrid1 Russian")
        << 8 << "SGrid1" << 0 << QStringList{"№ кв.",  "инд. код", "ключ 1", "ключ 2",
                                             "ключ 3", "ключ 4",   "ключ 5", "ключ 6"};
    QTest::newRow("StringGrid1 English") << 9 << "StringGrid1" << 1 << QStringList{"", "key"};
    QTest::newRow("StringGrid1 Russian") << 9 << "StringGrid1" << 0 << QStringList{"", "ключ"};
}

void PagesTest::headerRowsByLanguage() {
    QFETCH(int, type);
    QFETCH(QString, grid);
    QFETCH(int, language);
    QFETCH(QStringList, header);
    const Shown shown = show(numberedModel(), type, language);
    auto* table = shown.find<StringGrid>(grid);
    QVERIFY(table);
    QStringList row;
    for (int c = 0; c < table->colCount(); ++c)
        row << table->cell(c, 0);
    QCOMPARE(row, header);
}

void PagesTest::gridsHaveTheirRowsAndWidths_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("rows"); // header row included
    QTest::addColumn<QList<int>>("widths");

    QTest::newRow("SGrid1") << 0 << "SGrid1" << 101 << QList<int>{46, 80, 80, 80, 80, 80, 80, 80};
    QTest::newRow("StringGrid1") << 9 << "StringGrid1" << 6 << QList<int>{34, 80};
}

void PagesTest::gridsHaveTheirRowsAndWidths() {
    QFETCH(int, type);
    QFETCH(QString, grid);
    QFETCH(int, rows);
    QFETCH(QList<int>, widths);
    const Shown shown = show(numberedModel(), type, 1);
    auto* table = shown.find<StringGrid>(grid);
    QVERIFY(table);
    QCOMPARE(table->rowCountWithHeader(), rows);
    QList<int> shownWidths{table->verticalHeader()->width()};
    for (int c = 0; c < table->columnCount(); ++c)
        shownWidths << table->columnWidth(c);
    QCOMPARE(shownWidths, widths);
}

// ---- Fields ---------------------------------------------------------------------------------

void PagesTest::fieldsShowTheModel_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");

    QTest::newRow("new model service password") << 0 << "MaskEdit1"
                                                << "5807";
    QTest::newRow("new model common code") << 8 << "MaskEdit3"
                                           << "6915";
    QTest::newRow("blank system password") << 1 << "MaskEdit2"
                                           << "FFFF";
    QTest::newRow("code with a zero") << 9 << "MaskEdit3"
                                      << "1005";
}

void PagesTest::fieldsShowTheModel() {
    QFETCH(int, type);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    ControllerModel model = programStartModel();
    resetModel(model, type);
    model.systemPassword = kEmptyDigitWord;
    if (type == 9) model.commonCode = 0x1005;
    const Shown page = show(model, type, 1);
    auto* edit = page.find<MaskEdit>(field);
    QVERIFY(edit);
    QCOMPARE(edit->shownText(), shown);
    QCOMPARE(edit->isComplete(), !shown.contains(QLatin1Char('F')));
}

// ---- What each type shows -------------------------------------------------------------------

void PagesTest::visibilityFollowsTheType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");

    const QStringList fields{"SGrid1", "MaskEdit1", "MaskEdit2", "MaskEdit3",
                             "Label1", "Label25",   "Label3"};
    const QStringList boxes{"GroupBox3", "CB2", "CB3", "CB5", "CB6", "CB7", "CB8"};
    const QStringList system{"StringGrid1", "Label31",    "Label32",    "Label33",
                             "Label34",     "CSpinEdit5", "CSpinEdit6", "CSpinEdit7"};
    QTest::newRow("type 0") << 0 << fields + boxes + QStringList{"CB4"} << system;
    QTest::newRow("type 8") << 8 << fields + boxes + QStringList{"CB4"} << system;
    QTest::newRow("type 1") << 1 << fields << boxes + system + QStringList{"CB4"};
    QTest::newRow("type 9") << 9 << fields + boxes + system << QStringList{"CB4"};
}

void PagesTest::visibilityFollowsTheType() {
    QFETCH(int, type);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    const Shown page = show(fixtureModel(type), type, 1);
    for (const QString& name : shown)
        QVERIFY2(page.visible(name), qPrintable(name + " hidden"));
    for (const QString& name : hidden)
        QVERIFY2(!page.visible(name), qPrintable(name + " shown"));
}

void PagesTest::showingAnotherTypeRestoresHiddenControls() {
    // One page object serves types 1, 9 and 0 in turn, as the window's page does.
    Shown page = show(fixtureModel(1), 1, 0);
    QVERIFY(!page.visible("GroupBox3"));
    page.page->showView(viewOf(fixtureModel(9), 9, false), 0);
    QVERIFY(page.visible("GroupBox3"));
    QVERIFY(page.visible("StringGrid1"));
    QVERIFY(!page.visible("CB4"));
    page.page->showView(viewOf(fixtureModel(0), 0, false), 0);
    QVERIFY(page.visible("CB4"));
    QVERIFY(!page.visible("StringGrid1"));
    QVERIFY(!page.visible("CSpinEdit7"));
}

// ---- Boxes ----------------------------------------------------------------------------------

void PagesTest::boxesTakeStateAndCaption_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ds1995");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("caption");

    QTest::newRow("CB2 set, English")
        << 0 << false << 0x40 << 1 << "CB2" << true << true << "lock type - EL";
    QTest::newRow("CB2 clear, Russian")
        << 0 << false << 0x00 << 0 << "CB2" << false << true << "ML - замок";
    QTest::newRow("CB4 clear, Russian")
        << 8 << false << 0xEF << 0 << "CB4" << false << true << "время открывания замка - 1с";
    QTest::newRow("CB8 set, Russian") << 9 << false << 0x01 << 0 << "CB8" << true << true
                                      << "Кол-во цифр в общем коде доступа - 3";
    QTest::newRow("CB3 clear, English") << 9 << false << 0x00 << 1 << "CB3" << false << true
                                        << "enable beep at subscriber device to signal DS1990A use";
}

void PagesTest::boxesTakeStateAndCaption() {
    QFETCH(int, type);
    QFETCH(bool, ds1995);
    QFETCH(int, flags);
    QFETCH(int, language);
    QFETCH(QString, box);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QFETCH(QString, caption);
    ControllerModel model = fixtureModel(type);
    model.configFlags = static_cast<std::uint8_t>(flags);
    const Shown page = show(model, type, language, ds1995);
    auto* button = page.find<QAbstractButton>(box);
    QVERIFY(button);
    QCOMPARE(button->isChecked(), checked);
    QCOMPARE(button->isEnabled(), enabled);
    QCOMPARE(button->text(), caption);
}

// ---- Spin edits -----------------------------------------------------------------------------

void PagesTest::spinEditsClampWithoutTouchingTheModel_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("spin");
    QTest::addColumn<int>("lockOpenTime");
    QTest::addColumn<int>("volumeLevel");
    QTest::addColumn<int>("shown");

    QTest::newRow("erased lock time") << 9 << "CSpinEdit5" << 255 << 7 << 20;
    QTest::newRow("erased volume") << 9 << "CSpinEdit6" << 20 << 0xFF << 9;
    QTest::newRow("lock time 0") << 9 << "CSpinEdit5" << 0 << 7 << 1;
    QTest::newRow("lock time in range") << 9 << "CSpinEdit5" << 13 << 7 << 13;
}

void PagesTest::spinEditsClampWithoutTouchingTheModel() {
    QFETCH(int, type);
    QFETCH(QString, spin);
    QFETCH(int, lockOpenTime);
    QFETCH(int, volumeLevel);
    QFETCH(int, shown);
    ControllerModel model = fixtureModel(type);
    model.lockOpenTime = static_cast<std::uint8_t>(lockOpenTime);
    model.volumeLevel = static_cast<std::uint8_t>(volumeLevel);
    const ControllerModel before = model;
    const Shown page = show(model, type, 0);
    auto* edit = page.find<SpinEdit>(spin);
    QVERIFY(edit);
    QCOMPARE(edit->value(), shown);
    QVERIFY(model == before);
}

void PagesTest::unboundSpinEditKeepsTheUsersValue() {
    Shown page = show(fixtureModel(9), 9, 1);
    auto* concierge = page.find<SpinEdit>("CSpinEdit7");
    QVERIFY(concierge);
    QCOMPARE(concierge->value(), 1);
    concierge->setValue(37);
    page.page->showView(viewOf(fixtureModel(9), 9), 1);
    QCOMPARE(concierge->value(), 37);
}

void PagesTest::fillingEmitsNoControlSignals() {
    Shown page = show(fixtureModel(9), 9, 1);
    auto* spin = page.find<SpinEdit>("CSpinEdit5");
    auto* box = page.find<QCheckBox>("CB2");
    auto* grid = page.find<StringGrid>("SGrid1");
    QSignalSpy spinSpy(spin, &QSpinBox::valueChanged);
    QSignalSpy boxSpy(box, &QCheckBox::toggled);
    QSignalSpy gridSpy(grid, &StringGrid::cellSelected);
    ControllerModel other = numberedModel();
    other.lockOpenTime = 11;
    other.configFlags = static_cast<std::uint8_t>(~fixtureModel(9).configFlags);
    page.page->showView(viewOf(other, 9), 0);
    QCOMPARE(spin->value(), 11);
    QCOMPARE(box->isChecked(), (other.configFlags & 0x40) != 0);
    QCOMPARE(spinSpy.count(), 0);
    QCOMPARE(boxSpy.count(), 0);
    QCOMPARE(gridSpy.count(), 0);
}

void PagesTest::firstFocusNamesTheFieldOfThePage_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ds1995");
    QTest::addColumn<QString>("focus");

    QTest::newRow("type 0") << 0 << false << "MaskEdit1";
    QTest::newRow("type 9") << 9 << false << "MaskEdit1";
}

void PagesTest::firstFocusNamesTheFieldOfThePage() {
    QFETCH(int, type);
    QFETCH(bool, ds1995);
    QFETCH(QString, focus);
    const Shown page = show(fixtureModel(type), type, 1, ds1995);
    QWidget* first = page.page->firstFocus();
    QCOMPARE(first ? first->objectName() : QString(), focus);
}

// ---- Controls under key events --------------------------------------------------------------

void PagesTest::gridTypesIntoTheCurrentCell() {
    StringGrid grid(QStringLiteral("SGrid1"), {46, 80, 80});
    grid.setRowCountWithHeader(4);
    grid.setCell(1, 1, QStringLiteral("FF FF FF"));
    grid.show();
    grid.setFocus();
    grid.setCurrent(1, 1);
    QSignalSpy selected(&grid, &StringGrid::cellSelected);

    QTest::keyClicks(&grid, QStringLiteral("a1"));
    QCOMPARE(grid.cell(1, 1), QStringLiteral("FF FF FFa1"));
    QTest::keyClick(&grid, Qt::Key_Backspace);
    QCOMPARE(grid.cell(1, 1), QStringLiteral("FF FF FFa"));
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.row(), 2);
    QCOMPARE(grid.col(), 1);
    QTest::keyClick(&grid, Qt::Key_Right);
    QCOMPARE(grid.col(), 2);
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.last(), (QList<QVariant>{2, 2}));
}

void PagesTest::gridKeyHandlerSeesPressAndReleaseAndSwallows() {
    StringGrid grid(QStringLiteral("SGrid2"), {38, 80});
    grid.setRowCountWithHeader(3);
    grid.show();
    grid.setFocus();
    grid.setCurrent(1, 1);
    QList<QPair<int, bool>> seen;
    grid.setKeyHandler([&](QKeyEvent* event, bool release) {
        seen.append({event->key(), release});
        return event->key() == Qt::Key_G || event->key() == Qt::Key_Down;
    });
    QTest::keyClick(&grid, Qt::Key_G);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_5);
    QCOMPARE(grid.cell(1, 1), QStringLiteral("5"));
    QCOMPARE(grid.row(), 1);
    const QList<QPair<int, bool>> expected{{Qt::Key_G, false},    {Qt::Key_G, true},
                                           {Qt::Key_Down, false}, {Qt::Key_Down, true},
                                           {Qt::Key_5, false},    {Qt::Key_5, true}};
    QCOMPARE(seen, expected);
}

void PagesTest::maskEditShowsBlanksAsF() {
    MaskEdit edit(QStringLiteral("MaskEdit1"), 4);
    edit.show();
    edit.setFocus();
    edit.showValue(QStringLiteral("FFFF"));
    QCOMPARE(edit.shownText(), QStringLiteral("FFFF"));
    QVERIFY(!edit.isComplete());
    edit.showValue(QStringLiteral("0912"));
    QCOMPARE(edit.shownText(), QStringLiteral("0912"));
    QVERIFY(edit.isComplete());
    edit.showValue(QStringLiteral("1A05"));
    QCOMPARE(edit.shownText(), QStringLiteral("1F05"));

    edit.showValue(QStringLiteral("FFFF"));
    edit.home(false);
    QTest::keyClicks(&edit, QStringLiteral("3x9"));
    QCOMPARE(edit.shownText(), QStringLiteral("39FF"));
    QTest::keyClicks(&edit, QStringLiteral("06"));
    QCOMPARE(edit.shownText(), QStringLiteral("3906"));
    QVERIFY(edit.isComplete());

    MaskEdit two(QStringLiteral("MaskEdit7"), 2);
    two.showValue(QStringLiteral("FF"));
    QCOMPARE(two.shownText(), QStringLiteral("FF"));
}

QTEST_MAIN(PagesTest)
#include "PagesTest.moc"
