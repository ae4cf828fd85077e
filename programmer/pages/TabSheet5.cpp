/*
 * Builds the sheet-5 page from an eight-column table, three masked fields with their captions, and
 * five check boxes stacked in one group. The fields form a side column, and layOutTable places the
 * table, the group and that column together.
 */
#include "TabSheet5.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace okran {

TabSheet5::TabSheet5(QWidget* parent) : PageBase(5, parent) {
    SGrid6 = addGrid(QStringLiteral("SGrid6"), {46, 80, 80, 80, 80, 80, 80, 80});
    // The eight widths sum to 46 + 7 × 80 = 606.
    fitWidthToColumns(SGrid6, true);
    MaskEdit8 = addMaskEdit(QStringLiteral("MaskEdit8"), 4);
    MaskEdit9 = addMaskEdit(QStringLiteral("MaskEdit9"), 4);
    MaskEdit10 = addMaskEdit(QStringLiteral("MaskEdit10"), 4);
    Label12 = addLabel(QStringLiteral("Label12"));
    Label13 = addLabel(QStringLiteral("Label13"));
    Label15 = addLabel(QStringLiteral("Label15"));
    GroupBox5 = addGroupBox(QStringLiteral("GroupBox5"));
    CheckBox9 = addCheckBox(QStringLiteral("CheckBox9"));
    CheckBox11 = addCheckBox(QStringLiteral("CheckBox11"));
    CheckBox13 = addCheckBox(QStringLiteral("CheckBox13"));
    CheckBox15 = addCheckBox(QStringLiteral("CheckBox15"));
    CheckBox16 = addCheckBox(QStringLiteral("CheckBox16"));
    // The boxes go in as listed, so changing this list changes which boxes the group holds.
    stackInGroup(GroupBox5, {CheckBox9, CheckBox11, CheckBox13, CheckBox15, CheckBox16});

    // The apartments over the configuration (beside them on a wide page); the passwords and
    // the common code beside them.
    auto* side = fieldColumn({{Label12, MaskEdit8}, {Label13, MaskEdit9}, {Label15, MaskEdit10}});
    // The stretch holds the three fields at the top of the side column.
    side->addStretch(1);
    layOutTable(SGrid6, GroupBox5, side);
}

} // namespace okran
