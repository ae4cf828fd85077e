#pragma once
// The pages of type 5 ("TD8"), one for each chip it is kept on: on a DS1996, 200 apartments
// with their code and six keys, then the rest of the 1800 keys; on a DS1995, 100 apartments
// with their code and four keys. Both have the passwords, the common code and five
// configuration boxes; only their controls' names differ.

#include "PageBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace okran {

enum class Td8Chip { Ds1996, Ds1995 };

class Td8Page : public PageBase {
    Q_OBJECT
public:
    explicit Td8Page(Td8Chip chip, QWidget* parent = nullptr);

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
