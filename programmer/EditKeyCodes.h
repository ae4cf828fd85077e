#pragma once
// A Qt key event as the key number the editing rules work with (editing/EditKeys.h).

#include <QChar>

class QKeyEvent;

namespace okran {

// The keypad's digits count as keypad keys; letters are their key whatever the Shift state.
// A letter key that types no Latin letter (the Russian layout gives Ф on the A key) counts as
// the Latin letter of its physical key, as the PC keyboard's key numbers do in every layout.
int editKeyOf(const QKeyEvent* event);

// Shift, Control, Alt and the other keys that only change what other keys type: no key of the
// rules, so holding Shift for a capital letter does not end an entry.
bool isModifierKey(const QKeyEvent* event);

// The hexadecimal digit a key stands for by its physical key ('0'-'9', 'A'-'F'), or a null
// QChar, also for a key held with Control, Alt or Meta (a command such as Ctrl+C). This, not
// the layout's character, is what goes into a key or code cell.
QChar hexDigitOf(const QKeyEvent* event);

} // namespace okran
