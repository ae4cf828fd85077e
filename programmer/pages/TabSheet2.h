#pragma once
// The key list of type 2 ("LOR 30_31_32"): 670 keys five a row, seven guard keys and the
// master key.

#include "PageBase.h"

class QLabel;

namespace okran {

class TabSheet2 : public PageBase {
    Q_OBJECT
public:
    explicit TabSheet2(QWidget* parent = nullptr);

    StringGrid* SGrid2;
    StringGrid* SGrid3;
    LineEdit* Edit2;
    QLabel* Label7;
    QLabel* Label6;
    QLabel* Label8;
};

} // namespace okran
