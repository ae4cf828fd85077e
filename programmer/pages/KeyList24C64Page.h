#pragma once
// The key list of type 7 ("LOR 3x-4450"): 2680 keys five a row, 28 guard keys and the master
// key.

#include "PageBase.h"

class QLabel;

namespace okran {

class KeyList24C64Page : public PageBase {
    Q_OBJECT
public:
    explicit KeyList24C64Page(QWidget* parent = nullptr);

    StringGrid* keyTable;
    StringGrid* guardKeyTable;
    LineEdit* masterKey;
    QLabel* masterKeyCaption;
    QLabel* guardKeysCaption;
    QLabel* keysCaption;
};

} // namespace okran
