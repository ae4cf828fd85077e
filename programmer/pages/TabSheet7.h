#pragma once
// The page of type 6 ("ZEB-52R"): 200 apartments with their code and twelve keys, the
// passwords and the common code, five system keys, the configuration boxes and the lock time,
// concierge and volume settings.

#include "PageBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace okran {

class TabSheet7 : public PageBase {
    Q_OBJECT
public:
    explicit TabSheet7(QWidget* parent = nullptr);

    StringGrid* SGrid9;
    MaskEdit* MaskEdit14;
    MaskEdit* MaskEdit15;
    MaskEdit* MaskEdit16;
    QLabel* Label4;
    QLabel* Label24;
    QLabel* Label19;
    StringGrid* SGrid10;
    QLabel* Label20;
    QGroupBox* GroupBox7;
    QCheckBox* CB72;
    QCheckBox* CB74;
    QCheckBox* CB77;
    QCheckBox* CB79;
    QCheckBox* CB70;
    SpinEdit* CSpinEdit2;
    SpinEdit* CSpinEdit3;
    SpinEdit* CSpinEdit4;
    QLabel* Label21;
    QLabel* Label22;
    QLabel* Label23;
};

} // namespace okran
