/*
 * Builds the sheet-5 page under descriptive member names. It has an eight-column table; the
 * service password, system password and common code with their captions; and five check boxes in a
 * configuration group. Each control is created from the string passed, which differs from the
 * member that stores it. The three fields form a side column, and layOutTable arranges the table,
 * the group and that column.
 */
#include "Td8Ds1996Page.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace okran {

Td8Ds1996Page::Td8Ds1996Page(QWidget* parent) : PageBase(5, parent) {
    apartmentTable = addGrid(QStringLiteral("SGrid6"), {46, 80, 80, 80, 80, 80, 80, 80});
    // The eight widths sum to 46 + 7 × 80 = 606.
    fitWidthToColumns(apartmentTable, true);
    servicePassword = addMaskEdit(QStringLiteral("MaskEdit8"), 4);
    systemPassword = addMaskEdit(QStringLiteral("MaskEdit9"), 4);
    commonCode = addMaskEdit(QStringLiteral("MaskEdit10"), 4);
    servicePasswordCaption = addLabel(QStringLiteral("Label12"));
    systemPasswordCaption = addLabel(QStringLiteral("Label13"));
    commonCodeCaption = addLabel(QStringLiteral("Label15"));
    configurationGroup = addGroupBox(QStringLiteral("GroupBox5"));
    listOrderBox = addCheckBox(QStringLiteral("CheckBox9"));
    beepBox = addCheckBox(QStringLiteral("CheckBox11"));
    individualCodesBox = addCheckBox(QStringLiteral("CheckBox13"));
    commonCodeBox = addCheckBox(QStringLiteral("CheckBox15"));
    priorityBox = addCheckBox(QStringLiteral("CheckBox16"));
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
