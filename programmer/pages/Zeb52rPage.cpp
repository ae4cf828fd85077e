/*
 * Builds the sheet-7 page in two rows. The top row has a fourteen-column apartment table, with a
 * column beside it holding the service and system passwords, the common code and a small fixed
 * system-key table. The bottom row has five configuration check boxes next to the lock time,
 * concierge and volume spin edits with their captions. The top row takes the page's extra height,
 * and the bottom row keeps its natural size.
 */
#include "Zeb52rPage.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <utility>

namespace okran {

Zeb52rPage::Zeb52rPage(QWidget* parent) : PageBase(7, parent) {
    std::vector<int> widths{46};
    // One column of 46 and thirteen of 80, fourteen in all. This table is not fitted to its
    // columns; it is given stretch in the top row instead.
    widths.insert(widths.end(), 13, 80);
    apartmentTable = addGrid(QStringLiteral("SGrid9"), widths);
    servicePassword = addMaskEdit(QStringLiteral("MaskEdit14"), 4);
    systemPassword = addMaskEdit(QStringLiteral("MaskEdit15"), 4);
    commonCode = addMaskEdit(QStringLiteral("MaskEdit16"), 4);
    servicePasswordCaption = addLabel(QStringLiteral("Label4"));
    systemPasswordCaption = addLabel(QStringLiteral("Label24"));
    commonCodeCaption = addLabel(QStringLiteral("Label19"));
    systemKeyTable = addGrid(QStringLiteral("SGrid10"), {47, 80});
    // The table has six rows counting the header. Both scroll bars are off and the size is fixed
    // to those six rows, so every row is always shown and no scroll bar takes any of that fixed
    // space.
    systemKeyTable->setRowCountWithHeader(6);
    systemKeyTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    systemKeyTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    systemKeyTable->setFixedSize(systemKeyTable->sizeForRows(6));
    systemKeysCaption = addLabel(QStringLiteral("Label20"));
    configurationGroup = addGroupBox(QStringLiteral("GroupBox7"));
    beepBox = addCheckBox(QStringLiteral("CB72"));
    ds1991Box = addCheckBox(QStringLiteral("CB74"));
    individualCodesBox = addCheckBox(QStringLiteral("CB77"));
    commonCodeBox = addCheckBox(QStringLiteral("CB79"));
    lockTypeBox = addCheckBox(QStringLiteral("CB70"));
    lockTime = addSpinEdit(QStringLiteral("CSpinEdit2"), 1, 20, 1, false);
    conciergeApartment = addSpinEdit(QStringLiteral("CSpinEdit3"), 0, 199, 0, false);
    volume = addSpinEdit(QStringLiteral("CSpinEdit4"), 1, 9, 7, false);
    lockTimeCaption = addLabel(QStringLiteral("Label21"));
    conciergeCaption = addLabel(QStringLiteral("Label22"));
    volumeCaption = addLabel(QStringLiteral("Label23"));
    stackInGroup(configurationGroup,
                 {beepBox, ds1991Box, individualCodesBox, commonCodeBox, lockTypeBox});

    // The apartments with the passwords and system keys beside them; the configuration and
    // the lock time, concierge and volume settings underneath.
    auto* side = fieldColumn({{servicePasswordCaption, servicePassword},
                              {systemPasswordCaption, systemPassword},
                              {commonCodeCaption, commonCode}});
    side->addWidget(systemKeysCaption);
    side->addWidget(systemKeyTable);
    side->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(apartmentTable, 1);
    top->addLayout(side);

    // Each setting's caption beside its spin edit, so a caption that wraps (the Russian ones)
    // costs no height of the apartments' table.
    auto* settings = new QGridLayout;
    settings->setVerticalSpacing(4);
    int row = 0;
    // All three pairs deduce the same std::pair<QLabel*, SpinEdit*>, which the braced list needs
    // to form one initializer_list.
    for (const auto& [label, spin] :
         {std::pair{lockTimeCaption, lockTime}, std::pair{conciergeCaption, conciergeApartment},
          std::pair{volumeCaption, volume}}) {
        label->setWordWrap(true);
        // Long captions wrap at 200 instead of widening column 0.
        label->setMaximumWidth(200);
        settings->addWidget(label, row, 0);
        settings->addWidget(spin, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        ++row;
    }
    // Here row is 3, so the empty fourth row takes any spare height and the three settings stay
    // packed at the top.
    settings->setRowStretch(row, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(configurationGroup);
    bottom->addLayout(settings);
    bottom->addStretch(1);

    auto* page = new QVBoxLayout(body());
    page->setContentsMargins(6, 6, 6, 6);
    page->addLayout(top, 1);
    page->addLayout(bottom);
}

} // namespace okran
