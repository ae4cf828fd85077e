/*
 * Builds the apartment page's controls once, each through a PageBase add helper that registers it
 * under the object name the page view later uses to fill it and to show or hide it. The apartment
 * table and the configuration group form the main column; the captioned fields, the system-key
 * caption and table, and a closing stretch form the side column. layOutTable records the table,
 * the group and the columns, so the group can later move beside, under the side column or under
 * the table as the page's size allows.
 */
#include "Apartments24C16Page.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace okran {

// Page number 1 gives the object name TabSheet1, which showView compares with the view's id before
// it changes anything.
Apartments24C16Page::Apartments24C16Page(QWidget* parent) : PageBase(1, parent) {
    apartmentTable = addGrid(QStringLiteral("SGrid1"), {46, 80, 80, 80, 80, 80, 80, 80});
    // The table's width is fixed to its eight columns plus room for a vertical scroll bar, which
    // appears only when needed; its height stretches with the page.
    fitWidthToColumns(apartmentTable, true);
    // Four digit positions, so an empty field shows FFFF.
    servicePassword = addMaskEdit(QStringLiteral("MaskEdit1"), 4);
    systemPassword = addMaskEdit(QStringLiteral("MaskEdit2"), 4);
    commonCode = addMaskEdit(QStringLiteral("MaskEdit3"), 4);
    servicePasswordCaption = addLabel(QStringLiteral("Label1"));
    systemPasswordCaption = addLabel(QStringLiteral("Label25"));
    commonCodeCaption = addLabel(QStringLiteral("Label3"));
    configurationGroup = addGroupBox(QStringLiteral("GroupBox3"));
    lockTypeBox = addCheckBox(QStringLiteral("CB2"));
    beepBox = addCheckBox(QStringLiteral("CB3"));
    unlockTimeBox = addCheckBox(QStringLiteral("CB4"));
    individualCodesBox = addCheckBox(QStringLiteral("CB5"));
    individualCodeDigitsBox = addCheckBox(QStringLiteral("CB6"));
    commonCodeBox = addCheckBox(QStringLiteral("CB7"));
    commonCodeDigitsBox = addCheckBox(QStringLiteral("CB8"));
    systemKeyTable = addGrid(QStringLiteral("StringGrid1"), {34, 80});
    // Six rows counting the header, sized exactly to those rows with both scroll bars off, so this
    // table never scrolls.
    systemKeyTable->setRowCountWithHeader(6);
    systemKeyTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    systemKeyTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    systemKeyTable->setFixedSize(systemKeyTable->sizeForRows(6));
    systemKeysCaption = addLabel(QStringLiteral("Label31"));
    // These bounds and start values hold only until showView sets each spin edit's range from the
    // page view.
    lockTime = addSpinEdit(QStringLiteral("CSpinEdit5"), 1, 20, 5, true);
    volume = addSpinEdit(QStringLiteral("CSpinEdit6"), 1, 9, 7, true);
    conciergeApartment = addSpinEdit(QStringLiteral("CSpinEdit7"), 1, 400, 1, true);
    lockTimeCaption = addLabel(QStringLiteral("Label32"));
    volumeCaption = addLabel(QStringLiteral("Label33"));
    conciergeCaption = addLabel(QStringLiteral("Label34"));
    // A long caption breaks over several lines instead of widening the side column.
    for (QLabel* label : {lockTimeCaption, volumeCaption, conciergeCaption})
        label->setWordWrap(true);

    // The group is the part that layOutTable lets the page move.
    stackInGroup(configurationGroup, {lockTypeBox, beepBox, unlockTimeBox, individualCodesBox,
                                      individualCodeDigitsBox, commonCodeBox, commonCodeDigitsBox});

    // The apartments over the configuration (beside them on a wide page); the fields, the
    // type-9 settings and the system keys beside them.
    auto* side = fieldColumn({{servicePasswordCaption, servicePassword},
                              {systemPasswordCaption, systemPassword},
                              {commonCodeCaption, commonCode},
                              {lockTimeCaption, lockTime},
                              {volumeCaption, volume},
                              {conciergeCaption, conciergeApartment}});
    side->addWidget(systemKeysCaption);
    side->addWidget(systemKeyTable);
    // The stretch must stay last: the options group is inserted before the last item of the column
    // it moves into.
    side->addStretch(1);
    layOutTable(apartmentTable, configurationGroup, side);
}

} // namespace okran
