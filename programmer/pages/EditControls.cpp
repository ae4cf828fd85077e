/*
 * Implements the page edit controls. LineEdit lets a KeyHandler see key events before QLineEdit
 * does and signals when it gains or loses the focus. MaskEdit places a stored value's digits one
 * position at a time. SpinEdit can show a stored value outside its bounds as text and keep it
 * until the first arrow step; its text, parse, validation and step overrides all treat that text
 * as the current value.
 */
#include "EditControls.h"

#include "ReceiverLook.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace okran {

LineEdit::LineEdit(const QString& name, QWidget* parent) : QLineEdit(parent) {
    setObjectName(name);
}

void LineEdit::setReceiving(bool receiving) {
    // Returning early when nothing changes keeps an unchanged field from being given a fresh
    // palette.
    if (receiving == receiving_) return;
    receiving_ = receiving;
    QPalette colours; // nothing set: the field's usual colours
    if (receiving) {
        colours.setColor(QPalette::Base, kReceiverColour);
        colours.setColor(QPalette::Text, kReceiverText);
    }
    // Switching receiving off sets an empty palette, which gives the field back its usual colours.
    setPalette(colours);
}

void LineEdit::keyPressEvent(QKeyEvent* event) {
    // A swallowed key never reaches QLineEdit, so it neither types nor moves the cursor.
    if (swallowedBy(keyHandler_, event, false)) return;
    QLineEdit::keyPressEvent(event);
}

void LineEdit::keyReleaseEvent(QKeyEvent* event) {
    if (swallowedBy(keyHandler_, event, true)) return;
    QLineEdit::keyReleaseEvent(event);
}

void LineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    emit entered();
}

void LineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit exited();
}

MaskEdit::MaskEdit(const QString& name, int positions, QWidget* parent)
    : LineEdit(name, parent), positions_(positions) {
    // Each 9 takes one optional digit and F is the blank character: 4 positions give the mask
    // 9999;F.
    setInputMask(QString(positions, QLatin1Char('9')) + QStringLiteral(";F"));
    // For 4 positions the width is measured on FFFFFF and 12 pixels are added.
    const int width = fontMetrics().horizontalAdvance(QString(positions + 2, QLatin1Char('F')));
    setFixedWidth(width + 12);
}

void MaskEdit::showValue(const QString& text) {
    // Each digit goes into its own position; any other character leaves its position blank
    // (a plain setText would shift the following digits into it).
    clear();
    // Example with 4 positions: for 1A3F, positions 0 and 2 get 1 and 3, while 1 and 3 stay blank
    // and read as F.
    const QString shown = text.left(positions_);
    for (int i = 0; i < shown.size(); ++i) {
        if (!shown.at(i).isDigit()) continue;
        setCursorPosition(i);
        insert(shown.mid(i, 1));
    }
    setCursorPosition(0);
}

SpinEdit::SpinEdit(const QString& name, int minimum, int maximum, int initial, QWidget* parent)
    : QSpinBox(parent) {
    setObjectName(name);
    setRange(minimum, maximum);
    setValue(initial);
    showState();
}

void SpinEdit::setTypingEnabled(bool enabled) {
    typing_ = enabled;
    showState();
}

bool SpinEdit::typingEnabled() const {
    return typing_;
}

void SpinEdit::showValue(int value, const QString& outsideValue) {
    // A stored value is shown without valueChanged, so every valueChanged the page receives is the
    // user's change.
    const QSignalBlocker blocker(this);
    outsideValue_ = outsideValue;
    setValue(value);
    // setValue leaves the text alone when the number is equal, so a new outside text would
    // otherwise keep showing the old one.
    lineEdit()->setText(textFromValue(this->value())); // also when the value stayed the same
    showState();
}

void SpinEdit::showState() {
    // A value outside the bounds is not typed over: the arrows bring it in first.
    lineEdit()->setReadOnly(!typing_ || showsOutsideValue());
    QPalette colours; // nothing set: the usual colours
    if (showsOutsideValue()) colours.setColor(QPalette::Text, QColor(0xc0, 0x00, 0x00));
    setPalette(colours);
    const QFontMetrics metrics(font());
    // The field is as wide as five zeros or the outside text, whichever is wider, plus a fixed 40.
    const int text = std::max(metrics.horizontalAdvance(QStringLiteral("00000")),
                              metrics.horizontalAdvance(outsideValue_));
    setFixedWidth(text + 40);
}

QString SpinEdit::textFromValue(int value) const {
    // While an outside value is shown, its text stands for every number the box holds.
    return showsOutsideValue() ? outsideValue_ : QSpinBox::textFromValue(value);
}

int SpinEdit::valueFromText(const QString& text) const {
    // Reading the outside text back yields the number already held, so it is never reparsed into
    // another value.
    return showsOutsideValue() && text == outsideValue_ ? value() : QSpinBox::valueFromText(text);
}

QValidator::State SpinEdit::validate(QString& text, int& pos) const {
    // Out-of-range text would fail the base validator, so the outside text is accepted here.
    if (showsOutsideValue() && text == outsideValue_) return QValidator::Acceptable;
    return QSpinBox::validate(text, pos);
}

void SpinEdit::stepBy(int steps) {
    if (!showsOutsideValue()) {
        QSpinBox::stepBy(steps);
        return;
    }
    // The first step does not move by `steps`. It drops the outside text and shows the bound that
    // showValue stored. Example: bounds 1..20 with a stored 25 show "25" and hold 20; one step
    // shows 20. valueChanged is emitted by hand because the number itself did not change.
    outsideValue_.clear();
    lineEdit()->setText(textFromValue(value()));
    showState();
    emit valueChanged(value());
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    // Both arrows stay on while the outside text shows, even at a bound where QSpinBox would
    // disable one of them.
    if (showsOutsideValue()) return StepUpEnabled | StepDownEnabled;
    return QSpinBox::stepEnabled();
}

} // namespace okran
