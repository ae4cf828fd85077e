#pragma once
// The page of type 3 ("ZEB-64"): 40 apartments with 30 keys each, the concierge apartment,
// the master key, the lock time and three configuration boxes.

#include "PageBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace okran {

class TabSheet3 : public PageBase {
    Q_OBJECT
public:
    explicit TabSheet3(QWidget* parent = nullptr);

    StringGrid* SGrid5;
    MaskEdit* MaskEdit7;
    LineEdit* Edit3;
    SpinEdit* CSpinEdit1;
    QCheckBox* CheckBox6;
    QCheckBox* CheckBox7;
    QCheckBox* CheckBox8;
    QGroupBox* GroupBox4;
    QGroupBox* GroupBox2;
    QLabel* Label11;
    QLabel* Label14;
    QLabel* Label2;
    QLabel* Label29;
};

} // namespace okran
