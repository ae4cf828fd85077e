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

#include <tuple>

#include <memory>

using namespace okran;

namespace {

// Matches numberedModel's keys, third byte first. For example, slot 599 = 0x257 gives "50 02 57".
QString slotText(int slot) {
    return QStringLiteral("50 %1 %2")
        .arg(slot >> 8, 2, 16, QLatin1Char('0'))
        .arg(slot & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}
// Extra key 4 reads "E0 00 04".
QString extraText(int g) {
    return QStringLiteral("E0 00 %1").arg(g, 2, 16, QLatin1Char('0')).toUpper();
}
// Code 42 reads "1042" and code 199 reads "1199", the four digits of numberedModel's word.
QString codeText(int a) {
    return QStringLiteral("1%1").arg(a, 3, 10, QLatin1Char('0'));
}

// Owns the page for the whole test. find warns and returns null for a missing name, so callers
// check it with QVERIFY before use.
struct Shown {
    std::unique_ptr<ControllerPage> page;

    template <class T = QWidget> T* find(const QString& name) const {
        auto* widget = page->findChild<T*>(name);
        if (!widget) qWarning("no control %s", qPrintable(name));
        return widget;
    }
    // A missing control counts as not visible. isVisibleTo answers before the page is shown on
    // screen.
    bool visible(const QString& name) const {
        QWidget* widget = find(name);
        return widget && widget->isVisibleTo(page.get());
    }
};

// The page is filled but not shown. Tests that need real layout, focus or key events call show()
// on it themselves.
Shown show(const ControllerModel& model, ControllerType type, int language,
           bool ds1995Form = false) {
    const PageView view = viewOf(model, type, ds1995Form);
    Shown shown{std::unique_ptr<ControllerPage>(createPage(pageNumberOf(view), nullptr))};
    shown.page->resize(790, 473);
    shown.page->showView(view, language);
    return shown;
}

} // namespace

// QtTest runs each private slot as a test. A slot named with _data supplies the rows that the
// same-named test fetches with QFETCH.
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
    void scrollBarsAsTheFormHasThem_data();
    void scrollBarsAsTheFormHasThem();
    void fieldsShowTheModel_data();
    void fieldsShowTheModel();
    void blankValuesShowAsF_data();
    void blankValuesShowAsF();
    void typingIsOffOnTheZEBSpinEdits();
    void visibilityFollowsTheType_data();
    void visibilityFollowsTheType();
    void showingAnotherTypeRestoresHiddenControls();
    void boxesTakeStateAndCaption_data();
    void boxesTakeStateAndCaption();
    void spinEditsClampWithoutTouchingTheModel_data();
    void spinEditsClampWithoutTouchingTheModel();
    void unboundSpinEditKeepsTheUsersValue();
    void fillingEmitsNoControlSignals();
    void gridsStartOnTheirFirstCell();
    void anotherPagesViewChangesNothing();
    void firstFocusNamesTheFieldOfThePage_data();
    void firstFocusNamesTheFieldOfThePage();
    void gridTypesIntoTheCurrentCell();
    void gridKeyHandlerSeesPressAndReleaseAndSwallows();
    void maskEditShowsBlanksAsF();
};

// ---- Size ---------------------------------------------------------------------------------

void PagesTest::everyPageFitsThePageControl_data() {
    // One row per fixture and language, named like "type5-ds1995 en".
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
    // Waiting for exposure lets the layout settle, so the sizes checked are the ones a user would
    // see.
    QVERIFY(QTest::qWaitForWindowExposed(shown.page.get()));
    // A layout whose minimum exceeds 790 x 473 would have grown the page, and that fails here
    // before the clipping check.
    QCOMPARE(shown.page->size(), QSize(790, 473));
    // On failure the message lists the clipped control names.
    const QStringList clipped = clippedControls(shown.page.get());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char(' '))));
}

// ---- Cells ----------------------------------------------------------------------------------

void PagesTest::cellsShowTheirSlots_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ds1995");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("r");
    QTest::addColumn<QString>("text");

    // Apartment pages: labels from 0, the code in column 1, six keys a row.
    QTest::newRow("type 0 first apartment label") << 0 << false << "SGrid1" << 0 << 1 << "0";
    QTest::newRow("type 0 last apartment label") << 0 << false << "SGrid1" << 0 << 100 << "99";
    QTest::newRow("type 0 code") << 0 << false << "SGrid1" << 1 << 43 << codeText(42);
    QTest::newRow("type 0 first key") << 0 << false << "SGrid1" << 2 << 1 << slotText(0);
    // Apartment 99, key 6: 99 * 6 + 5 = 599.
    QTest::newRow("type 0 last key") << 0 << false << "SGrid1" << 7 << 100 << slotText(599);
    // Column 4 is key 3 and row 11 is apartment 10: 10 * 6 + 2 = 62.
    QTest::newRow("type 8 key 3 of apartment 10")
        << 8 << false << "SGrid1" << 4 << 11 << slotText(62);
    QTest::newRow("type 9 system key 1") << 9 << false << "StringGrid1" << 1 << 1 << extraText(0);
    QTest::newRow("type 9 system key 5") << 9 << false << "StringGrid1" << 1 << 5 << extraText(4);
    QTest::newRow("type 9 system key label") << 9 << false << "StringGrid1" << 0 << 5 << "5";
    QTest::newRow("type 4 last apartment") << 4 << false << "SGrid4" << 0 << 200 << "199";
    QTest::newRow("type 4 last code") << 4 << false << "SGrid4" << 1 << 200 << codeText(199);
    // 199 * 6 + 5 = 1199.
    QTest::newRow("type 4 last key") << 4 << false << "SGrid4" << 7 << 200 << slotText(1199);
    // TD8 on a DS1996: 200 apartments, then 100 unlabelled rows of further keys.
    QTest::newRow("DS1996 last code") << 5 << false << "SGrid6" << 1 << 200 << codeText(199);
    QTest::newRow("DS1996 row 201 label") << 5 << false << "SGrid6" << 0 << 201 << "";
    QTest::newRow("DS1996 row 201 code") << 5 << false << "SGrid6" << 1 << 201 << "";
    QTest::newRow("DS1996 row 201 key") << 5 << false << "SGrid6" << 2 << 201 << slotText(1200);
    // Row 300 is the hundredth extra row: 1200 + 99 * 6 + 5 = 1799.
    QTest::newRow("DS1996 last key") << 5 << false << "SGrid6" << 7 << 300 << slotText(1799);
    // TD8 on a DS1995: four keys a row.
    QTest::newRow("DS1995 apartment 1 key 1")
        << 5 << true << "StringGrid2" << 2 << 2 << slotText(4);
    QTest::newRow("DS1995 last code") << 5 << true << "StringGrid2" << 1 << 100 << codeText(99);
    QTest::newRow("DS1995 last key") << 5 << true << "StringGrid2" << 5 << 100 << slotText(399);
    // ZEB-52R: keys 7 to 12 and apartments 100 on come from later blocks.
    QTest::newRow("type 6 key 6 of apartment 99")
        << 6 << false << "SGrid9" << 7 << 100 << slotText(599);
    // Keys 7 to 12 of apartments 0 to 99 start at slot 600 and keys 1 to 6 of apartments 100 on
    // start at 1200. Key 12 of apartment 199 is then 1800 + 99 * 6 + 5 = 2399.
    QTest::newRow("type 6 key 7 of apartment 0")
        << 6 << false << "SGrid9" << 8 << 1 << slotText(600);
    QTest::newRow("type 6 key 1 of apartment 100")
        << 6 << false << "SGrid9" << 2 << 101 << slotText(1200);
    QTest::newRow("type 6 key 12 of apartment 199")
        << 6 << false << "SGrid9" << 13 << 200 << slotText(2399);
    QTest::newRow("type 6 code of apartment 150")
        << 6 << false << "SGrid9" << 1 << 151 << codeText(150);
    QTest::newRow("type 6 system key 5") << 6 << false << "SGrid10" << 1 << 5 << extraText(4);
    // ZEB-64: 40 apartments numbered from 1 with 30 keys each.
    QTest::newRow("type 3 apartment 40") << 3 << false << "SGrid5" << 0 << 40 << "40";
    // Rows count apartments from 1 here: (16 - 1) * 30 + 29 = 479, and the next row starts at 480.
    QTest::newRow("type 3 key 30 of apartment 16")
        << 3 << false << "SGrid5" << 30 << 16 << slotText(479);
    QTest::newRow("type 3 key 1 of apartment 17")
        << 3 << false << "SGrid5" << 1 << 17 << slotText(480);
    QTest::newRow("type 3 last key") << 3 << false << "SGrid5" << 30 << 40 << slotText(1199);
    // Key lists: rows labelled by their first key, counted from 1.
    QTest::newRow("type 2 row 1 label") << 2 << false << "SGrid2" << 0 << 1 << "1";
    QTest::newRow("type 2 last row label") << 2 << false << "SGrid2" << 0 << 134 << "666";
    QTest::newRow("type 2 row 2 key 3") << 2 << false << "SGrid2" << 3 << 2 << slotText(7);
    QTest::newRow("type 2 last key") << 2 << false << "SGrid2" << 5 << 134 << slotText(669);
    QTest::newRow("type 2 guard key 7") << 2 << false << "SGrid3" << 1 << 7 << extraText(6);
    QTest::newRow("type 2 guard label 7") << 2 << false << "SGrid3" << 0 << 7 << "7";
    // 535 * 5 + 1 = 2676, and the row's fifth key is slot 2679.
    QTest::newRow("type 7 last row label") << 7 << false << "SGrid11" << 0 << 536 << "2676";
    QTest::newRow("type 7 last key") << 7 << false << "SGrid11" << 5 << 536 << slotText(2679);
    QTest::newRow("type 7 guard key 28") << 7 << false << "SGrid12" << 1 << 28 << extraText(27);
}

// Every row uses numberedModel in English, so each expected text is the helper text of one slot.
void PagesTest::cellsShowTheirSlots() {
    QFETCH(int, type);
    QFETCH(bool, ds1995);
    QFETCH(QString, grid);
    QFETCH(int, c);
    QFETCH(int, r);
    QFETCH(QString, text);
    const Shown shown = show(numberedModel(), type, 1, ds1995);
    auto* table = shown.find<StringGrid>(grid);
    QVERIFY(table);
    QCOMPARE(table->cell(c, r), text);
}

// For example, ("key", 2) gives "key 1", "key 2".
QStringList numbered(const QString& word, int count) {
    QStringList texts;
    for (int k = 1; k <= count; ++k)
        texts << QStringLiteral("%1 %2").arg(word).arg(k);
    return texts;
}

// SGrid1 is checked in Russian through type 8, the other type that shows it, and the key-list
// grids have a bare "key" per column.
void PagesTest::headerRowsByLanguage_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ds1995");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("header");

    QTest::newRow("SGrid1 English")
        << 0 << false << "SGrid1" << 1 << QStringList{"N ap.", "ind. code"} + numbered("key", 6);
    QTest::newRow("SGrid1 Russian")
        << 8 << false << "SGrid1" << 0 << QStringList{"№ кв.", "инд. код"} + numbered("ключ", 6);
    QTest::newRow("StringGrid1 English")
        << 9 << false << "StringGrid1" << 1 << QStringList{"", "key"};
    QTest::newRow("StringGrid1 Russian")
        << 9 << false << "StringGrid1" << 0 << QStringList{"", "ключ"};
    QTest::newRow("SGrid2 English")
        << 2 << false << "SGrid2" << 1 << QStringList{"N", "key", "key", "key", "key", "key"};
    QTest::newRow("SGrid11 Russian")
        << 7 << false << "SGrid11" << 0 << QStringList{"№", "ключ", "ключ", "ключ", "ключ", "ключ"};
    QTest::newRow("SGrid12 Russian") << 7 << false << "SGrid12" << 0 << QStringList{"", "ключ"};
    QTest::newRow("SGrid5 Russian")
        << 3 << false << "SGrid5" << 0 << QStringList{"№ кв."} + numbered("ключ", 30);
    QTest::newRow("SGrid6 English")
        << 5 << false << "SGrid6" << 1 << QStringList{"N ap.", "ind. code"} + numbered("key", 6);
    QTest::newRow("StringGrid2 Russian") << 5 << true << "StringGrid2" << 0
                                         << QStringList{"№ кв.", "инд. код"} + numbered("ключ", 4);
    QTest::newRow("SGrid9 English")
        << 6 << false << "SGrid9" << 1 << QStringList{"N ap.", "ind. code"} + numbered("key", 12);
    QTest::newRow("SGrid10 English") << 6 << false << "SGrid10" << 1 << QStringList{"", "key"};
}

// Reads row 0 across colCount(), so the label column's header text comes first.
void PagesTest::headerRowsByLanguage() {
    QFETCH(int, type);
    QFETCH(bool, ds1995);
    QFETCH(QString, grid);
    QFETCH(int, language);
    QFETCH(QStringList, header);
    const Shown shown = show(numberedModel(), type, language, ds1995);
    auto* table = shown.find<StringGrid>(grid);
    QVERIFY(table);
    QStringList row;
    for (int c = 0; c < table->colCount(); ++c)
        row << table->cell(c, 0);
    QCOMPARE(row, header);
}

// The first entry is the vertical header's width, then one 80 for each table column.
QList<int> keyWidths(int first, int keys) {
    QList<int> widths{first};
    for (int k = 0; k < keys; ++k)
        widths << 80;
    return widths;
}

// SGrid1's header has eight texts while its widths list holds the vertical header and seven table
// columns, so colCount() counts the label column that columnCount() leaves out.
void PagesTest::gridsHaveTheirRowsAndWidths_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ds1995");
    QTest::addColumn<QString>("grid");
    // For example, SGrid1 has 100 apartments plus the header, which makes 101.
    QTest::addColumn<int>("rows"); // header row included
    QTest::addColumn<QList<int>>("widths");

    QTest::newRow("SGrid1") << 0 << false << "SGrid1" << 101 << keyWidths(46, 7);
    QTest::newRow("StringGrid1") << 9 << false << "StringGrid1" << 6 << keyWidths(34, 1);
    QTest::newRow("SGrid2") << 2 << false << "SGrid2" << 135 << keyWidths(38, 5);
    QTest::newRow("SGrid3") << 2 << false << "SGrid3" << 8 << keyWidths(47, 1);
    QTest::newRow("SGrid5") << 3 << false << "SGrid5" << 41 << keyWidths(46, 30);
    QTest::newRow("SGrid4") << 4 << false << "SGrid4" << 201 << keyWidths(46, 7);
    QTest::newRow("SGrid6") << 5 << false << "SGrid6" << 301 << keyWidths(46, 7);
    QTest::newRow("StringGrid2") << 5 << true << "StringGrid2" << 101 << keyWidths(46, 5);
    QTest::newRow("SGrid9") << 6 << false << "SGrid9" << 201 << keyWidths(46, 13);
    QTest::newRow("SGrid10") << 6 << false << "SGrid10" << 6 << keyWidths(47, 1);
    QTest::newRow("SGrid11") << 7 << false << "SGrid11" << 537 << keyWidths(38, 5);
    QTest::newRow("SGrid12") << 7 << false << "SGrid12" << 29 << keyWidths(47, 1);
}

void PagesTest::gridsHaveTheirRowsAndWidths() {
    QFETCH(int, type);
    QFETCH(bool, ds1995);
    QFETCH(QString, grid);
    QFETCH(int, rows);
    QFETCH(QList<int>, widths);
    const Shown shown = show(numberedModel(), type, 1, ds1995);
    auto* table = shown.find<StringGrid>(grid);
    QVERIFY(table);
    QCOMPARE(table->rowCountWithHeader(), rows);
    // Same order as keyWidths: vertical header first, then each table column.
    QList<int> shownWidths{table->verticalHeader()->width()};
    for (int c = 0; c < table->columnCount(); ++c)
        shownWidths << table->columnWidth(c);
    QCOMPARE(shownWidths, widths);
}

void PagesTest::scrollBarsAsTheFormHasThem_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");

    QTest::newRow("StringGrid1: none") << 9 << "StringGrid1" << false << false;
    QTest::newRow("SGrid10: none") << 6 << "SGrid10" << false << false;
    QTest::newRow("SGrid2: vertical") << 2 << "SGrid2" << false << true;
    QTest::newRow("SGrid11: vertical") << 7 << "SGrid11" << false << true;
    QTest::newRow("SGrid5: both") << 3 << "SGrid5" << true << true;
    QTest::newRow("SGrid9: both") << 6 << "SGrid9" << true << true;
}

void PagesTest::scrollBarsAsTheFormHasThem() {
    QFETCH(int, type);
    QFETCH(QString, grid);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    const Shown shown = show(numberedModel(), type, 1);
    auto* table = shown.find<StringGrid>(grid);
    QVERIFY(table);
    // Any policy other than AlwaysOff, including AsNeeded, counts as having the bar.
    QCOMPARE(table->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff, horizontal);
    QCOMPARE(table->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff, vertical);
}

// ---- Fields ---------------------------------------------------------------------------------

void PagesTest::fieldsShowTheModel_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ds1995");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");

    // The fixture model: a new model's passwords and common code, master key 56 34 12,
    // concierge byte 12, lock time 3, volume 5, concierge apartment 57.
    QTest::newRow("service password") << 0 << false << "MaskEdit1"
                                      << "5807";
    // Type 8 reads the common code from the same MaskEdit3 as types 0, 1 and 9.
    QTest::newRow("common code") << 8 << false << "MaskEdit3"
                                 << "6915";
    // Shown with the third byte first, so fromMemory(0x12, 0x34, 0x56) reads "56 34 12".
    QTest::newRow("type 2 master key") << 2 << false << "Edit2"
                                       << "56 34 12";
    QTest::newRow("type 7 master key") << 7 << false << "Edit4"
                                       << "56 34 12";
    // Shows auxByte 0x12 as two hex digits.
    QTest::newRow("type 3 concierge") << 3 << false << "MaskEdit7"
                                      << "12";
    QTest::newRow("type 3 master key") << 3 << false << "Edit3"
                                       << "56 34 12";
    // Shows 4 from the commonCode that fixtureModel sets for type 3, not lockOpenTime.
    QTest::newRow("type 3 lock time") << 3 << false << "CSpinEdit1"
                                      << "4";
    QTest::newRow("type 4 password") << 4 << false << "MaskEdit5"
                                     << "5807";
    QTest::newRow("type 4 common code") << 4 << false << "MaskEdit4"
                                        << "6915";
    QTest::newRow("DS1996 system password") << 5 << false << "MaskEdit9"
                                            << "5807";
    QTest::newRow("DS1995 common code") << 5 << true << "MaskEdit13"
                                        << "6915";
    QTest::newRow("type 6 common code") << 6 << false << "MaskEdit16"
                                        << "6915";
    QTest::newRow("type 6 lock time") << 6 << false << "CSpinEdit2"
                                      << "3";
    QTest::newRow("type 6 concierge") << 6 << false << "CSpinEdit3"
                                      << "57";
    QTest::newRow("type 6 volume") << 6 << false << "CSpinEdit4"
                                   << "5";
    QTest::newRow("type 9 lock time") << 9 << false << "CSpinEdit5"
                                      << "3";
    QTest::newRow("type 9 volume") << 9 << false << "CSpinEdit6"
                                   << "5";
}

// MaskEdit is tried before QLineEdit because it derives from QLineEdit and its text() would be
// used instead of shownText(). A missing control gives a text that makes QCOMPARE fail visibly.
QString shownText(QWidget* widget) {
    if (auto* mask = qobject_cast<MaskEdit*>(widget)) return mask->shownText();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* spin = qobject_cast<QSpinBox*>(widget)) return QString::number(spin->value());
    return QStringLiteral("(no field)");
}

void PagesTest::fieldsShowTheModel() {
    QFETCH(int, type);
    QFETCH(bool, ds1995);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    const Shown page = show(fixtureModel(type), type, 1, ds1995);
    QCOMPARE(shownText(page.find(field)), shown);
}

void PagesTest::blankValuesShowAsF_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");

    QTest::newRow("four positions") << 1 << "MaskEdit2"
                                    << "FFFF";
    QTest::newRow("two positions, concierge byte") << 3 << "MaskEdit7"
                                                   << "FF";
    QTest::newRow("two positions, ZEB-66 concierge") << 4 << "MaskEdit6"
                                                     << "FF";
    // 0x1005 shows as "1005": a zero digit is a digit, not a blank.
    QTest::newRow("a code with a zero") << 9 << "MaskEdit3"
                                        << "1005";
}

// All four fields that the rows read are set, so each row's field holds its blank or code whatever
// the type.
void PagesTest::blankValuesShowAsF() {
    QFETCH(int, type);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    ControllerModel model = fixtureModel(type);
    model.systemPassword = kEmptyDigitWord;
    model.servicePassword = kEmptyDigitWord;
    model.auxByte = 0xFF;
    model.commonCode = 0x1005;
    const Shown page = show(model, type, 1);
    auto* edit = page.find<MaskEdit>(field);
    QVERIFY(edit);
    QCOMPARE(edit->shownText(), shown);
    // A field counts as complete exactly when no position shows F.
    QCOMPARE(edit->isComplete(), !shown.contains(QLatin1Char('F')));
}

// ---- What each type shows -------------------------------------------------------------------

void PagesTest::visibilityFollowsTheType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ds1995");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");

    // The apartment page shared by types 0, 1, 8 and 9: type 1 hides its boxes, system keys and
    // CB4, and type 9 adds the system-key controls but hides CB4.
    const QStringList fields{"SGrid1", "MaskEdit1", "MaskEdit2", "MaskEdit3",
                             "Label1", "Label25",   "Label3"};
    const QStringList boxes{"GroupBox3", "CB2", "CB3", "CB5", "CB6", "CB7", "CB8"};
    const QStringList system{"StringGrid1", "Label31",    "Label32",    "Label33",
                             "Label34",     "CSpinEdit5", "CSpinEdit6", "CSpinEdit7"};
    QTest::newRow("type 0") << 0 << false << fields + boxes + QStringList{"CB4"} << system;
    QTest::newRow("type 8") << 8 << false << fields + boxes + QStringList{"CB4"} << system;
    QTest::newRow("type 1") << 1 << false << fields << boxes + system + QStringList{"CB4"};
    QTest::newRow("type 9") << 9 << false << fields + boxes + system << QStringList{"CB4"};
    // An empty hidden list only checks that these controls are shown.
    QTest::newRow("type 2") << 2 << false << QStringList{"SGrid2", "SGrid3", "Edit2",
                                                         "Label6", "Label7", "Label8"}
                            << QStringList{};
    QTest::newRow("type 3") << 3 << false
                            << QStringList{"SGrid5",    "MaskEdit7", "Edit3",     "CSpinEdit1",
                                           "CheckBox6", "CheckBox7", "CheckBox8", "GroupBox4",
                                           "GroupBox2", "Label11",   "Label14",   "Label2",
                                           "Label29"}
                            << QStringList{};
    QTest::newRow("type 4") << 4 << false
                            << QStringList{"SGrid4",  "MaskEdit6", "MaskEdit5", "MaskEdit4",
                                           "Label10", "Label9",    "Label5"}
                            << QStringList{"GroupBox1", "CB12"};
    QTest::newRow("type 5 DS1996")
        << 5 << false
        << QStringList{"SGrid6",     "MaskEdit8",  "MaskEdit9", "MaskEdit10", "Label12",
                       "Label13",    "Label15",    "GroupBox5", "CheckBox9",  "CheckBox11",
                       "CheckBox13", "CheckBox15", "CheckBox16"}
        << QStringList{};
    QTest::newRow("type 5 DS1995")
        << 5 << true
        << QStringList{"StringGrid2", "MaskEdit11", "MaskEdit12", "MaskEdit13", "Label16",
                       "Label17",     "Label18",    "GroupBox6",  "CheckBox1",  "CheckBox2",
                       "CheckBox3",   "CheckBox4",  "CheckBox5"}
        << QStringList{};
    QTest::newRow("type 6") << 6 << false
                            << QStringList{"SGrid9",     "SGrid10", "MaskEdit14", "MaskEdit15",
                                           "MaskEdit16", "Label4",  "Label24",    "Label19",
                                           "Label20",    "Label21", "Label22",    "Label23",
                                           "GroupBox7",  "CB72",    "CB74",       "CB77",
                                           "CB79",       "CB70",    "CSpinEdit2", "CSpinEdit3",
                                           "CSpinEdit4"}
                            << QStringList{};
    QTest::newRow("type 7") << 7 << false << QStringList{"SGrid11", "SGrid12", "Edit4",
                                                         "Label26", "Label27", "Label28"}
                            << QStringList{};
}

void PagesTest::visibilityFollowsTheType() {
    QFETCH(int, type);
    QFETCH(bool, ds1995);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    const Shown page = show(fixtureModel(type), type, 1, ds1995);
    for (const QString& name : shown)
        QVERIFY2(page.visible(name), qPrintable(name + " hidden"));
    for (const QString& name : hidden)
        QVERIFY2(!page.visible(name), qPrintable(name + " shown"));
}

void PagesTest::showingAnotherTypeRestoresHiddenControls() {
    // One page object serves types 1, 9 and 0 in turn, as the window's page does.
    Shown page = show(fixtureModel(1), 1, 0);
    // Type 1 hides GroupBox3, so the next fill must show it again rather than keep the last state.
    QVERIFY(!page.visible("GroupBox3"));
    page.page->showView(viewOf(fixtureModel(9), 9, false), 0);
    QVERIFY(page.visible("GroupBox3"));
    QVERIFY(page.visible("StringGrid1"));
    QVERIFY(!page.visible("CB4"));
    // Going back to type 0 must hide the system-key controls that type 9 showed, CSpinEdit7 among
    // them.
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

    // configFlags is replaced per row. Captions differ with state as well as language: CB2 reads
    // "lock type - EL" when set and "ML - замок" when clear.
    QTest::newRow("CB2 set, English")
        << 0 << false << 0x40 << 1 << "CB2" << true << true << "lock type - EL";
    QTest::newRow("CB2 clear, Russian")
        << 0 << false << 0x00 << 0 << "CB2" << false << true << "ML - замок";
    // 0xEF leaves only bit 0x10 clear, and CB4 then shows unchecked while every other flag bit is
    // set.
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
    QTest::addColumn<QString>("modelField");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("shown");

    // Erased chips hold 0xFF and 0xFFFFFF where these settings are.
    QTest::newRow("type 9 erased lock time") << 9 << "CSpinEdit5"
                                             << "lockOpenTime" << 255u << 20;
    QTest::newRow("type 9 erased volume") << 9 << "CSpinEdit6"
                                          << "volumeLevel" << 255u << 9;
    QTest::newRow("type 9 lock time 0") << 9 << "CSpinEdit5"
                                        << "lockOpenTime" << 0u << 1;
    QTest::newRow("type 9 lock time in range") << 9 << "CSpinEdit5"
                                               << "lockOpenTime" << 13u << 13;
    // For type 3 the lock time comes from commonCode, and its upper limit shows as 12.
    QTest::newRow("type 3 erased lock time") << 3 << "CSpinEdit1"
                                             << "commonCode" << 255u << 12;
    QTest::newRow("type 3 lock time 0") << 3 << "CSpinEdit1"
                                        << "commonCode" << 0u << 1;
    QTest::newRow("type 6 erased lock time") << 6 << "CSpinEdit2"
                                             << "lockOpenTime" << 255u << 20;
    QTest::newRow("type 6 erased volume") << 6 << "CSpinEdit4"
                                          << "volumeLevel" << 255u << 9;
    // For the concierge apartment, 0xFFFFFF shows 199, and 0 is already in range.
    QTest::newRow("type 6 erased concierge") << 6 << "CSpinEdit3"
                                             << "conciergeApartment" << 0x00FFFFFFu << 199;
    QTest::newRow("type 6 concierge 0") << 6 << "CSpinEdit3"
                                        << "conciergeApartment" << 0u << 0;
}

void PagesTest::spinEditsClampWithoutTouchingTheModel() {
    QFETCH(int, type);
    QFETCH(QString, spin);
    QFETCH(QString, modelField);
    QFETCH(uint, value);
    QFETCH(int, shown);
    ControllerModel model = fixtureModel(type);
    // Writes the row's value into the one field that the named spin edit reads.
    if (modelField == "lockOpenTime") model.lockOpenTime = static_cast<std::uint8_t>(value);
    if (modelField == "volumeLevel") model.volumeLevel = static_cast<std::uint8_t>(value);
    if (modelField == "commonCode") model.commonCode = static_cast<DigitWord>(value);
    if (modelField == "conciergeApartment") model.conciergeApartment = value;
    const ControllerModel before = model;
    const Shown page = show(model, type, 0);
    auto* edit = page.find<SpinEdit>(spin);
    QVERIFY(edit);
    QCOMPARE(edit->value(), shown);
    // The copy taken before showing must still equal the model, so clamping changes only what the
    // spin edit shows.
    QVERIFY(model == before);
}

void PagesTest::unboundSpinEditKeepsTheUsersValue() {
    Shown page = show(fixtureModel(9), 9, 1);
    // CSpinEdit7 starts at 1 and takes no value from the view.
    auto* concierge = page.find<SpinEdit>("CSpinEdit7");
    QVERIFY(concierge);
    QCOMPARE(concierge->value(), 1);
    concierge->setValue(37);
    // Refilling from the same kind of model leaves the user's 37 in place.
    page.page->showView(viewOf(fixtureModel(9), 9), 1);
    QCOMPARE(concierge->value(), 37);
}

void PagesTest::fillingEmitsNoControlSignals() {
    Shown page = show(fixtureModel(9), 9, 1);
    auto* spin = page.find<SpinEdit>("CSpinEdit5");
    auto* box = page.find<QCheckBox>("CB2");
    auto* grid = page.find<StringGrid>("SGrid1");
    // The spies connect before the refill, so any signal emitted while filling is counted.
    QSignalSpy spinSpy(spin, &QSpinBox::valueChanged);
    QSignalSpy boxSpy(box, &QCheckBox::toggled);
    QSignalSpy gridSpy(grid, &StringGrid::cellSelected);
    auto* field = page.find<MaskEdit>("MaskEdit3");
    QSignalSpy fieldSpy(field, &QLineEdit::textChanged);
    QSignalSpy editedSpy(field, &QLineEdit::textEdited);
    // Lock time, common code, every flag bit and all slots differ from the first fill, so every
    // spied control gets a new value. Inverting the flags flips CB2.
    ControllerModel other = numberedModel();
    other.lockOpenTime = 11;
    other.commonCode = 0x1005;
    other.configFlags = static_cast<std::uint8_t>(~fixtureModel(9).configFlags);
    page.page->showView(viewOf(other, 9), 0);
    QCOMPARE(spin->value(), 11);
    // The values must change while every spy count stays at zero.
    QCOMPARE(box->isChecked(), (other.configFlags & 0x40) != 0);
    QCOMPARE(spinSpy.count(), 0);
    QCOMPARE(boxSpy.count(), 0);
    QCOMPARE(gridSpy.count(), 0);
    QCOMPARE(field->shownText(), QStringLiteral("1005"));
    QCOMPARE(fieldSpy.count(), 0);
    QCOMPARE(editedSpy.count(), 0);
}

void PagesTest::firstFocusNamesTheFieldOfThePage_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ds1995");
    QTest::addColumn<QString>("focus");

    // The key table, where a presented key goes.
    QTest::newRow("type 0") << 0 << false << "SGrid1";
    QTest::newRow("type 9") << 9 << false << "SGrid1";
    QTest::newRow("type 2") << 2 << false << "SGrid2";
    QTest::newRow("type 3") << 3 << false << "SGrid5";
    QTest::newRow("type 4") << 4 << false << "SGrid4";
    QTest::newRow("type 5 DS1996") << 5 << false << "SGrid6";
    QTest::newRow("type 5 DS1995") << 5 << true << "StringGrid2";
    QTest::newRow("type 6") << 6 << false << "SGrid9";
    QTest::newRow("type 7") << 7 << false << "SGrid11";
}

void PagesTest::gridsStartOnTheirFirstCell() {
    const Shown page = show(fixtureModel(6), 6, 1);
    // A fresh fill makes column 1, row 1 current: the first cell below the header.
    for (const QString& name : {QStringLiteral("SGrid9"), QStringLiteral("SGrid10")}) {
        auto* grid = page.find<StringGrid>(name);
        QVERIFY(grid);
        QCOMPARE(grid->col(), 1);
        QCOMPARE(grid->row(), 1);
    }
    // A cell the user moved to stays current when the page is filled again.
    auto* grid = page.find<StringGrid>("SGrid9");
    // Row 120 is beyond the first fill's visible rows. Refilling with another model and language
    // must keep the user's column 5, row 120.
    grid->setCurrent(5, 120);
    page.page->showView(viewOf(numberedModel(), 6), 0);
    QCOMPARE(grid->col(), 5);
    QCOMPARE(grid->row(), 120);
}

void PagesTest::anotherPagesViewChangesNothing() {
    // The DS1996 page handed the DS1995 form's view keeps what it shows.
    Shown page = show(numberedModel(), 5, 1, false);
    // Fed the view for the other form, the DS1996 page keeps numberedModel's slot 0 and its
    // English header, although the view is in Russian.
    page.page->showView(viewOf(fixtureModel(5), 5, true), 0);
    QVERIFY(page.visible("SGrid6"));
    QCOMPARE(page.find<StringGrid>("SGrid6")->cell(2, 1), slotText(0));
    QCOMPARE(page.find<StringGrid>("SGrid6")->cell(1, 0), QStringLiteral("ind. code"));
}

void PagesTest::firstFocusNamesTheFieldOfThePage() {
    QFETCH(int, type);
    QFETCH(bool, ds1995);
    QFETCH(QString, focus);
    const Shown page = show(fixtureModel(type), type, 1, ds1995);
    QWidget* first = page.page->firstFocus();
    // A null focus compares as an empty name and fails against the expected grid.
    QCOMPARE(first ? first->objectName() : QString(), focus);
}

void PagesTest::typingIsOffOnTheZEBSpinEdits() {
    const Shown zeb64 = show(fixtureModel(3), 3, 1);
    const Shown zeb52r = show(fixtureModel(6), 6, 1);
    const Shown zeb52s = show(fixtureModel(9), 9, 1);
    // Spin edits on types 3 and 6 take no typed digits; those on type 9 do.
    for (const auto& [page, name, typing] :
         {std::tuple{&zeb64, "CSpinEdit1", false}, std::tuple{&zeb52r, "CSpinEdit2", false},
          std::tuple{&zeb52r, "CSpinEdit3", false}, std::tuple{&zeb52r, "CSpinEdit4", false},
          std::tuple{&zeb52s, "CSpinEdit5", true}, std::tuple{&zeb52s, "CSpinEdit7", true}}) {
        auto* spin = page->find<SpinEdit>(QString::fromLatin1(name));
        QVERIFY(spin);
        QCOMPARE(spin->typingEnabled(), typing);
    }
    // The arrows still step a spin edit that takes no typing.
    auto* lock = zeb52r.find<SpinEdit>("CSpinEdit2");
    // Key events need the page shown and the spin edit focused.
    zeb52r.page->show();
    lock->setFocus();
    // The typed "9" leaves the value at 3.
    QTest::keyClicks(lock, QStringLiteral("9"));
    QCOMPARE(lock->value(), 3);
    QTest::keyClick(lock, Qt::Key_Up);
    QCOMPARE(lock->value(), 4);
}

// ---- Controls under key events --------------------------------------------------------------

void PagesTest::gridTypesIntoTheCurrentCell() {
    // A standalone grid with a 46-pixel label column, two columns of 80 and four rows counting the
    // header, so key handling is tested apart from any page.
    StringGrid grid(QStringLiteral("SGrid1"), {46, 80, 80});
    grid.setRowCountWithHeader(4);
    grid.setCell(1, 1, QStringLiteral("FF FF FF"));
    grid.show();
    grid.setFocus();
    // setCurrent runs before the spy is attached, so this move is not counted.
    grid.setCurrent(1, 1);
    QSignalSpy selected(&grid, &StringGrid::cellSelected);

    // Typed characters are appended to the current cell's text, and Backspace removes only the
    // last one.
    QTest::keyClicks(&grid, QStringLiteral("a1"));
    QCOMPARE(grid.cell(1, 1), QStringLiteral("FF FF FFa1"));
    QTest::keyClick(&grid, Qt::Key_Backspace);
    QCOMPARE(grid.cell(1, 1), QStringLiteral("FF FF FFa"));
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.row(), 2);
    QCOMPARE(grid.col(), 1);
    QTest::keyClick(&grid, Qt::Key_Right);
    QCOMPARE(grid.col(), 2);
    // One cellSelected for each arrow move. The last move ends at column 2, row 2.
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
    // The handler sees every press and then its release, with release true. Returning true
    // swallows the key.
    grid.setKeyHandler([&](QKeyEvent* event, bool release) {
        seen.append({event->key(), release});
        return event->key() == Qt::Key_G || event->key() == Qt::Key_Down;
    });
    QTest::keyClick(&grid, Qt::Key_G);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_5);
    // G and Down were swallowed, so only "5" reached the empty cell and the row stayed 1.
    QCOMPARE(grid.cell(1, 1), QStringLiteral("5"));
    QCOMPARE(grid.row(), 1);
    const QList<QPair<int, bool>> expected{{Qt::Key_G, false},    {Qt::Key_G, true},
                                           {Qt::Key_Down, false}, {Qt::Key_Down, true},
                                           {Qt::Key_5, false},    {Qt::Key_5, true}};
    QCOMPARE(seen, expected);
}

void PagesTest::maskEditShowsBlanksAsF() {
    // A four-position field that is tested on its own.
    MaskEdit edit(QStringLiteral("MaskEdit1"), 4);
    edit.show();
    edit.setFocus();
    edit.showValue(QStringLiteral("FFFF"));
    QCOMPARE(edit.shownText(), QStringLiteral("FFFF"));
    QVERIFY(!edit.isComplete());
    edit.showValue(QStringLiteral("0912"));
    QCOMPARE(edit.shownText(), QStringLiteral("0912"));
    QVERIFY(edit.isComplete());
    // A position holding anything but a digit shows as F, so "1A05" reads "1F05".
    edit.showValue(QStringLiteral("1A05"));
    QCOMPARE(edit.shownText(), QStringLiteral("1F05"));

    edit.showValue(QStringLiteral("FFFF"));
    // home(false) moves the cursor to the first position without selecting.
    edit.home(false);
    // The x is refused, so 3 and 9 fill the first two positions and the rest stay F. Two more
    // digits then complete the field.
    QTest::keyClicks(&edit, QStringLiteral("3x9"));
    QCOMPARE(edit.shownText(), QStringLiteral("39FF"));
    QTest::keyClicks(&edit, QStringLiteral("06"));
    QCOMPARE(edit.shownText(), QStringLiteral("3906"));
    QVERIFY(edit.isComplete());

    MaskEdit two(QStringLiteral("MaskEdit7"), 2);
    two.showValue(QStringLiteral("FF"));
    QCOMPARE(two.shownText(), QStringLiteral("FF"));
}

// QTEST_MAIN supplies main and the application object. The .moc include is needed because this
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(PagesTest)
#include "PagesTest.moc"
