// The conversion menu N1: one item a target type, in the order of the conversion rules.
#include "Conversion.h"
#include "TForm1.h"

#include "CommandStates.h"
#include "ControllerPage.h"

#include <QAction>
#include <QMenu>
#include <QStackedWidget>

#include <cstring>
#include <utility>

namespace okran {
namespace {

// The Alt letter of each item: a letter or digit that sets it apart from the other eight (the
// ZEB types differ only in their endings), marked at its last occurrence in the caption.
constexpr std::pair<const char*, char> kMnemonics[] = {
    {"toTA6", 'A'}, {"toZEB51", '1'},  {"toZEB64", '4'},      {"toLOR32", 'L'},  {"toZEB66", '6'},
    {"toTD8", 'D'}, {"toZEB52R", 'R'}, {"toLOR3x_4450", 'x'}, {"toZEB52S", 'S'},
};

// The item's caption in a language: "to TA6" as the installers know it, and in Russian its
// twin "в TA6" (the caption of the last item, "toZEB52S", is its action's name).
QString captionOf(const ConversionRule& rule, int languageFlag) {
    QString caption = QString::fromLatin1(rule.menuCaption);
    if (languageFlag == 0) caption = QStringLiteral("в ") + caption.mid(2).trimmed();
    for (const auto& [action, letter] : kMnemonics) {
        if (std::strcmp(action, rule.action) != 0) continue;
        const qsizetype at = caption.lastIndexOf(QLatin1Char(letter));
        if (at >= 0) caption.insert(at, QLatin1Char('&'));
    }
    return caption;
}

} // namespace

void TForm1::buildConversionMenu() {
    for (const ConversionRule& rule : kConversionRules) {
        auto* action = new QAction(captionOf(rule, 1), this);
        action->setObjectName(QLatin1String(rule.action));
        connect(action, &QAction::triggered, this, [this, &rule] { convertExecute(rule); });
        N1->addAction(action);
    }
}

void TForm1::showConversionCaptions() {
    for (const ConversionRule& rule : kConversionRules)
        if (auto* action = findChild<QAction*>(QLatin1String(rule.action)))
            action->setText(captionOf(rule, LanguageFlag));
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
