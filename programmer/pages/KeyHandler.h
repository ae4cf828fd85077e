#pragma once
// The key hook of the page controls: a handler that sees each key press (release false) and
// key release (release true) before the control does; returning true swallows the key.

#include <QKeyEvent>

#include <functional>

namespace okran {

using KeyHandler = std::function<bool(QKeyEvent* event, bool release)>;

// Runs `handler` when there is one; true (and the event accepted) when it swallowed the key.
inline bool swallowedBy(const KeyHandler& handler, QKeyEvent* event, bool release) {
    if (!handler || !handler(event, release)) return false;
    event->accept();
    return true;
}

} // namespace okran
