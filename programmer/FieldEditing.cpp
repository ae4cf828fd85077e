/*
 * Binds the pages' digit fields, option boxes and spin edits to the model. The constructor finds
 * each named digit field that has a definition and keeps a DigitFieldEntry for it in fields_. Key
 * presses and releases go through that entry, and focus-out events go through eventFilter. A key
 * press marks the data modified before the entry decides whether to pass the key on, show the
 * stored value, or confirm and move to the next field. Option clicks and spin edit moves go to the
 * option rules, and mark the data modified only when those rules accept the change.
 */
#include "FieldEditing.h"

#include "EditControls.h"
#include "EditKeyCodes.h"
#include "TForm1.h"
#include "editing/OptionEntry.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QStackedWidget>

namespace okran {

namespace {

// Object names of the digit fields searched for on the pages.
const char* const kDigitFields[] = {
    "MaskEdit1",  "MaskEdit2",  "MaskEdit3",  "MaskEdit4",  "MaskEdit5",  "MaskEdit6",
    "MaskEdit7",  "MaskEdit8",  "MaskEdit9",  "MaskEdit10", "MaskEdit11", "MaskEdit12",
    "MaskEdit13", "MaskEdit14", "MaskEdit15", "MaskEdit16",
};

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

FieldEditing::FieldEditing(TForm1& form) : form_(form) {
    for (const char* name : kDigitFields) {
        const DigitFieldDef* def = digitField(name);
        auto* edit = form_.PageControl1->findChild<MaskEdit*>(QLatin1String(name));
        // A name with no definition, or with no such edit on the pages, is left unbound.
        if (def && edit) bindDigitField(edit, *def);
    }
    bindOptions();
    bindSpinEdits();
}

void FieldEditing::bindDigitField(MaskEdit* edit, const DigitFieldDef& def) {
    fields_.insert(edit, Field{&def, {}});
    edit->setKeyHandler([this, edit](QKeyEvent* event, bool release) {
        // The lambda captures the edit, so each field keeps its own entry state between keys.
        return digitKey(edit, fields_[edit], editKeyOf(event), release);
    });
    edit->installEventFilter(this);
}

bool FieldEditing::digitKey(MaskEdit* edit, Field& field, int key, bool release) {
    ControllerModel& model = form_.model();
    // The text as shown so far is read before the entry acts, so the entry sees the field before
    // this key.
    const std::string text = edit->shownText().toStdString();
    if (release) {
        // A release only updates the entry state: it never marks the data modified and always lets
        // the edit handle the key.
        field.entry.keyRelease(model, *field.def, key, text);
        return false;
    }
    // Any key in a field counts as a change, even one that changes nothing.
    form_.markModified();
    switch (field.entry.keyPress(model, *field.def, key, text)) {
    case DigitFieldEntry::Action::PassOn:
        return false;
    case DigitFieldEntry::Action::ShowStored:
        showStored(edit, field);
        return true;
    case DigitFieldEntry::Action::Confirmed:
        showStored(edit, field);
        // The next field is found by its object name; a name not on the pages leaves the focus
        // where it is.
        if (field.def->next)
            if (QWidget* next = form_.PageControl1->findChild<MaskEdit*>(field.def->next))
                next->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

void FieldEditing::showStored(MaskEdit* edit, const Field& field) {
    edit->showValue(qtext(storedDigitText(form_.model(), *field.def)));
}

// Leaving a field confirms a complete value or shows the stored one again; the focus goes
// where the user sent it.
bool FieldEditing::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Focus lost to another window or to a popup does not count as leaving the field, so a partly
    // typed value stays.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    auto* edit = static_cast<MaskEdit*>(watched);
    const auto it = fields_.find(edit);
    if (it == fields_.end()) return false;
    const auto action =
        it->entry.focusLeft(form_.model(), *it->def, edit->shownText().toStdString());
    if (action != DigitFieldEntry::Action::PassOn) showStored(edit, *it);
    // Always false, so the edit still gets its own focus-out.
    return false;
}

void FieldEditing::bindOptions() {
    for (QCheckBox* box : form_.PageControl1->findChildren<QCheckBox*>()) {
        connect(box, &QCheckBox::clicked, this, [this, box](bool checked) {
            const auto click = clickOption(form_.model(), form_.selectedType(), form_.ds1995Form,
                                           box->objectName().toStdString(), checked);
            // No result means the rules did not accept the click, so nothing is marked modified.
            if (!click) return;
            form_.markModified();
            box->setText(qtext(click->caption.in(form_.LanguageFlag)));
            if (click->follower.empty()) return;
            // A follower box that is not found on the pages is ignored.
            if (auto* follower = form_.PageControl1->findChild<QCheckBox*>(qtext(click->follower)))
                follower->setEnabled(click->followerEnabled);
        });
    }
}

// The pages set their spin edits with signals blocked, so every change seen here is the
// user's.
void FieldEditing::bindSpinEdits() {
    for (SpinEdit* spin : form_.PageControl1->findChildren<SpinEdit*>()) {
        connect(spin, &SpinEdit::valueChanged, this, [this, spin](int value) {
            // The data are marked modified only when applySpinValue returns true.
            if (applySpinValue(form_.model(), spin->objectName().toStdString(), value))
                form_.markModified();
        });
    }
}

} // namespace okran
