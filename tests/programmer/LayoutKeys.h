#pragma once
// Keys typed as X11 (xcb) delivers them with the Latin (US) or the Russian (ЙЦУКЕН) layout:
// the same physical keys, different key(), text() and keysym. With the Russian layout the A
// key gives key() = U+0424 (Ф), text "ф" ("Ф" with Shift), the keycode 38 and the keysym
// Cyrillic_ef; the digit keys give their digits in both layouts.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace okran::test {

enum class Layout { Latin, Russian };

struct PhysicalKey {
    int latinKey;     // Qt::Key_A
    char16_t russian; // the upper-case letter the Russian layout gives, 0 where the same
    quint32 keycode;  // evdev code + 8
    quint32 latinSym; // X keysym, lower case
    quint32 russianSym;
};

// The hex letter keys A to F.
inline const PhysicalKey* hexLetterKey(char letter) {
    static const PhysicalKey keys[] = {
        {Qt::Key_A, u'Ф', 38, 0x61, 0x6c6}, {Qt::Key_B, u'И', 56, 0x62, 0x6c9},
        {Qt::Key_C, u'С', 54, 0x63, 0x6d3}, {Qt::Key_D, u'В', 40, 0x64, 0x6d7},
        {Qt::Key_E, u'У', 26, 0x65, 0x6d5}, {Qt::Key_F, u'А', 41, 0x66, 0x6c1},
    };
    const int i = QChar::fromLatin1(letter).toUpper().toLatin1() - 'A';
    return i >= 0 && i < 6 ? &keys[i] : nullptr;
}

inline void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, quint32 keycode,
                    quint32 keysym, Layout layout, const QString& text) {
    // The X state: Shift is bit 0, the Russian layout is group 2 (bit 13).
    quint32 state = layout == Layout::Russian ? 0x2000 : 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) state |= 1;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, keycode, keysym, state, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, keycode, keysym, state, text);
    QApplication::sendEvent(target, &release);
}

// Types `script` into `target`: '0'-'9' the digit keys of the main row, 'a'-'f' the hex letter
// keys, 'A'-'F' those keys with Shift held (Shift pressed before and released after, as the
// keyboard sends it), '1'-'9' after '#' the keypad's digits, '\n' Return, 'q' the Q key (a
// letter that is no hex digit: Й on the Russian layout).
inline void typeOn(Layout layout, QWidget* target, const QString& script) {
    const bool russian = layout == Layout::Russian;
    for (int i = 0; i < script.size(); ++i) {
        const char c = script.at(i).toLatin1();
        if (c >= '0' && c <= '9') {
            const quint32 keycode = c == '0' ? 19 : 9 + static_cast<quint32>(c - '0');
            sendKey(target, Qt::Key_0 + (c - '0'), {}, keycode, static_cast<quint32>(c), layout,
                    QString(QLatin1Char(c)));
        } else if (c == '#') {
            const int digit = script.at(++i).toLatin1() - '0';
            static const quint32 keypad[] = {90, 87, 88, 89, 83, 84, 85, 79, 80, 81};
            sendKey(target, Qt::Key_0 + digit, Qt::KeypadModifier, keypad[digit],
                    0xffb0 + static_cast<quint32>(digit), layout,
                    QString(QLatin1Char('0' + digit)));
        } else if (c == '\n') {
            sendKey(target, Qt::Key_Return, {}, 36, 0xff0d, layout, QStringLiteral("\r"));
        } else if (c == 'q') {
            sendKey(target, russian ? int(u'Й') : int(Qt::Key_Q), {}, 24, russian ? 0x6ca : 0x71,
                    layout, russian ? QStringLiteral("й") : QStringLiteral("q"));
        } else if (const PhysicalKey* key = hexLetterKey(c)) {
            const bool shift = c >= 'A' && c <= 'F';
            const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
            if (shift) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, {}, 50, 0xffe1,
                                russian ? 0x2000u : 0u);
                QApplication::sendEvent(target, &press);
            }
            QString text = russian ? QString(QChar(key->russian)).toLower()
                                   : QString(QLatin1Char(static_cast<char>(key->latinSym)));
            if (shift) text = text.toUpper();
            // Capitals: Latin keysyms 0x20 below the small letters, Cyrillic ones 0x20 above.
            quint32 sym = russian ? key->russianSym : key->latinSym;
            if (shift) sym = russian ? sym + 0x20 : sym - 0x20;
            sendKey(target, russian ? int(key->russian) : key->latinKey, modifiers, key->keycode,
                    sym, layout, text);
            if (shift) {
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, 50, 0xffe1,
                                  russian ? 0x2001u : 1u);
                QApplication::sendEvent(target, &release);
            }
        } else {
            qFatal("typeOn: no key for '%c'", c);
        }
    }
}

} // namespace okran::test
