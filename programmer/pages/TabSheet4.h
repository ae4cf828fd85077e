#pragma once
// The page of type 4 ("ZEB-66"): 200 apartments with their code and six keys, the concierge
// apartment, the password and the common code.

#include "PageBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace okran {

class TabSheet4 : public PageBase {
    Q_OBJECT
public:
    explicit TabSheet4(QWidget* parent = nullptr);

    StringGrid* SGrid4;
    MaskEdit* MaskEdit6;
    MaskEdit* MaskEdit5;
    MaskEdit* MaskEdit4;
    QLabel* Label10;
    QLabel* Label9;
    QLabel* Label5;
    QGroupBox* GroupBox1;
    QCheckBox* CB12;
};

} // namespace okran
