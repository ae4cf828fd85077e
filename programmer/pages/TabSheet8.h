#pragma once
// The key list of type 7 ("LOR 3x-4450"): 2680 keys five a row, 28 guard keys and the master
// key.

#include "PageBase.h"

class QLabel;

namespace okran {

class TabSheet8 : public PageBase {
    Q_OBJECT
public:
    explicit TabSheet8(QWidget* parent = nullptr);

    StringGrid* SGrid11;
    StringGrid* SGrid12;
    LineEdit* Edit4;
    QLabel* Label26;
    QLabel* Label27;
    QLabel* Label28;
};

} // namespace okran
