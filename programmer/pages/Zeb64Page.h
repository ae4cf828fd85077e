#pragma once
// The page of type 3 ("ZEB-64"): 40 apartments with 30 keys each, the concierge apartment,
// the master key, the lock time and three configuration boxes.

#include "PageBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace okran {

class Zeb64Page : public PageBase {
    Q_OBJECT
public:
    explicit Zeb64Page(QWidget* parent = nullptr);

    StringGrid* apartmentTable;
    MaskEdit* conciergeApartment;
    LineEdit* masterKey;
    SpinEdit* lockTime;
    QCheckBox* handsetKeysBox;
    QCheckBox* priorityBox;
    QCheckBox* lockTypeBox;
    QGroupBox* systemAreaGroup;
    QGroupBox* configurationGroup;
    QLabel* conciergeCaption;
    QLabel* masterKeyCaption;
    QLabel* lockTimeCaption;
    QLabel* modelCaption;
};

} // namespace okran
