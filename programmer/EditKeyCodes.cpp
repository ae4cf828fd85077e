#include "EditKeyCodes.h"

#include "editing/EditKeys.h"

#include <QKeyEvent>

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

} // namespace

int editKeyOf(const QKeyEvent* event) {
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const int digit = key - Qt::Key_0;
        return event->modifiers().testFlag(Qt::KeypadModifier) ? vk::Numpad0 + digit
                                                               : vk::Digit0 + digit;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return vk::LetterA + (key - Qt::Key_A);
    for (const KeyPair& pair : kKeys)
        if (pair.qt == key) return pair.edit;
    return vk::Other;
}

} // namespace okran
