#pragma once
// A Qt key event as the key number the editing rules work with (editing/EditKeys.h).

class QKeyEvent;

namespace okran {

// The keypad's digits count as keypad keys; letters are their key whatever the Shift state.
int editKeyOf(const QKeyEvent* event);

} // namespace okran
