#pragma once
// The DS1996 page of type 5 ("TD8"): 200 apartments with their code and six keys, then the
// rest of the 1800 keys, the passwords, the common code and five configuration boxes.

#include "PageBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace okran {

class TabSheet5 : public PageBase {
    Q_OBJECT
public:
    explicit TabSheet5(QWidget* parent = nullptr);

    StringGrid* SGrid6;
    MaskEdit* MaskEdit8;
    MaskEdit* MaskEdit9;
    MaskEdit* MaskEdit10;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label15;
    QGroupBox* GroupBox5;
    QCheckBox* CheckBox9;
    QCheckBox* CheckBox11;
    QCheckBox* CheckBox13;
    QCheckBox* CheckBox15;
    QCheckBox* CheckBox16;
};

} // namespace okran
