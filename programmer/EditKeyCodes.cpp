#include "EditKeyCodes.h"

#include "editing/EditKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <cstring>

namespace okran {

namespace {

struct KeyPair {
    int qt;
    int edit;
};

const KeyPair kKeys[] = {
    {Qt::Key_Backspace, vk::Back}, {Qt::Key_Tab, vk::Tab},       {Qt::Key_Clear, vk::Clear},
    {Qt::Key_Return, vk::Return},  {Qt::Key_Enter, vk::Return},  {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},    {Qt::Key_PageUp, vk::PageUp}, {Qt::Key_PageDown, vk::PageDown},
    {Qt::Key_End, vk::End},        {Qt::Key_Home, vk::Home},     {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},          {Qt::Key_Right, vk::Right},   {Qt::Key_Down, vk::Down},
    {Qt::Key_Delete, vk::Delete},
};

const int kModifierKeys[] = {
    Qt::Key_Shift,   Qt::Key_Control,    Qt::Key_Alt,        Qt::Key_AltGr,   Qt::Key_Meta,
    Qt::Key_Super_L, Qt::Key_Super_R,    Qt::Key_Hyper_L,    Qt::Key_Hyper_R, Qt::Key_CapsLock,
    Qt::Key_NumLock, Qt::Key_ScrollLock, Qt::Key_Mode_switch};

// The three letter rows of the keyboard: the Latin letters of their keys, the letters the
// Russian (ЙЦУКЕН) layout types on the same keys, and the X keycode (evdev code + 8) of the
// row's first key.
struct LetterRow {
    const char* latin;
    const char16_t* russian;
    quint32 firstKeycode;
};

const LetterRow kLetterRows[] = {
    {"QWERTYUIOP", u"ЙЦУКЕНГШЩЗ", 24},
    {"ASDFGHJKL", u"ФЫВАПРОЛД", 38},
    {"ZXCVBNM", u"ЯЧСМИТЬ", 52},
};

// X11 and Wayland report the keyboard's keycode as the native scan code, whatever the layout,
// and the X keysym as the native key; a Cyrillic keysym (0x6a0 to 0x6ff) says so too.
bool scanCodesAreKeycodes(const QKeyEvent* event) {
    const quint32 keysym = event->nativeVirtualKey();
    if (keysym >= 0x6a0 && keysym <= 0x6ff) return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

int letterOfKeycode(quint32 keycode) {
    for (const LetterRow& row : kLetterRows) {
        const quint32 count = static_cast<quint32>(std::strlen(row.latin));
        if (keycode >= row.firstKeycode && keycode < row.firstKeycode + count)
            return row.latin[keycode - row.firstKeycode];
    }
    return 0;
}

int letterOfRussianKey(char16_t letter) {
    for (const LetterRow& row : kLetterRows)
        for (int i = 0; row.russian[i]; ++i)
            if (row.russian[i] == letter) return row.latin[i];
    return 0;
}

// The Latin letter of a letter key that typed another alphabet's letter: by the keycode where
// the platform gives it, else by the letter's place on the Russian layout.
int physicalLetterOf(const QKeyEvent* event) {
    const int key = event->key();
    if (key < 0x0400 || key > 0x04FF) return 0; // no Cyrillic letter
    if (event->nativeScanCode() != 0 && scanCodesAreKeycodes(event))
        if (const int letter = letterOfKeycode(event->nativeScanCode())) return letter;
    return letterOfRussianKey(QChar(static_cast<char16_t>(key)).toUpper().unicode());
}

} // namespace

int editKeyOf(const QKeyEvent* event) {
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const int digit = key - Qt::Key_0;
        return event->modifiers().testFlag(Qt::KeypadModifier) ? vk::Numpad0 + digit
                                                               : vk::Digit0 + digit;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return vk::LetterA + (key - Qt::Key_A);
    if (const int letter = physicalLetterOf(event)) return letter;
    for (const KeyPair& pair : kKeys)
        if (pair.qt == key) return pair.edit;
    return vk::Other;
}

bool isModifierKey(const QKeyEvent* event) {
    for (int key : kModifierKeys)
        if (event->key() == key) return true;
    return false;
}

QChar hexDigitOf(const QKeyEvent* event) {
    if (event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const int key = editKeyOf(event);
    if (key >= vk::Numpad0 && key <= vk::Numpad9) return QLatin1Char('0' + (key - vk::Numpad0));
    if (vk::isHex(key)) return QLatin1Char(static_cast<char>(key));
    return {};
}

} // namespace okran
