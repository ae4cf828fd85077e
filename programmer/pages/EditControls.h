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
};

} // namespace okran
