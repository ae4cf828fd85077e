/*
 * Builds the sheet-8 page from three columns side by side: a six-column list with a label under
 * it, a captioned table of 29 rows, and a captioned line edit. Spare width is left at the right.
 */
#include "TabSheet8.h"

#include <QBoxLayout>
#include <QLabel>

namespace okran {

TabSheet8::TabSheet8(QWidget* parent) : PageBase(8, parent) {
    SGrid11 = addGrid(QStringLiteral("SGrid11"), {38, 80, 80, 80, 80, 80});
    fitWidthToColumns(SGrid11, true);
    // All 28 guard keys at once, in a column of their own beside the key list.
    SGrid12 = addGrid(QStringLiteral("SGrid12"), {47, 80});
    // The row height is set to the font height plus one before the rows are counted and sized, so
    // sizeForRows(29) measures these tighter rows.
    SGrid12->setRowHeight(SGrid12->fontMetrics().height() + 1);
    SGrid12->setRowCountWithHeader(29);
    fitWidthToColumns(SGrid12, false);
    // Fixing the height to all 29 rows, the header included, shows every row without vertical
    // scrolling.
    SGrid12->setFixedHeight(SGrid12->sizeForRows(29).height());
    Edit4 = addLineEdit(QStringLiteral("Edit4"), false);
    Label26 = addLabel(QStringLiteral("Label26"));
    Label27 = addLabel(QStringLiteral("Label27"));
    Label28 = addLabel(QStringLiteral("Label28"));

    auto* guard = new QVBoxLayout;
    guard->setSpacing(2);
    guard->addWidget(Label27);
    guard->addWidget(SGrid12);
    guard->addStretch(1);
    auto* master = fieldColumn({{Label26, Edit4}});
    master->addStretch(1);

    auto* page = new QHBoxLayout(body());
    page->setContentsMargins(6, 6, 6, 6);
    page->addLayout(stacked(SGrid11, Label28));
    page->addSpacing(12);
    page->addLayout(guard);
    page->addSpacing(12);
    page->addLayout(master);
    page->addStretch(1);
}

} // namespace okran
