#pragma once
// The DS1996 page of type 5 ("TD8"): 200 apartments with their code and six keys, then the
// rest of the 1800 keys, the passwords, the common code and five configuration boxes.

#include "PageBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace okran {

class Td8Ds1996Page : public PageBase {
    Q_OBJECT
public:
    explicit Td8Ds1996Page(QWidget* parent = nullptr);

    StringGrid* apartmentTable;
    MaskEdit* servicePassword;
    MaskEdit* systemPassword;
    MaskEdit* commonCode;
    QLabel* servicePasswordCaption;
    QLabel* systemPasswordCaption;
    QLabel* commonCodeCaption;
    QGroupBox* configurationGroup;
    QCheckBox* listOrderBox;
    QCheckBox* beepBox;
    QCheckBox* individualCodesBox;
    QCheckBox* commonCodeBox;
    QCheckBox* priorityBox;
};

} // namespace okran
