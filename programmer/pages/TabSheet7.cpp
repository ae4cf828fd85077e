#include "TabSheet7.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <utility>

namespace okran {

// Builds the sheet-7 page in two rows. The top row has a fourteen-column table, with three masked
// fields and a small fixed table in a column beside it. The bottom row has a group of five check
// boxes next to three captioned spin edits. The top row takes the page's extra height, and the
// bottom row keeps its natural size.
TabSheet7::TabSheet7(QWidget* parent) : PageBase(7, parent) {
    std::vector<int> widths{46};
    // One column of 46, then thirteen of 80, fourteen columns in all. This table is not fitted; it
    // takes stretch 1 in the top row instead.
    widths.insert(widths.end(), 13, 80);
    SGrid9 = addGrid(QStringLiteral("SGrid9"), widths);
    MaskEdit14 = addMaskEdit(QStringLiteral("MaskEdit14"), 4);
    MaskEdit15 = addMaskEdit(QStringLiteral("MaskEdit15"), 4);
    MaskEdit16 = addMaskEdit(QStringLiteral("MaskEdit16"), 4);
    Label4 = addLabel(QStringLiteral("Label4"));
    Label24 = addLabel(QStringLiteral("Label24"));
    Label19 = addLabel(QStringLiteral("Label19"));
    SGrid10 = addGrid(QStringLiteral("SGrid10"), {47, 80});
    // The table has six rows counting the header. Its scroll bars are off and its size is fixed to
    // exactly those rows, so every row always shows and nothing scrolls.
    SGrid10->setRowCountWithHeader(6);
    SGrid10->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGrid10->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGrid10->setFixedSize(SGrid10->sizeForRows(6));
    Label20 = addLabel(QStringLiteral("Label20"));
    GroupBox7 = addGroupBox(QStringLiteral("GroupBox7"));
    CB72 = addCheckBox(QStringLiteral("CB72"));
    CB74 = addCheckBox(QStringLiteral("CB74"));
    CB77 = addCheckBox(QStringLiteral("CB77"));
    CB79 = addCheckBox(QStringLiteral("CB79"));
    CB70 = addCheckBox(QStringLiteral("CB70"));
    CSpinEdit2 = addSpinEdit(QStringLiteral("CSpinEdit2"), 1, 20, 1, false);
    CSpinEdit3 = addSpinEdit(QStringLiteral("CSpinEdit3"), 0, 199, 0, false);
    CSpinEdit4 = addSpinEdit(QStringLiteral("CSpinEdit4"), 1, 9, 7, false);
    Label21 = addLabel(QStringLiteral("Label21"));
    Label22 = addLabel(QStringLiteral("Label22"));
    Label23 = addLabel(QStringLiteral("Label23"));
    stackInGroup(GroupBox7, {CB72, CB74, CB77, CB79, CB70});

    // The apartments with the passwords and system keys beside them; the configuration and
    // the lock time, concierge and volume settings underneath.
    auto* side = fieldColumn({{Label4, MaskEdit14}, {Label24, MaskEdit15}, {Label19, MaskEdit16}});
    side->addWidget(Label20);
    side->addWidget(SGrid10);
    side->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(SGrid9, 1);
    top->addLayout(side);

    // Each setting's caption beside its spin edit, so a caption that wraps (the Russian ones)
    // costs no height of the apartments' table.
    auto* settings = new QGridLayout;
    settings->setVerticalSpacing(4);
    int row = 0;
    // The three pairs must all deduce the same type, std::pair<QLabel*, SpinEdit*>, for the braced
    // list to form one initializer_list.
    for (const auto& [label, spin] :
         {std::pair{Label21, CSpinEdit2}, std::pair{Label22, CSpinEdit3},
          std::pair{Label23, CSpinEdit4}}) {
        label->setWordWrap(true);
        // Long captions wrap at 200 instead of widening column 0.
        label->setMaximumWidth(200);
        settings->addWidget(label, row, 0);
        settings->addWidget(spin, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        ++row;
    }
    // After the loop, row is 3, so the empty fourth row takes any spare height and the three
    // settings stay packed at the top.
    settings->setRowStretch(row, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(GroupBox7);
    bottom->addLayout(settings);
    bottom->addStretch(1);

    auto* page = new QVBoxLayout(body());
    page->setContentsMargins(6, 6, 6, 6);
    page->addLayout(top, 1);
    page->addLayout(bottom);
}

} // namespace okran
