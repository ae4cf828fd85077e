#include "TabSheet8.h"

#include <QBoxLayout>
#include <QLabel>

namespace okran {

TabSheet8::TabSheet8(QWidget* parent) : PageBase(8, parent) {
    SGrid11 = addGrid(QStringLiteral("SGrid11"), {38, 80, 80, 80, 80, 80});
    fitWidthToColumns(SGrid11, true);
    SGrid12 = addGrid(QStringLiteral("SGrid12"), {47, 80});
    SGrid12->setRowHeight(16);
    SGrid12->setRowCountWithHeader(29);
    fitWidthToColumns(SGrid12, true);
    SGrid12->setMaximumHeight(SGrid12->sizeForRows(29).height());
    Edit4 = addLineEdit(QStringLiteral("Edit4"), false);
    Label26 = addLabel(QStringLiteral("Label26"));
    Label27 = addLabel(QStringLiteral("Label27"));
    Label28 = addLabel(QStringLiteral("Label28"));

    layOutKeyList(Label28, SGrid11, Label26, Edit4, Label27, SGrid12);
}

} // namespace okran
