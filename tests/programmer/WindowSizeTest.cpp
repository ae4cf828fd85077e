// The window's size as a user meets it: maximised on a laptop's screen its tables show many
// rows, a larger window grows the tables and leaves the fields as they are, a small one scrolls
// its page to every field, and the size, position and maximised state come back at the next
// start unless they no longer fit the screen.
#include "ControllerPage.h"
#include "IniSettings.h"
#include "PageFixtures.h"
#include "WindowFixture.h"

#include <QFile>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>

using namespace okran;
using namespace okran::test;

namespace {

// The room a maximised window has on a 1366×768 laptop: the screen less a panel of 40 pixels
// and a title bar of 30 (the test's screen, see main below).
constexpr QSize kLaptopRoom{1366, 698};

const QString kSettingsFile = QStringLiteral("okran_kx21.ini");

DiscoveryResult anAdapter() {
    return {DiscoveryStatus::Found, "/dev/null"};
}

QScrollArea* scroller(const Window& w) {
    return w.form->activePage()->findChild<QScrollArea*>(QStringLiteral("PageScroller"));
}

// The rows (columns) of a table shown whole in its viewport, header row (column) not counted.
int rowsInSight(const QTableView* grid) {
    int rows = 0;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        const int top = grid->rowViewportPosition(r);
        if (top >= 0 && top + grid->rowHeight(r) <= grid->viewport()->height()) ++rows;
    }
    return rows;
}

int columnsInSight(const QTableView* grid) {
    int columns = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        const int left = grid->columnViewportPosition(c);
        if (left >= 0 && left + grid->columnWidth(c) <= grid->viewport()->width()) ++columns;
    }
    return columns;
}

// The named controls the page shows, but no parts of Qt's own.
QList<QWidget*> shownControls(QWidget* page) {
    QList<QWidget*> controls;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
            name == QLatin1String("PageScroller") || !widget->isVisibleTo(page))
            continue;
        controls << widget;
    }
    return controls;
}

// The part of `control` the viewport shows, in the control's own coordinates.
QRegion partInSight(QWidget* control, QWidget* viewport) {
    const QRect shown(control->mapFrom(viewport, QPoint(0, 0)), viewport->size());
    return QRegion(control->rect().intersected(shown));
}

// Each type's page with its main table (the first type of each page) and the rows it shows at
// least when maximised. The ZEB-64 and ZEB-52R tables are wider than the screen: their settings
// stay under them, which leaves them 20 rows.
struct PageTable {
    ControllerType type;
    bool ds1995Form;
    const char* grid;
    int rows;
};
const PageTable kPageTables[] = {
    {0, false, "SGrid1", 25}, {2, false, "SGrid2", 25},  {3, false, "SGrid5", 20},
    {4, false, "SGrid4", 25}, {5, false, "SGrid6", 25},  {5, true, "StringGrid2", 25},
    {6, false, "SGrid9", 20}, {7, false, "SGrid11", 25},
};

void showTypePage(Window& w, ControllerType type, bool ds1995Form) {
    w->model() = fixtureModel(type);
    w->selectType(type);
    w->ds1995Form = ds1995Form;
    w->showPage(w->pageOfSelectedType());
    QCoreApplication::processEvents();
}

void addPageRows() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ds1995Form");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("rowsAtLeast");
    for (const PageTable& page : kPageTables)
        QTest::newRow(page.grid) << page.type << page.ds1995Form << QString::fromLatin1(page.grid)
                                 << page.rows;
}

} // namespace

class WindowSizeTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QFile::remove(settingsFilePath(kSettingsFile)); }

    // Maximised on the laptop every page's table shows at least 25 rows (20 on the two pages
    // wider than the screen), the page itself without a scroll bar.
    void maximisedOnALaptopTheTablesShowManyRows_data() { addPageRows(); }
    void maximisedOnALaptopTheTablesShowManyRows() {
        QFETCH(int, type);
        QFETCH(bool, ds1995Form);
        QFETCH(QString, grid);
        QFETCH(int, rowsAtLeast);
        Window w(anAdapter());
        w->showMaximized();
        QTRY_COMPARE(w->size(), kLaptopRoom);
        showTypePage(w, type, ds1995Form);
        auto* table = w->activePage()->findChild<QTableView*>(grid);
        QVERIFY(table);
        const int rows = table->model()->rowCount();
        QVERIFY2(rowsInSight(table) >= rowsAtLeast,
                 qPrintable(QStringLiteral("%1 of %2 rows").arg(rowsInSight(table)).arg(rows)));
        QVERIFY(!scroller(w)->verticalScrollBar()->isVisible());
        QVERIFY(!scroller(w)->horizontalScrollBar()->isVisible());
    }

    // A larger window: the table shows more rows (and more columns where it has more than the
    // window shows); the fields and option boxes beside and under it keep their size.
    void aLargerWindowGrowsTheTablesNotTheFields_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("apartments")
            << 9 << "SGrid1" << false
            << QStringList{"MaskEdit1", "GroupBox3", "CSpinEdit5", "StringGrid1"};
        QTest::newRow("key list") << 2 << "SGrid2" << false << QStringList{"Edit2", "SGrid3"};
        QTest::newRow("ZEB-64") << 3 << "SGrid5" << true
                                << QStringList{"MaskEdit7", "CSpinEdit1", "GroupBox2"};
        QTest::newRow("ZEB-52R") << 6 << "SGrid9" << true
                                 << QStringList{"MaskEdit14", "SGrid10", "GroupBox7", "CSpinEdit2"};
        QTest::newRow("guard keys") << 7 << "SGrid11" << false << QStringList{"Edit4", "SGrid12"};
    }
    void aLargerWindowGrowsTheTablesNotTheFields() {
        QFETCH(int, type);
        QFETCH(QString, grid);
        QFETCH(bool, wide);
        QFETCH(QStringList, fields);
        Window w(anAdapter());
        showTypePage(w, type, false);
        auto* table = w->activePage()->findChild<QTableView*>(grid);
        QVERIFY(table);
        const int rows = rowsInSight(table);
        const int columns = columnsInSight(table);
        QList<QSize> sizes;
        for (const QString& name : fields) {
            auto* field = w->activePage()->findChild<QWidget*>(name);
            QVERIFY2(field && field->isVisible(), qPrintable(name));
            sizes << field->size();
        }

        w->resize(w->width() + 400, w->height() + 200);
        QTRY_VERIFY(rowsInSight(table) >= rows + 8);
        if (wide) QVERIFY(columnsInSight(table) > columns);
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(w->activePage()->findChild<QWidget*>(fields[i])->size(), sizes[i]);
    }

    // At its smallest the window keeps the whole tool bar, and a page that does not fit
    // scrolls: the scroll bars, moved with their keys, bring every control whole into sight.
    void aSmallWindowScrollsToEveryControl_data() { addPageRows(); }
    void aSmallWindowScrollsToEveryControl() {
        QFETCH(int, type);
        QFETCH(bool, ds1995Form);
        if (type == 0) type = 9; // the apartment page with all its fields
        Window w(anAdapter());
        w->resize(w->minimumSize());
        showTypePage(w, type, ds1995Form);
        QTRY_COMPARE(w->size(), w->minimumSize());
        QVERIFY(w->ToolBar1->width() >= w->ToolBar1->sizeHint().width());
        QScrollArea* area = scroller(w);
        if (type == 9) QVERIFY(area->verticalScrollBar()->isVisible());

        const QList<QWidget*> controls = shownControls(w->activePage());
        QVERIFY(!controls.isEmpty());
        QList<QRegion> seen;
        for (int i = 0; i < controls.size(); ++i)
            seen << QRegion();
        QScrollBar* across = area->horizontalScrollBar();
        QScrollBar* down = area->verticalScrollBar();
        QTest::keyClick(across, Qt::Key_Home);
        for (;;) {
            QTest::keyClick(down, Qt::Key_Home);
            for (;;) {
                QCoreApplication::processEvents();
                for (int i = 0; i < controls.size(); ++i)
                    seen[i] += partInSight(controls[i], area->viewport());
                if (down->value() == down->maximum()) break;
                QTest::keyClick(down, Qt::Key_PageDown);
            }
            if (across->value() == across->maximum()) break;
            QTest::keyClick(across, Qt::Key_PageDown);
        }
        QStringList unseen;
        for (int i = 0; i < controls.size(); ++i)
            if (!QRegion(controls[i]->rect()).subtracted(seen[i]).isEmpty())
                unseen << controls[i]->objectName();
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QLatin1Char(' '))));
    }

    // Closed at one size and place, the next window opens there; closed maximised, the next
    // opens maximised and goes back to the size it had before.
    void sizePlaceAndMaximisedStateComeBack() {
        const QRect area(40, 30, 1000, 600);
        {
            Window w(anAdapter());
            w->setGeometry(area);
            QTRY_COMPARE(w->geometry(), area);
            QVERIFY(w->close());
        }
        {
            Window w(anAdapter());
            QCOMPARE(w->geometry(), area);
            QVERIFY(!w->isMaximized());
            w->showMaximized();
            QTRY_COMPARE(w->size(), kLaptopRoom);
            QVERIFY(w->close());
        }
        Window w(anAdapter());
        QTRY_VERIFY(w->isMaximized());
        QTRY_COMPARE(w->size(), kLaptopRoom);
        w->showNormal();
        QTRY_COMPARE(w->geometry(), area);
    }

    // A kept area that lies off every screen (a monitor gone), larger than the screen, or that
    // is no area at all: the window opens at the form's size in the middle of the screen.
    void aKeptAreaThatFitsNoScreenIsIgnored_data() {
        QTest::addColumn<QVariant>("kept");
        QTest::newRow("on a screen gone") << QVariant(QRect(1500, 100, 900, 600));
        QTest::newRow("larger than the screen") << QVariant(QRect(0, 0, 1600, 900));
        QTest::newRow("partly off the screen") << QVariant(QRect(-300, 100, 900, 600));
        QTest::newRow("garbage") << QVariant(QStringLiteral("wide"));
    }
    void aKeptAreaThatFitsNoScreenIsIgnored() {
        QFETCH(QVariant, kept);
        {
            QSettings settings(settingsFilePath(kSettingsFile), QSettings::IniFormat);
            settings.setValue(QStringLiteral("window/geometry"), kept);
            settings.setValue(QStringLiteral("window/maximized"), true);
        }
        Window w(anAdapter());
        QVERIFY(!w->isMaximized());
        QCOMPARE(w->width(), 797);
        const QPoint middle = QRect(QPoint(0, 0), kLaptopRoom).center();
        QVERIFY(std::abs(w->geometry().center().x() - middle.x()) <= 1);
        QVERIFY(std::abs(w->geometry().center().y() - middle.y()) <= 1);
    }
};

// The window offscreen on a screen the size of the laptop's room (see kLaptopRoom), with the
// settings in a folder of their own.
int main(int argc, char** argv) {
    QTemporaryDir config;
    QTemporaryDir data;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    const QString screenFile = config.filePath(QStringLiteral("screen.json"));
    QFile screen(screenFile);
    if (!screen.open(QIODevice::WriteOnly)) return 1;
    screen.write(QStringLiteral(R"({"windowFrameMargins": false, "screens": [{"name": "laptop",
        "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96,
        "dpr": 1}]})")
                     .arg(kLaptopRoom.width())
                     .arg(kLaptopRoom.height())
                     .toUtf8());
    screen.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screenFile.toLocal8Bit());
    QApplication app(argc, argv);
    WindowSizeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowSizeTest.moc"
