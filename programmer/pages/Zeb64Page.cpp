/*
 * Builds the sheet-3 page in two rows. A 31-column apartment table fills the top. Below it sit a
 * system-area group holding the concierge, master-key and lock-time fields with their captions in
 * a grid, a group of three configuration boxes, and the model caption.
 */
#include "Zeb64Page.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace okran {

Zeb64Page::Zeb64Page(QWidget* parent) : PageBase(3, parent) {
    std::vector<int> widths{46};
    // One column of 46 and thirty of 80, 31 in all. The table is not fitted to its columns; it
    // takes stretch 1 in the page layout instead.
    widths.insert(widths.end(), 30, 80);
    apartmentTable = addGrid(QStringLiteral("SGrid5"), widths);
    conciergeApartment = addMaskEdit(QStringLiteral("MaskEdit7"), 2);
    masterKey = addLineEdit(QStringLiteral("Edit3"), true);
    lockTime = addSpinEdit(QStringLiteral("CSpinEdit1"), 1, 12, 1, false);
    handsetKeysBox = addCheckBox(QStringLiteral("CheckBox6"));
    priorityBox = addCheckBox(QStringLiteral("CheckBox7"));
    lockTypeBox = addCheckBox(QStringLiteral("CheckBox8"));
    systemAreaGroup = addGroupBox(QStringLiteral("GroupBox4"));
    configurationGroup = addGroupBox(QStringLiteral("GroupBox2"));
    conciergeCaption = addLabel(QStringLiteral("Label11"));
    masterKeyCaption = addLabel(QStringLiteral("Label14"));
    lockTimeCaption = addLabel(QStringLiteral("Label2"));
    modelCaption = addLabel(QStringLiteral("Label29"));

    // The captions wrap, so a lock time outside its bounds has room for its mark.
    conciergeCaption->setWordWrap(true);
    lockTimeCaption->setWordWrap(true);

    // The apartments' keys over the system area, the configuration and the model's name.
    auto* system = new QGridLayout(systemAreaGroup);
    system->addWidget(conciergeCaption, 0, 0);
    system->addWidget(conciergeApartment, 0, 1);
    system->addWidget(masterKeyCaption, 1, 0);
    system->addWidget(masterKey, 1, 1);
    system->addWidget(lockTimeCaption, 2, 0);
    system->addWidget(lockTime, 2, 1);
    // The empty third column takes the extra width, so the captions and fields keep their natural
    // widths at the left.
    system->setColumnStretch(2, 1);

    stackInGroup(configurationGroup, {handsetKeysBox, priorityBox, lockTypeBox});

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(systemAreaGroup);
    bottom->addWidget(configurationGroup);
    // Top alignment keeps the caption level with the tops of the taller groups rather than centred
    // beside them.
    bottom->addWidget(modelCaption, 0, Qt::AlignTop);
    bottom->addStretch(1);

    auto* page = new QVBoxLayout(body());
    page->setContentsMargins(6, 6, 6, 6);
    page->addWidget(apartmentTable, 1);
    page->addLayout(bottom);
}

} // namespace okran
