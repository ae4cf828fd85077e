#pragma once
// The DS1995 page of type 5 ("TD8"): 100 apartments with their code and four keys, the
// passwords, the common code and five configuration boxes.

#include "PageBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace okran {

class TabSheet6 : public PageBase {
    Q_OBJECT
public:
    explicit TabSheet6(QWidget* parent = nullptr);

    StringGrid* StringGrid2;
    MaskEdit* MaskEdit11;
    MaskEdit* MaskEdit12;
    MaskEdit* MaskEdit13;
    QLabel* Label16;
    QLabel* Label17;
    QLabel* Label18;
    QGroupBox* GroupBox6;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QCheckBox* CheckBox5;
};

} // namespace okran
