#pragma once
// The apartment page of the 24C16 types (0, 1, 8, 9): 100 apartments with their code and six
// keys, the passwords and the common code, the configuration boxes, and for type 9 the system
// keys, lock time, volume and concierge settings.

#include "PageBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace okran {

class TabSheet1 : public PageBase {
    Q_OBJECT
public:
    explicit TabSheet1(QWidget* parent = nullptr);

    StringGrid* SGrid1;
    MaskEdit* MaskEdit1;
    MaskEdit* MaskEdit2;
    MaskEdit* MaskEdit3;
    QLabel* Label1;
    QLabel* Label25;
    QLabel* Label3;
    QGroupBox* GroupBox3;
    QCheckBox* CB2;
    QCheckBox* CB3;
    QCheckBox* CB4;
    QCheckBox* CB5;
    QCheckBox* CB6;
    QCheckBox* CB7;
    QCheckBox* CB8;
    StringGrid* StringGrid1;
    QLabel* Label31;
    SpinEdit* CSpinEdit5;
    SpinEdit* CSpinEdit6;
    SpinEdit* CSpinEdit7;
    QLabel* Label32;
    QLabel* Label33;
    QLabel* Label34;
};

} // namespace okran
