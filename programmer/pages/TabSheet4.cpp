/*
 * Builds the sheet-4 page from an eight-column table, three masked fields with their captions and
 * one check box in a group. The fields and the group form a column that is laid out beside the
 * table.
 */
#include "TabSheet4.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace okran {

TabSheet4::TabSheet4(QWidget* parent) : PageBase(4, parent) {
    SGrid4 = addGrid(QStringLiteral("SGrid4"), {46, 80, 80, 80, 80, 80, 80, 80});
    // The eight widths sum to 46 + 7 × 80 = 606.
    fitWidthToColumns(SGrid4, true);
    MaskEdit6 = addMaskEdit(QStringLiteral("MaskEdit6"), 2);
    MaskEdit5 = addMaskEdit(QStringLiteral("MaskEdit5"), 4);
    MaskEdit4 = addMaskEdit(QStringLiteral("MaskEdit4"), 4);
    Label10 = addLabel(QStringLiteral("Label10"));
    Label9 = addLabel(QStringLiteral("Label9"));
    Label5 = addLabel(QStringLiteral("Label5"));
    GroupBox1 = addGroupBox(QStringLiteral("GroupBox1"));
    CB12 = addCheckBox(QStringLiteral("CB12"));
    stackInGroup(GroupBox1, {CB12});

    // The apartments; the concierge, the password and the common code beside them.
    auto* side = fieldColumn({{Label10, MaskEdit6}, {Label9, MaskEdit5}, {Label5, MaskEdit4}});
    side->addWidget(GroupBox1);
    // The stretch keeps the fields and the group at the top of the column.
    side->addStretch(1);
    layOutBeside(stacked(SGrid4, nullptr), side);
}

} // namespace okran
