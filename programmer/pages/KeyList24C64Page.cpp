/*
 * Builds the type-7 key list page, TabSheet8. It lays out its own three columns, key table, guard
 * keys and master key, instead of calling layOutTable, so it has no options group for
 * arrangeOptions to move and that method returns at once.
 */
#include "KeyList24C64Page.h"

#include <QBoxLayout>
#include <QLabel>

namespace okran {

KeyList24C64Page::KeyList24C64Page(QWidget* parent) : PageBase(8, parent) {
    keyTable = addGrid(QStringLiteral("SGrid11"), {38, 80, 80, 80, 80, 80});
    fitWidthToColumns(keyTable, true);
    // All 28 guard keys at once, in a column of their own beside the key list.
    guardKeyTable = addGrid(QStringLiteral("SGrid12"), {47, 80});
    // Rows one pixel taller than the font keep all 29 rows, header included, small enough for the
    // column beside the key list.
    guardKeyTable->setRowHeight(guardKeyTable->fontMetrics().height() + 1);
    guardKeyTable->setRowCountWithHeader(29);
    fitWidthToColumns(guardKeyTable, false);
    guardKeyTable->setFixedHeight(guardKeyTable->sizeForRows(29).height());
    // Unlike the type-2 page, this master-key field can be typed into.
    masterKey = addLineEdit(QStringLiteral("Edit4"), false);
    masterKeyCaption = addLabel(QStringLiteral("Label26"));
    guardKeysCaption = addLabel(QStringLiteral("Label27"));
    keysCaption = addLabel(QStringLiteral("Label28"));

    auto* guard = new QVBoxLayout;
    guard->setSpacing(2);
    guard->addWidget(guardKeysCaption);
    guard->addWidget(guardKeyTable);
    guard->addStretch(1);
    auto* master = fieldColumn({{masterKeyCaption, masterKey}});
    master->addStretch(1);

    // Laid out directly on the scrolled body, so a small window scrolls the whole page.
    auto* page = new QHBoxLayout(body());
    page->setContentsMargins(6, 6, 6, 6);
    page->addLayout(stacked(keyTable, keysCaption));
    page->addSpacing(12);
    page->addLayout(guard);
    page->addSpacing(12);
    page->addLayout(master);
    page->addStretch(1);
}

} // namespace okran
