/*
 * Builds page 2: a five-column key grid, a read-only master key edit, and a one-column guard grid
 * sized to eight rows with its header, all set out by layOutKeyList.
 */
#include "TabSheet2.h"

#include <QBoxLayout>
#include <QLabel>

namespace okran {

TabSheet2::TabSheet2(QWidget* parent) : PageBase(2, parent) {
    SGrid2 = addGrid(QStringLiteral("SGrid2"), {38, 80, 80, 80, 80, 80});
    fitWidthToColumns(SGrid2, true);
    SGrid3 = addGrid(QStringLiteral("SGrid3"), {47, 80});
    SGrid3->setRowCountWithHeader(8);
    fitWidthToColumns(SGrid3, false);
    // Only the height is fixed: seven guard rows plus the header show without scrolling.
    SGrid3->setFixedHeight(SGrid3->sizeForRows(8).height());
    Edit2 = addLineEdit(QStringLiteral("Edit2"), true);
    Label7 = addLabel(QStringLiteral("Label7"));
    Label6 = addLabel(QStringLiteral("Label6"));
    Label8 = addLabel(QStringLiteral("Label8"));

    layOutKeyList(Label8, SGrid2, Label7, Edit2, Label6, SGrid3);
}

} // namespace okran
