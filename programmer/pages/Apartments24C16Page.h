#pragma once
// The apartment page of the 24C16 types (0, 1, 8, 9): 100 apartments with their code and six
// keys, the passwords and the common code, the configuration boxes, and for type 9 the system
// keys, lock time, volume and concierge settings.

#include "PageBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace okran {

class Apartments24C16Page : public PageBase {
    Q_OBJECT
public:
    explicit Apartments24C16Page(QWidget* parent = nullptr);

    StringGrid* apartmentTable;
    MaskEdit* servicePassword;
    MaskEdit* systemPassword;
    MaskEdit* commonCode;
    QLabel* servicePasswordCaption;
    QLabel* systemPasswordCaption;
    QLabel* commonCodeCaption;
    QGroupBox* configurationGroup;
    QCheckBox* lockTypeBox;
    QCheckBox* beepBox;
    QCheckBox* unlockTimeBox;
    QCheckBox* individualCodesBox;
    QCheckBox* individualCodeDigitsBox;
    QCheckBox* commonCodeBox;
    QCheckBox* commonCodeDigitsBox;
    StringGrid* systemKeyTable;
    QLabel* systemKeysCaption;
    SpinEdit* lockTime;
    SpinEdit* volume;
    SpinEdit* conciergeApartment;
    QLabel* lockTimeCaption;
    QLabel* volumeCaption;
    QLabel* conciergeCaption;
};

} // namespace okran
