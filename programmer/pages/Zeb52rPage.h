#pragma once
// The page of type 6 ("ZEB-52R"): 200 apartments with their code and twelve keys, the
// passwords and the common code, five system keys, the configuration boxes and the lock time,
// concierge and volume settings.

#include "PageBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace okran {

class Zeb52rPage : public PageBase {
    Q_OBJECT
public:
    explicit Zeb52rPage(QWidget* parent = nullptr);

    StringGrid* apartmentTable;
    MaskEdit* servicePassword;
    MaskEdit* systemPassword;
    MaskEdit* commonCode;
    QLabel* servicePasswordCaption;
    QLabel* systemPasswordCaption;
    QLabel* commonCodeCaption;
    StringGrid* systemKeyTable;
    QLabel* systemKeysCaption;
    QGroupBox* configurationGroup;
    QCheckBox* beepBox;
    QCheckBox* ds1991Box;
    QCheckBox* individualCodesBox;
    QCheckBox* commonCodeBox;
    QCheckBox* lockTypeBox;
    SpinEdit* lockTime;
    SpinEdit* conciergeApartment;
    SpinEdit* volume;
    QLabel* lockTimeCaption;
    QLabel* conciergeCaption;
    QLabel* volumeCaption;
};

} // namespace okran
