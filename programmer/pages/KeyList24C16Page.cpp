/*
 * Builds the type-2 key list page, TabSheet2: the key table with its caption, a master-key field,
 * and a guard-key table of eight rows with its header. layOutKeyList places the key table and its
 * caption on the left, with the master key and the guard keys in a column beside it.
 */
#include "KeyList24C16Page.h"

#include <QBoxLayout>
#include <QLabel>

namespace okran {

KeyList24C16Page::KeyList24C16Page(QWidget* parent) : PageBase(2, parent) {
    keyTable = addGrid(QStringLiteral("SGrid2"), {38, 80, 80, 80, 80, 80});
    fitWidthToColumns(keyTable, true);
    guardKeyTable = addGrid(QStringLiteral("SGrid3"), {47, 80});
    guardKeyTable->setRowCountWithHeader(8);
    // Fixed to eight rows, so this table needs no scroll bar.
    fitWidthToColumns(guardKeyTable, false);
    guardKeyTable->setFixedHeight(guardKeyTable->sizeForRows(8).height());
    // Read-only: the user cannot type over the master key here.
    masterKey = addLineEdit(QStringLiteral("Edit2"), true);
    masterKeyCaption = addLabel(QStringLiteral("Label7"));
    guardKeysCaption = addLabel(QStringLiteral("Label6"));
    keysCaption = addLabel(QStringLiteral("Label8"));

    layOutKeyList(keysCaption, keyTable, masterKeyCaption, masterKey, guardKeysCaption,
                  guardKeyTable);
}

} // namespace okran
