#include "EditControls.h"

#include <QKeyEvent>

namespace okran {

LineEdit::LineEdit(const QString& name, QWidget* parent) : QLineEdit(parent) {
    setObjectName(name);
}

void LineEdit::keyPressEvent(QKeyEvent* event) {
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
    setInputMask(QString(positions, QLatin1Char('9')) + QStringLiteral(";F"));
    const int width = fontMetrics().horizontalAdvance(QString(positions + 2, QLatin1Char('F')));
    setFixedWidth(width + 12);
}

void MaskEdit::showValue(const QString& text) {
    // Each digit goes into its own position; any other character leaves its position blank
    // (a plain setText would shift the following digits into it).
    clear();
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
}

void SpinEdit::setTypingEnabled(bool enabled) {
    lineEdit()->setReadOnly(!enabled);
}

bool SpinEdit::typingEnabled() const {
    return !lineEdit()->isReadOnly();
}

} // namespace okran
