/*
 * Builds the sheet-6 page under descriptive member names. It has a six-column table; the service
 * password, system password and common code with their captions; and five check boxes in a
 * configuration group. Each control is created from the string passed, which differs from the
 * member that stores it. The three fields form a side column, and layOutTable arranges the table,
 * the group and that column.
 */
#include "Td8Ds1995Page.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace okran {

Td8Ds1995Page::Td8Ds1995Page(QWidget* parent) : PageBase(6, parent) {
    apartmentTable = addGrid(QStringLiteral("StringGrid2"), {46, 80, 80, 80, 80, 80});
    // The six widths sum to 46 + 5 × 80 = 446.
    fitWidthToColumns(apartmentTable, true);
    servicePassword = addMaskEdit(QStringLiteral("MaskEdit11"), 4);
    systemPassword = addMaskEdit(QStringLiteral("MaskEdit12"), 4);
    commonCode = addMaskEdit(QStringLiteral("MaskEdit13"), 4);
    servicePasswordCaption = addLabel(QStringLiteral("Label16"));
    systemPasswordCaption = addLabel(QStringLiteral("Label17"));
    commonCodeCaption = addLabel(QStringLiteral("Label18"));
    configurationGroup = addGroupBox(QStringLiteral("GroupBox6"));
    listOrderBox = addCheckBox(QStringLiteral("CheckBox1"));
    beepBox = addCheckBox(QStringLiteral("CheckBox2"));
    individualCodesBox = addCheckBox(QStringLiteral("CheckBox3"));
    commonCodeBox = addCheckBox(QStringLiteral("CheckBox4"));
    priorityBox = addCheckBox(QStringLiteral("CheckBox5"));
    stackInGroup(configurationGroup,
                 {listOrderBox, beepBox, individualCodesBox, commonCodeBox, priorityBox});

    // The apartments over the configuration (beside them on a wide page); the passwords and
    // the common code beside them.
    auto* side = fieldColumn({{servicePasswordCaption, servicePassword},
                              {systemPasswordCaption, systemPassword},
                              {commonCodeCaption, commonCode}});
    // The stretch holds the three fields at the top of the side column.
    side->addStretch(1);
    layOutTable(apartmentTable, configurationGroup, side);
}

} // namespace okran
