#pragma once
// A string grid: one fixed row (the header) and one fixed column (the row labels) around the
// cells, addressed as the controller pages count them: column c, row r, with row 0 the header
// and column 0 the labels. The fixed row and column are the table's header sections, so they
// stay in place while the cells scroll. Qt's item editors are never opened: the text of the
// current cell is the entry buffer, and a key the key handler does not swallow types its
// character into the cell, moves the current cell, or deletes the cell's last character.

#include "KeyHandler.h"

#include <QTableWidget>

#include <vector>

class QAbstractButton;

namespace okran {

struct PageTable;

class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    // widths[0] is the fixed column, widths[1..] the cell columns, in pixels.
    StringGrid(const QString& name, const std::vector<int>& widths, QWidget* parent = nullptr);

    int colCount() const { return columnCount() + 1; }
    int rowCountWithHeader() const { return rowCount() + 1; }
    // Grows or shrinks to `rows` rows including the header row. Cell (1, 1) becomes current
    // when no cell was.
    void setRowCountWithHeader(int rows);

    QString cell(int c, int r) const;
    void setCell(int c, int r, const QString& text);

    // The current cell; 0 when there is none.
    int col() const;
    int row() const;
    void setCurrent(int c, int r);
    // Types `text` at the end of the current cell, as a typed character the handler passes on.
    void typeIntoCurrentCell(const QString& text);

    // Sees every key press and release first (KeyHandler.h).
    void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
    // All rows the same height in pixels, header row included.
    void setRowHeight(int pixels);
    // The size that shows every column and `rows` rows (header included) without scrolling.
    QSize sizeForRows(int rows) const;

    // The table that receives the next key presented or typed shows it plainly: a frame in
    // the highlight colour and its current cell in that colour, focused or not; the other
    // tables draw their current cell pale.
    void setReceiving(bool receiving);
    bool receiving() const { return receiving_; }
    // The first cell current and the table scrolled to its top left, as for a fresh chip.
    void startAtTop();

    // Header row, labels and cells from a page table in `languageFlag`. Signals are blocked
    // while the grid is filled, and the current cell stays where it was when it still exists.
    void fill(const PageTable& table, int languageFlag);

signals:
    // The current cell moved to (c, r), by a key, a click or setCurrent.
    void cellSelected(int c, int r);
    void entered();
    void exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QTableWidgetItem* itemAt(int c, int r) const;
    void ensureItems();

    KeyHandler keyHandler_;
    QString cornerText_;
    QAbstractButton* corner_ = nullptr;
    bool receiving_ = false;
};

} // namespace okran
