/*
 * Builds page 3. A 30-column key grid takes all spare height. Below it sit a group with a
 * two-position mask edit, a read-only edit and a 1–12 spin edit, then a group of three check boxes
 * and a caption, all pushed left by a stretch.
 */
#include "TabSheet3.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace okran {

TabSheet3::TabSheet3(QWidget* parent) : PageBase(3, parent) {
    std::vector<int> widths{46};
    // One 46-pixel fixed column plus 30 cell columns of 80 pixels each. The width is not fitted to
    // the columns, so the grid scrolls sideways.
    widths.insert(widths.end(), 30, 80);
    SGrid5 = addGrid(QStringLiteral("SGrid5"), widths);
    MaskEdit7 = addMaskEdit(QStringLiteral("MaskEdit7"), 2);
    Edit3 = addLineEdit(QStringLiteral("Edit3"), true);
    // This spin edit's last argument is false, unlike the spin edits on page 1.
    CSpinEdit1 = addSpinEdit(QStringLiteral("CSpinEdit1"), 1, 12, 1, false);
    CheckBox6 = addCheckBox(QStringLiteral("CheckBox6"));
    CheckBox7 = addCheckBox(QStringLiteral("CheckBox7"));
    CheckBox8 = addCheckBox(QStringLiteral("CheckBox8"));
    GroupBox4 = addGroupBox(QStringLiteral("GroupBox4"));
    GroupBox2 = addGroupBox(QStringLiteral("GroupBox2"));
    Label11 = addLabel(QStringLiteral("Label11"));
    Label14 = addLabel(QStringLiteral("Label14"));
    Label2 = addLabel(QStringLiteral("Label2"));
    Label29 = addLabel(QStringLiteral("Label29"));

    // The captions wrap, so a lock time outside its bounds has room for its mark.
    Label11->setWordWrap(true);
    Label2->setWordWrap(true);

    // The apartments' keys over the system area, the configuration and the model's name.
    auto* system = new QGridLayout(GroupBox4);
    system->addWidget(Label11, 0, 0);
    system->addWidget(MaskEdit7, 0, 1);
    system->addWidget(Label14, 1, 0);
    system->addWidget(Edit3, 1, 1);
    system->addWidget(Label2, 2, 0);
    system->addWidget(CSpinEdit1, 2, 1);
    // The empty third column takes the spare width, so captions and fields keep their natural
    // widths.
    system->setColumnStretch(2, 1);

    stackInGroup(GroupBox2, {CheckBox6, CheckBox7, CheckBox8});

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(GroupBox4);
    bottom->addWidget(GroupBox2);
    bottom->addWidget(Label29, 0, Qt::AlignTop);
    bottom->addStretch(1);

    auto* page = new QVBoxLayout(body());
    page->setContentsMargins(6, 6, 6, 6);
    // Stretch 1 gives the grid all height the bottom row does not need.
    page->addWidget(SGrid5, 1);
    page->addLayout(bottom);
}

} // namespace okran
