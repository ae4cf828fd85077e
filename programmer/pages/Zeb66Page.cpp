/*
 * Builds the sheet-4 page from an eight-column apartment table and a column beside it. That column
 * holds the concierge, password and common-code fields with their captions, then a group holding
 * one check box.
 */
#include "Zeb66Page.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace okran {

Zeb66Page::Zeb66Page(QWidget* parent) : PageBase(4, parent) {
    apartmentTable = addGrid(QStringLiteral("SGrid4"), {46, 80, 80, 80, 80, 80, 80, 80});
    // The eight widths sum to 46 + 7 × 80 = 606.
    fitWidthToColumns(apartmentTable, true);
    conciergeApartment = addMaskEdit(QStringLiteral("MaskEdit6"), 2);
    password = addMaskEdit(QStringLiteral("MaskEdit5"), 4);
    commonCode = addMaskEdit(QStringLiteral("MaskEdit4"), 4);
    conciergeCaption = addLabel(QStringLiteral("Label10"));
    passwordCaption = addLabel(QStringLiteral("Label9"));
    commonCodeCaption = addLabel(QStringLiteral("Label5"));
    configurationGroup = addGroupBox(QStringLiteral("GroupBox1"));
    ds1991Box = addCheckBox(QStringLiteral("CB12"));
    stackInGroup(configurationGroup, {ds1991Box});

    // The apartments; the concierge, the password and the common code beside them.
    auto* side = fieldColumn({{conciergeCaption, conciergeApartment},
                              {passwordCaption, password},
                              {commonCodeCaption, commonCode}});
    side->addWidget(configurationGroup);
    // The stretch keeps the fields and the group at the top of the column.
    side->addStretch(1);
    layOutBeside(stacked(apartmentTable, nullptr), side);
}

} // namespace okran
