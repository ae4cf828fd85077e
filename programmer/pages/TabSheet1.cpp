/*
 * Builds page 1: a seven-column apartment grid with the configuration check boxes as its options.
 * Beside it is a column of three 4-position mask edits, three spin edits, and a five-row grid
 * under its caption. Each control is registered by name, so a page view can fill it or hide it.
 * layOutTable then decides, as the page is resized, where the options group goes.
 */
#include "TabSheet1.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace okran {

TabSheet1::TabSheet1(QWidget* parent) : PageBase(1, parent) {
    // A 46-pixel fixed column and seven 80-pixel cell columns. The width leaves room for a
    // vertical scroll bar, since the rows need not fit.
    SGrid1 = addGrid(QStringLiteral("SGrid1"), {46, 80, 80, 80, 80, 80, 80, 80});
    fitWidthToColumns(SGrid1, true);
    MaskEdit1 = addMaskEdit(QStringLiteral("MaskEdit1"), 4);
    MaskEdit2 = addMaskEdit(QStringLiteral("MaskEdit2"), 4);
    MaskEdit3 = addMaskEdit(QStringLiteral("MaskEdit3"), 4);
    Label1 = addLabel(QStringLiteral("Label1"));
    Label25 = addLabel(QStringLiteral("Label25"));
    Label3 = addLabel(QStringLiteral("Label3"));
    GroupBox3 = addGroupBox(QStringLiteral("GroupBox3"));
    CB2 = addCheckBox(QStringLiteral("CB2"));
    CB3 = addCheckBox(QStringLiteral("CB3"));
    CB4 = addCheckBox(QStringLiteral("CB4"));
    CB5 = addCheckBox(QStringLiteral("CB5"));
    CB6 = addCheckBox(QStringLiteral("CB6"));
    CB7 = addCheckBox(QStringLiteral("CB7"));
    CB8 = addCheckBox(QStringLiteral("CB8"));
    StringGrid1 = addGrid(QStringLiteral("StringGrid1"), {34, 80});
    // Six rows counting the header, so five table rows. The scroll bars are off and the size is
    // fixed to sizeForRows(6), so all five rows show at once.
    StringGrid1->setRowCountWithHeader(6);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setFixedSize(StringGrid1->sizeForRows(6));
    Label31 = addLabel(QStringLiteral("Label31"));
    // Bounds and start values: 1–20 starting at 5, 1–9 starting at 7, 1–400 starting at 1.
    CSpinEdit5 = addSpinEdit(QStringLiteral("CSpinEdit5"), 1, 20, 5, true);
    CSpinEdit6 = addSpinEdit(QStringLiteral("CSpinEdit6"), 1, 9, 7, true);
    CSpinEdit7 = addSpinEdit(QStringLiteral("CSpinEdit7"), 1, 400, 1, true);
    Label32 = addLabel(QStringLiteral("Label32"));
    Label33 = addLabel(QStringLiteral("Label33"));
    Label34 = addLabel(QStringLiteral("Label34"));
    // These spin captions wrap, as a caption can grow by the mark of a value outside its bounds.
    for (QLabel* label : {Label32, Label33, Label34})
        label->setWordWrap(true);

    stackInGroup(GroupBox3, {CB2, CB3, CB4, CB5, CB6, CB7, CB8});

    // The apartments over the configuration (beside them on a wide page); the fields, the
    // type-9 settings and the system keys beside them.
    auto* side = fieldColumn({{Label1, MaskEdit1},
                              {Label25, MaskEdit2},
                              {Label3, MaskEdit3},
                              {Label32, CSpinEdit5},
                              {Label33, CSpinEdit6},
                              {Label34, CSpinEdit7}});
    side->addWidget(Label31);
    side->addWidget(StringGrid1);
    // layOutTable expects the side column to end in a stretch.
    side->addStretch(1);
    layOutTable(SGrid1, GroupBox3, side);
}

} // namespace okran
