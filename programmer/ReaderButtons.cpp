// The key reader buttons: ToolButton5 switches the Touch Memory reader mode on and off,
// ToolButton6 the RFID reader mode. Each handler runs after the button's state toggled.
#include "TForm1.h"

namespace okran {

void TForm1::ToolButton5Click() {}

void TForm1::ToolButton6Click() {}

} // namespace okran
