#pragma once
// The edit controls of the pages: a line edit whose key presses and releases reach a handler
// first (the master-key fields), the masked digit fields ("!9999;1;F": digit positions whose
// blank reads as F, so an empty value shows FFFF), and a spin edit whose typing can be
// switched off while its arrows still step.

#include "KeyHandler.h"

#include <QLineEdit>
#include <QSpinBox>

namespace okran {

class LineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LineEdit(const QString& name, QWidget* parent = nullptr);
    // Sees every key press and release first (KeyHandler.h).
    void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
    // A master-key field that receives the next key presented shows it in the colours of the
    // receiving table's current cell.
    void setReceiving(bool receiving);
    bool receiving() const { return receiving_; }

signals:
    void entered();
    void exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    KeyHandler keyHandler_;
    bool receiving_ = false;
};

class MaskEdit : public LineEdit {
    Q_OBJECT
public:
    // `positions` digit positions (4 for "!9999;1;F", 2 for "!99;1;F").
    MaskEdit(const QString& name, int positions, QWidget* parent = nullptr);

    int positions() const { return positions_; }
    // Shows a stored value's text ("%04X"); a character that is not a digit stays blank.
    void showValue(const QString& text);
    // The text with F for every blank position, as the field shows it.
    QString shownText() const { return displayText(); }
    // No position is blank.
    bool isComplete() const { return hasAcceptableInput(); }

private:
    int positions_;
};

class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    SpinEdit(const QString& name, int minimum, int maximum, int initial, QWidget* parent = nullptr);
    // Off: the value changes only by the arrows (buttons and keys).
    void setTypingEnabled(bool enabled);
    bool typingEnabled() const;

    // Shows a stored value without a change signal. A stored value outside the bounds is shown
    // as `outsideValue` (its text, in red; the caption beside says so) and kept until the first
    // step of the arrows, which brings the value to `value` (the nearest bound) and reports it
    // as the user's change; empty `outsideValue`: `value` is the stored value.
    void showValue(int value, const QString& outsideValue = {});
    bool showsOutsideValue() const { return !outsideValue_.isEmpty(); }

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    // Typing, width and colour for the value shown.
    void showState();

    QString outsideValue_;
    bool typing_ = true;
};

} // namespace okran
