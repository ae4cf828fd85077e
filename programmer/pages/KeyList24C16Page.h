#pragma once
// The key list of type 2 ("LOR 30_31_32"): 670 keys five a row, seven guard keys and the
// master key.

#include "PageBase.h"

class QLabel;

namespace okran {

class KeyList24C16Page : public PageBase {
    Q_OBJECT
public:
    explicit KeyList24C16Page(QWidget* parent = nullptr);

    StringGrid* keyTable;
    StringGrid* guardKeyTable;
    LineEdit* masterKey;
    QLabel* masterKeyCaption;
    QLabel* guardKeysCaption;
    QLabel* keysCaption;
};

} // namespace okran
