#pragma once
// The page of type 4 ("ZEB-66"): 200 apartments with their code and six keys, the concierge
// apartment, the password and the common code.

#include "PageBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace okran {

class Zeb66Page : public PageBase {
    Q_OBJECT
public:
    explicit Zeb66Page(QWidget* parent = nullptr);

    StringGrid* apartmentTable;
    MaskEdit* conciergeApartment;
    MaskEdit* password;
    MaskEdit* commonCode;
    QLabel* conciergeCaption;
    QLabel* passwordCaption;
    QLabel* commonCodeCaption;
    QGroupBox* configurationGroup;
    QCheckBox* ds1991Box;
};

} // namespace okran
