#include "PageBase.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace okran {

namespace {

// A key table never shrinks below this many rows (its header included) before the page starts
// to scroll.
constexpr int kRowsAtLeast = 6;
// Between the table and the columns beside it, and around them.
constexpr int kColumnGap = 12;
constexpr int kPageMargin = 6;

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// A label's text, a group box's title or a check box's caption.
void setCaption(QWidget* widget, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(text);
    else if (auto* box = qobject_cast<QAbstractButton*>(widget))
        box->setText(text);
}

// The mark a spin edit's caption gets while its stored value lies outside the bounds, in the
// words okran show prints beside the value: " (outside 1..12)".
QString outsideMark(const PageField& field, int languageFlag) {
    if (field.kind != FieldKind::SpinEdit || field.inRange) return {};
    return QStringLiteral(" (%1 %2..%3)")
        .arg(languageFlag == 0 ? QStringLiteral("вне") : QStringLiteral("outside"))
        .arg(field.minimum)
        .arg(field.maximum);
}

} // namespace

PageBase::PageBase(int number, QWidget* parent) : ControllerPage(parent), body_(new QWidget) {
    setObjectName(QStringLiteral("TabSheet%1").arg(number));
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("PageScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(body_);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(scroller);
}

QLabel* PageBase::addLabel(const QString& name) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    return add(label);
}

QCheckBox* PageBase::addCheckBox(const QString& name) {
    auto* box = new QCheckBox(this);
    box->setObjectName(name);
    return add(box);
}

QGroupBox* PageBase::addGroupBox(const QString& name) {
    auto* group = new QGroupBox(this);
    group->setObjectName(name);
    return add(group);
}

StringGrid* PageBase::addGrid(const QString& name, const std::vector<int>& widths) {
    auto* grid = new StringGrid(name, widths, this);
    // The table takes the height the page has; on a small page it keeps a few rows in sight
    // (and room for a horizontal scroll bar) and the page scrolls instead.
    grid->setMinimumHeight(grid->sizeForRows(kRowsAtLeast).height() +
                           grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid));
    return add(grid);
}

MaskEdit* PageBase::addMaskEdit(const QString& name, int positions) {
    return add(new MaskEdit(name, positions, this));
}

LineEdit* PageBase::addLineEdit(const QString& name, bool readOnly) {
    auto* edit = new LineEdit(name, this);
    edit->setReadOnly(readOnly);
    edit->setText(QStringLiteral("FF FF FF"));
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("FF FF FF WW")) + 12);
    return add(edit);
}

SpinEdit* PageBase::addSpinEdit(const QString& name, int minimum, int maximum, int initial,
                                bool typing) {
    auto* spin = new SpinEdit(name, minimum, maximum, initial, this);
    spin->setTypingEnabled(typing);
    // The page fills its spin edits with their signals blocked: a change is the user's.
    connect(spin, &SpinEdit::valueChanged, this, [this, spin] {
        const auto caption = spinCaptions_.constFind(spin);
        if (caption != spinCaptions_.cend()) setCaption(caption->first, caption->second);
    });
    return add(spin);
}

void PageBase::fitWidthToColumns(StringGrid* grid, bool verticalScrollBar) {
    int width = grid->sizeForRows(1).width();
    if (verticalScrollBar) {
        width += grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFixedWidth(width);
    grid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void PageBase::addField(QBoxLayout* layout, QLabel* label, QWidget* field) {
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addSpacing(4);
}

QVBoxLayout* PageBase::fieldColumn(const std::vector<std::pair<QLabel*, QWidget*>>& fields) {
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    for (const auto& [label, field] : fields)
        addField(column, label, field);
    return column;
}

QVBoxLayout* PageBase::stacked(QWidget* top, QWidget* below) {
    auto* column = new QVBoxLayout;
    if (below && qobject_cast<QLabel*>(below)) {
        column->addWidget(below);
        column->addWidget(top, 1, Qt::AlignLeft);
    } else {
        column->addWidget(top, 1, Qt::AlignLeft);
        if (below) column->addWidget(below);
    }
    return column;
}

void PageBase::layOutBeside(QLayout* main, QLayout* side) {
    auto* page = new QHBoxLayout(body_);
    page->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    page->addLayout(main);
    page->addSpacing(kColumnGap);
    page->addLayout(side);
    page->addStretch(1);
}

void PageBase::layOutTable(StringGrid* table, QWidget* options, QBoxLayout* side) {
    auto* main = new QVBoxLayout;
    main->addWidget(table, 1, Qt::AlignLeft);
    main->addWidget(options, 0, Qt::AlignLeft);
    auto* beside = new QVBoxLayout;
    beside->addStretch(1);
    auto* page = new QHBoxLayout(body_);
    page->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    page->addLayout(main);
    page->addSpacing(kColumnGap);
    page->addLayout(side);
    page->addSpacing(kColumnGap);
    page->addLayout(beside);
    page->addStretch(1);
    movable_ = {table, options, main, side, beside};
}

void PageBase::arrangeOptions() {
    QWidget* options = movable_.options;
    // A page out of sight has no sizes to go by: it is arranged once it shows.
    if (!options || options->isHidden() || !isVisible()) return;
    // The sizes of the controls as they are now shown, not as they were last laid out.
    for (QLayout* layout : body_->findChildren<QLayout*>())
        layout->invalidate();

    // The room each place needs, from the sizes of the parts.
    int sideWidth = 0;
    int sideHeight = 0;
    for (int i = 0; i < movable_.side->count(); ++i) {
        QLayoutItem* item = movable_.side->itemAt(i);
        if (item->widget() == options) continue;
        sideWidth = std::max(sideWidth, item->minimumSize().width());
        sideHeight += item->sizeHint().height() + (item->isEmpty() ? 0 : movable_.side->spacing());
    }
    const QSize wanted = options->sizeHint();
    const int tableWidth = movable_.table->minimumWidth() + 2 * kPageMargin + kColumnGap;
    const bool besideFits = width() >= tableWidth + sideWidth + kColumnGap + wanted.width();
    const bool underSideFits = width() >= tableWidth + std::max(sideWidth, wanted.width()) &&
                               height() >= 2 * kPageMargin + sideHeight + wanted.height();

    QBoxLayout* place = besideFits      ? movable_.beside
                        : underSideFits ? movable_.side
                                        : movable_.under;
    if (place->indexOf(options) >= 0) return;
    for (QBoxLayout* layout : {movable_.under, movable_.side, movable_.beside})
        layout->removeWidget(options);
    if (place == movable_.under) {
        place->addWidget(options, 0, Qt::AlignLeft);
    } else {
        // Before the stretch that closes the column.
        place->insertWidget(place->count() - 1, options, 0, Qt::AlignLeft);
    }
    body_->layout()->activate();
}

void PageBase::resizeEvent(QResizeEvent* event) {
    ControllerPage::resizeEvent(event);
    arrangeOptions();
}

void PageBase::showEvent(QShowEvent* event) {
    ControllerPage::showEvent(event);
    // A page filled while hidden comes back at the size it had.
    QMetaObject::invokeMethod(this, &PageBase::arrangeOptions, Qt::QueuedConnection);
}

void PageBase::layOutKeyList(QLabel* keysCaption, StringGrid* keys, QLabel* masterCaption,
                             QWidget* master, QLabel* guardCaption, StringGrid* guard) {
    auto* side = fieldColumn({{masterCaption, master}});
    side->addSpacing(8);
    side->addWidget(guardCaption);
    side->addWidget(guard, 1);
    side->addStretch();
    layOutBeside(stacked(keys, keysCaption), side);
}

void PageBase::stackInGroup(QGroupBox* group, const std::vector<QWidget*>& boxes) {
    auto* layout = new QVBoxLayout(group);
    layout->setSpacing(2);
    for (QWidget* box : boxes)
        layout->addWidget(box);
}

QWidget* PageBase::firstFocus() const {
    return control(focus_);
}

void PageBase::showView(const PageView& view, int languageFlag) {
    // Another page's view names none of these controls: leave the page as it is.
    if (qtext(view.id) != objectName()) return;
    QSet<QString> named;
    auto name = [&named](const std::string& control) {
        if (!control.empty()) named.insert(qtext(control));
    };

    for (const PageField& field : view.fields) {
        name(field.control);
        name(field.labelControl);
        QWidget* label = control(qtext(field.labelControl));
        const QString caption = qtext(field.label.in(languageFlag));
        setCaption(label, caption + outsideMark(field, languageFlag));
        QWidget* widget = control(qtext(field.control));
        const QSignalBlocker blocker(widget);
        if (auto* mask = qobject_cast<MaskEdit*>(widget)) {
            mask->showValue(qtext(field.text));
        } else if (auto* spin = qobject_cast<SpinEdit*>(widget)) {
            spin->setRange(field.minimum, field.maximum);
            if (field.bound)
                spin->showValue(field.shown, field.inRange ? QString() : qtext(field.text));
            spinCaptions_.insert(spin, {label, caption});
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setText(qtext(field.text));
        }
    }

    for (const PageLabel& label : view.labels) {
        name(label.control);
        setCaption(control(qtext(label.control)), qtext(label.text.in(languageFlag)));
    }

    if (view.optionGroupVisible) name(view.optionGroupControl);
    setCaption(control(qtext(view.optionGroupControl)), qtext(view.optionGroup.in(languageFlag)));
    for (const PageOption& option : view.options) {
        if (option.visible) name(option.control);
        auto* box = control<QAbstractButton>(qtext(option.control));
        if (!box) continue;
        const QSignalBlocker blocker(box);
        box->setChecked(option.checked);
        box->setEnabled(option.enabled);
        box->setText(qtext(option.caption.in(languageFlag)));
    }

    for (const PageTable& table : view.tables) {
        name(table.control);
        name(table.captionControl);
        setCaption(control(qtext(table.captionControl)), qtext(table.caption.in(languageFlag)));
        if (auto* grid = control<StringGrid>(qtext(table.control))) grid->fill(table, languageFlag);
    }

    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it)
        it.value()->setHidden(!named.contains(it.key()));
    focus_ = qtext(view.focusControl);
    // The captions of the language and the controls of the type change the room needed, once
    // they are laid out.
    QMetaObject::invokeMethod(this, &PageBase::arrangeOptions, Qt::QueuedConnection);
}

} // namespace okran
