// The conversion menu N1: one item a target type, in the order of the conversion rules.
#include "Conversion.h"
#include "TForm1.h"

#include <QAction>
#include <QMenu>

namespace okran {

void TForm1::buildConversionMenu() {
    for (const ConversionRule& rule : kConversionRules) {
        auto* action = new QAction(QString::fromLatin1(rule.menuCaption), this);
        action->setObjectName(QLatin1String(rule.action));
        connect(action, &QAction::triggered, this, [this, &rule] { convertExecute(rule); });
        N1->addAction(action);
    }
}

void TForm1::convertExecute(const ConversionRule&) {}

} // namespace okran
