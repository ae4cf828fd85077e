/*
 * Builds the sheet-6 page from a six-column table, three masked fields with their captions, and
 * five check boxes stacked in one group. The fields form a side column, and layOutTable places the
 * table, the group and that column together.
 */
#include "TabSheet6.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace okran {

TabSheet6::TabSheet6(QWidget* parent) : PageBase(6, parent) {
    StringGrid2 = addGrid(QStringLiteral("StringGrid2"), {46, 80, 80, 80, 80, 80});
    // The six widths sum to 46 + 5 × 80 = 446.
    fitWidthToColumns(StringGrid2, true);
    MaskEdit11 = addMaskEdit(QStringLiteral("MaskEdit11"), 4);
    MaskEdit12 = addMaskEdit(QStringLiteral("MaskEdit12"), 4);
    MaskEdit13 = addMaskEdit(QStringLiteral("MaskEdit13"), 4);
    Label16 = addLabel(QStringLiteral("Label16"));
    Label17 = addLabel(QStringLiteral("Label17"));
    Label18 = addLabel(QStringLiteral("Label18"));
    GroupBox6 = addGroupBox(QStringLiteral("GroupBox6"));
    CheckBox1 = addCheckBox(QStringLiteral("CheckBox1"));
    CheckBox2 = addCheckBox(QStringLiteral("CheckBox2"));
    CheckBox3 = addCheckBox(QStringLiteral("CheckBox3"));
    CheckBox4 = addCheckBox(QStringLiteral("CheckBox4"));
    CheckBox5 = addCheckBox(QStringLiteral("CheckBox5"));
    // The boxes go in as listed, so changing this list changes which boxes the group holds.
    stackInGroup(GroupBox6, {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5});

    // The apartments over the configuration (beside them on a wide page); the passwords and
    // the common code beside them.
    auto* side = fieldColumn({{Label16, MaskEdit11}, {Label17, MaskEdit12}, {Label18, MaskEdit13}});
    // The stretch holds the three fields at the top of the side column.
    side->addStretch(1);
    layOutTable(StringGrid2, GroupBox6, side);
}

} // namespace okran
