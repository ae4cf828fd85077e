// The conversion menu N1: one item a target type, in the order of the conversion rules.
#include "Conversion.h"
#include "TForm1.h"

#include "CommandStates.h"
#include "ControllerPage.h"

#include <QAction>
#include <QMenu>
#include <QStackedWidget>

namespace okran {
namespace {

// A conversion offers the write commands of the target's chips and no others.
CommandRow conversionCommands(const ConversionRule& rule) {
    return {{"MCmd_Write", true},
            {"ASave", true},
            {"Write24c16", (rule.writeChips & chipBit(ChipKind::C24C16)) != 0},
            {"N24c323", false},
            {"Write24c64", (rule.writeChips & chipBit(ChipKind::C24C64)) != 0},
            {"WriteDS1996", (rule.writeChips & chipBit(ChipKind::DS1996)) != 0}};
}

} // namespace

void TForm1::buildConversionMenu() {
    for (const ConversionRule& rule : kConversionRules) {
        auto* action = new QAction(QString::fromLatin1(rule.menuCaption), this);
        action->setObjectName(QLatin1String(rule.action));
        connect(action, &QAction::triggered, this, [this, &rule] { convertExecute(rule); });
        N1->addAction(action);
    }
}

void TForm1::convertExecute(const ConversionRule& rule) {
    // The target's page becomes the active one; it is filled only when the type changes.
    if (ControllerPage* target = page(rule.tabSheet)) PageControl1->setCurrentWidget(target);
    TypeSelection selection{selectedType(), ds1995Form};
    const ControllerModel before = model_;
    const ConversionOutcome outcome = convertModel(model_, selection, rule.target);
    if (outcome == ConversionOutcome::Converted || model_ != before) markModified();
    if (outcome != ConversionOutcome::Converted) return;
    selectType(selection.type);
    ds1995Form = selection.ds1995Form;
    applyCommands(this, conversionCommands(rule));
    showPage(rule.tabSheet);
}

} // namespace okran
