#pragma once
// What every controller page shares: its controls registered by name, and the filling of
// them from a page view. A page names its controls and lays them out; which of them a type
// shows, their texts, states and captions come from the view alone. A control of the page
// that the view does not name is hidden. The controls sit on the page's body, in a scroll area:
// a page given less room than its fields need scrolls instead of cutting them off.

#include "ControllerPage.h"
#include "EditControls.h"
#include "StringGrid.h"

#include <QHash>

#include <utility>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLayout;
class QVBoxLayout;

namespace okran {

class PageBase : public ControllerPage {
    Q_OBJECT
public:
    PageBase(int number, QWidget* parent);

    // Fills the page; a view of another page changes nothing. No control emits a signal while it is
    // filled (spin edits, check boxes, grids), so handlers connected to them see only what the user
    // does.
    void showView(const PageView& view, int languageFlag) override;
    QWidget* firstFocus() const override;

    // The control of this page named `name`, or nullptr.
    QWidget* control(const QString& name) const { return controls_.value(name); }
    template <class T> T* control(const QString& name) const {
        return qobject_cast<T*>(control(name));
    }

protected:
    // Where the page lays out its controls.
    QWidget* body() const { return body_; }

    template <class T> T* add(T* widget) {
        controls_.insert(widget->objectName(), widget);
        return widget;
    }
    QLabel* addLabel(const QString& name);
    QCheckBox* addCheckBox(const QString& name);
    QGroupBox* addGroupBox(const QString& name);
    StringGrid* addGrid(const QString& name, const std::vector<int>& widths);
    MaskEdit* addMaskEdit(const QString& name, int positions);
    LineEdit* addLineEdit(const QString& name, bool readOnly);
    SpinEdit* addSpinEdit(const QString& name, int minimum, int maximum, int initial, bool typing);

    // A grid exactly as wide as its columns, with room for a vertical scroll bar when
    // `verticalScrollBar` (which then shows when the rows do not fit).
    static void fitWidthToColumns(StringGrid* grid, bool verticalScrollBar);
    // A caption above its field, in `layout`.
    static void addField(QBoxLayout* layout, QLabel* label, QWidget* field);
    // Captions above their fields, one under the other.
    static QVBoxLayout* fieldColumn(const std::vector<std::pair<QLabel*, QWidget*>>& fields);
    // `top` (a grid) over `below` (a group, a caption or nullptr), `top` taking the height left.
    static QVBoxLayout* stacked(QWidget* top, QWidget* below);
    // The page: `main` on the left, `side` beside it, the room left over on the right.
    void layOutBeside(QLayout* main, QLayout* side);
    // The page: `table` with `options` under it and `side` (a column that ends in a stretch)
    // beside it. A page with the room moves the options into a column of their own right of
    // `side`, or else under the controls of `side`, so the table takes the page's whole height.
    void layOutTable(StringGrid* table, QWidget* options, QBoxLayout* side);
    // A key list page: the keys under their caption; the master key and the guard keys beside.
    void layOutKeyList(QLabel* keysCaption, StringGrid* keys, QLabel* masterCaption,
                       QWidget* master, QLabel* guardCaption, StringGrid* guard);
    // The check boxes one under the other in their group.
    static void stackInGroup(QGroupBox* group, const std::vector<QWidget*>& boxes);

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Puts the options of layOutTable where the page has the room for them: beside the side
    // column, under it, else under the table.
    void arrangeOptions();

    QWidget* body_;
    struct MovableOptions {
        StringGrid* table = nullptr;
        QWidget* options = nullptr;
        QBoxLayout* under = nullptr;  // the table's column
        QBoxLayout* side = nullptr;   // the column beside the table
        QBoxLayout* beside = nullptr; // a column right of the side column
    } movable_;
    QHash<QString, QWidget*> controls_;
    // The caption of each spin edit as it reads without the mark of a value outside the bounds,
    // put back once the user moves the spin edit.
    QHash<SpinEdit*, QPair<QWidget*, QString>> spinCaptions_;
    QString focus_;
};

} // namespace okran
