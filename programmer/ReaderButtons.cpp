// The key reader buttons: ToolButton5 switches the Touch Memory reader mode on and off,
// ToolButton6 the RFID reader mode. Each handler runs after the button's state toggled.
#include "TForm1.h"

#include <QToolButton>

#include <functional>

namespace okran {

namespace {

// While the other reader's button is down a click only toggles this button; the running
// reader mode ends at the next click that finds the other button up. A start that finds no
// adapter (started --offline) or whose port cannot be opened raises the button again: a
// button down always means a reader that runs.
void readerButtonClick(AdapterLink& link, QToolButton* self, QToolButton* other, ReaderKind reader,
                       const std::function<bool()>& adapterFound) {
    if (other->isChecked()) return;
    if (!self->isChecked()) {
        link.StopReaderMode();
        return;
    }
    if (!adapterFound() || !link.StartReaderMode(reader)) self->setChecked(false);
}

} // namespace

void TForm1::ToolButton5Click() {
    readerButtonClick(*link_, ToolButton5, ToolButton6, ReaderKind::TouchMemory,
                      [this] { return adapterFound(); });
}

void TForm1::ToolButton6Click() {
    readerButtonClick(*link_, ToolButton6, ToolButton5, ReaderKind::Rfid,
                      [this] { return adapterFound(); });
}

} // namespace okran
