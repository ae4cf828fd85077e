/*
 * Implements the string grid on a QTableWidget whose header sections serve as the fixed row 0 and
 * column 0: page cell (c, r) is table cell (r-1, c-1), column header c-1 or row label r-1, and the
 * corner button carries the text of (0, 0). The constructor fixes column widths and row height,
 * hooks the corner's painting and turns currentCellChanged into cellSelected in page numbering.
 * fill blocks signals, sizes the grid, gives every cell its item once and then only sets texts.
 * Each key goes to the key handler first; what it lets through moves the current cell or edits
 * that cell's text directly. setReceiving recolours the highlight, and the frame is painted after
 * every paint event in that colour.
 */
#include "StringGrid.h"

#include "PageView.h"
#include "ReceiverLook.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionHeader>

namespace okran {

namespace {

// Without ItemIsEditable, no item editor opens on a cell, so text changes only through setCell.
constexpr Qt::ItemFlags kCellFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
constexpr Qt::Alignment kTextAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// Keys passed on to QTableWidget to move the current cell; keyPressEvent treats other keys as
// typing.
bool isNavigationKey(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// The current cell of the tables that do not receive keys.
const QColor kPassiveCell(0xd9, 0xd9, 0xd9);
// Line width of the frame, so the frame drawn in event() is two nested rectangles thick.
constexpr int kFrameWidth = 2;

// Converts with an explicit length, so a zero byte inside the text does not cut it short.
QString qtext(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

StringGrid::StringGrid(const QString& name, const std::vector<int>& widths, QWidget* parent)
    : QTableWidget(parent) {
    setObjectName(name);
    // widths[0] is the fixed column, so the table gets one column fewer; {34, 80} gives a single
    // cell column.
    setColumnCount(static_cast<int>(widths.size()) - 1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the grid instead of moving between cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* top = horizontalHeader();
    top->setSectionResizeMode(QHeaderView::Fixed);
    top->setMinimumSectionSize(1);
    top->setDefaultAlignment(kTextAlignment);
    top->setHighlightSections(false);
    // Header sections ignore clicks, so clicking a caption never selects a whole row or column.
    top->setSectionsClickable(false);
    for (int c = 1; c < static_cast<int>(widths.size()); ++c)
        top->resizeSection(c - 1, widths[static_cast<std::size_t>(c)]);

    QHeaderView* left = verticalHeader();
    left->setSectionResizeMode(QHeaderView::Fixed);
    left->setDefaultAlignment(kTextAlignment);
    left->setHighlightSections(false);
    left->setSectionsClickable(false);
    left->setFixedWidth(widths.front());
    // Font height plus 6 pixels; setRowHeight also sets the header's height, so the header row
    // matches the cell rows.
    setRowHeight(fontMetrics().height() + 6);

    // The corner button is taken as the table's direct QAbstractButton child; without one the
    // corner text is kept but never drawn.
    corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_) corner_->installEventFilter(this);

    // Converts to page numbering: table cell (0, 0) emits cellSelected(1, 1). A negative index (no
    // current cell) emits nothing.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) {
        if (r >= 0 && c >= 0) emit cellSelected(c + 1, r + 1);
    });
    // A plain frame wide enough to be seen in the receiving table's colour (drawn in event()).
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(kFrameWidth);
    // Every grid starts out passive.
    setReceiving(false);
}

void StringGrid::setReceiving(bool receiving) {
    receiving_ = receiving;
    QPalette colours = palette();
    // Both groups get the same colours, so the current cell looks the same whether or not the grid
    // has focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, receiving ? kReceiverColour : kPassiveCell);
        // A passive grid keeps the normal text colour on its pale current cell.
        colours.setColor(group, QPalette::HighlightedText,
                         receiving ? kReceiverText : colours.color(group, QPalette::Text));
    }
    setPalette(colours);
    update();
}

void StringGrid::startAtTop() {
    // Page cell (1, 1) is table cell (0, 0); signals are not blocked here, so cellSelected fires.
    if (rowCount() > 0 && columnCount() > 0) setCurrent(1, 1);
    scrollToTop();
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

// The frame around the cells and headers: the receiving table's colour, else a quiet grey.
bool StringGrid::event(QEvent* event) {
    // The base class paints first, so the frame drawn afterwards is never covered. Each pass
    // insets the rectangle by one more pixel; the extra -1 keeps the one-pixel pen inside the
    // widget's right and bottom edges.
    const bool handled = QTableWidget::event(event);
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        const QColor colour = receiving_ ? kReceiverColour : palette().color(QPalette::Mid);
        painter.setPen(colour);
        for (int i = 0; i < frameWidth(); ++i)
            painter.drawRect(rect().adjusted(i, i, -i - 1, -i - 1));
    }
    return handled;
}

void StringGrid::setRowHeight(int pixels) {
    // A minimum section size of 1 stops the style's minimum from raising a small row height.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(pixels);
    horizontalHeader()->setFixedHeight(pixels);
}

QSize StringGrid::sizeForRows(int rows) const {
    int width = verticalHeader()->width();
    for (int c = 0; c < columnCount(); ++c)
        width += horizontalHeader()->sectionSize(c);
    // `rows` counts the header row, so there are rows-1 cell rows. With 6 rows: header height plus
    // 5 row heights, plus the frame on both sides. For a {34, 80} grid the width is 34 + 80 + 2*2
    // = 118.
    const int height =
        horizontalHeader()->height() + (rows - 1) * verticalHeader()->defaultSectionSize();
    return {width + 2 * frameWidth(), height + 2 * frameWidth()};
}

void StringGrid::setRowCountWithHeader(int rows) {
    // The header is not a table row: 8 gives 7 table rows, and 1 or less gives none.
    setRowCount(rows > 1 ? rows - 1 : 0);
    // As a fresh string grid, the first cell below and right of the fixed ones is current.
    if (currentRow() < 0 && rowCount() > 0 && columnCount() > 0) {
        const QSignalBlocker blocker(this);
        setCurrentCell(0, 0);
    }
}

QTableWidgetItem* StringGrid::itemAt(int c, int r) const {
    // Page cell (0, 0) has no item; its text lives in cornerText_.
    if (r == 0) return c == 0 ? nullptr : horizontalHeaderItem(c - 1);
    if (c == 0) return verticalHeaderItem(r - 1);
    return item(r - 1, c - 1);
}

QString StringGrid::cell(int c, int r) const {
    if (c == 0 && r == 0) return cornerText_;
    const QTableWidgetItem* it = itemAt(c, r);
    return it ? it->text() : QString();
}

void StringGrid::setCell(int c, int r, const QString& text) {
    // Coordinates outside 0..columnCount and 0..rowCount are ignored without effect.
    if (c < 0 || r < 0 || c >= colCount() || r >= rowCountWithHeader()) return;
    if (c == 0 && r == 0) {
        cornerText_ = text;
        if (corner_) corner_->update();
        return;
    }
    if (QTableWidgetItem* it = itemAt(c, r)) {
        it->setText(text);
        return;
    }
    // A missing item is created: header items keep the default flags, while cells get kCellFlags.
    auto* it = new QTableWidgetItem(text);
    if (r == 0) {
        setHorizontalHeaderItem(c - 1, it);
    } else if (c == 0) {
        setVerticalHeaderItem(r - 1, it);
    } else {
        it->setFlags(kCellFlags);
        setItem(r - 1, c - 1, it);
    }
}

int StringGrid::col() const {
    return currentColumn() + 1;
}

int StringGrid::row() const {
    return currentRow() + 1;
}

void StringGrid::setCurrent(int c, int r) {
    setCurrentCell(r - 1, c - 1);
}

// With no current cell, col() and row() return 0 and nothing is typed.
void StringGrid::typeIntoCurrentCell(const QString& text) {
    const int c = col();
    const int r = row();
    if (c > 0 && r > 0) setCell(c, r, cell(c, r) + text);
}

// Every cell gets its item once; later fills only change texts.
void StringGrid::ensureItems() {
    for (int r = 0; r < rowCount(); ++r) {
        if (!verticalHeaderItem(r)) setVerticalHeaderItem(r, new QTableWidgetItem);
        for (int c = 0; c < columnCount(); ++c) {
            if (item(r, c)) continue;
            auto* it = new QTableWidgetItem;
            it->setFlags(kCellFlags);
            setItem(r, c, it);
        }
    }
    for (int c = 0; c < columnCount(); ++c)
        if (!horizontalHeaderItem(c)) setHorizontalHeaderItem(c, new QTableWidgetItem);
}

// The grid's column count is fixed by the constructor: header or row entries beyond colCount are
// dropped by setCell. The header's entry 0 goes to the corner text. Updates are restored to their
// earlier state rather than switched on.
void StringGrid::fill(const PageTable& table, int languageFlag) {
    const QSignalBlocker blocker(this);
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);

    // The page table has no header row of its own, so 100 rows become 101 rows with the header.
    setRowCountWithHeader(static_cast<int>(table.rows.size()) + 1);
    ensureItems();
    for (std::size_t c = 0; c < table.header.size(); ++c)
        setCell(static_cast<int>(c), 0, qtext(table.header[c].in(languageFlag)));
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& cells = table.rows[r];
        for (std::size_t c = 0; c < cells.size(); ++c)
            setCell(static_cast<int>(c), static_cast<int>(r) + 1, qtext(cells[c].text));
    }

    setUpdatesEnabled(updates);
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    // The handler sees every press first; a swallowed key does nothing more here.
    if (swallowedBy(keyHandler_, event, false)) return;
    const int c = col();
    const int r = row();
    // Navigation keys, and any key when no cell is current, get Qt's default handling.
    if (isNavigationKey(event->key()) || c <= 0 || r <= 0) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        // chopped(0) on an empty cell keeps Backspace from chopping past the start.
        setCell(c, r, cell(c, r).chopped(cell(c, r).isEmpty() ? 0 : 1));
        event->accept();
        return;
    }
    const QString text = event->text();
    // Only a printable first character is typed; Enter, Escape and other control keys fall through
    // to the base class.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        typeIntoCurrentCell(text);
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void StringGrid::keyReleaseEvent(QKeyEvent* event) {
    if (swallowedBy(keyHandler_, event, true)) return;
    QTableWidget::keyReleaseEvent(event);
}

void StringGrid::focusInEvent(QFocusEvent* event) {
    // entered and exited fire after Qt has handled the focus change.
    QTableWidget::focusInEvent(event);
    emit entered();
}

void StringGrid::focusOutEvent(QFocusEvent* event) {
    QTableWidget::focusOutEvent(event);
    emit exited();
}

// The corner cell is the table's corner button; it shows the header text of column 0.
bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
    // Replaces the corner button's own painting with a header section carrying cornerText_.
    // Returning true stops the button from painting over it.
    if (watched == corner_ && event->type() == QEvent::Paint) {
        QPainter painter(corner_);
        QStyleOptionHeader option;
        option.initFrom(horizontalHeader());
        // Forced enabled, because setCornerButtonEnabled(false) would otherwise make the corner
        // look disabled next to the headers.
        option.state |= QStyle::State_Enabled;
        option.rect = corner_->rect();
        option.text = cornerText_;
        option.textAlignment = kTextAlignment;
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.orientation = Qt::Horizontal;
        style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
        return true;
    }
    return QTableWidget::eventFilter(watched, event);
}

} // namespace okran
