// The file commands of the main window: New, Open, Save, Save As, the text report and the
// filling of the individual codes.
#include "TForm1.h"

namespace okran {

void TForm1::ANewExecute() {}

void TForm1::AOpenExecute() {}

void TForm1::ASaveExecute() {}

void TForm1::ASaveAsExecute() {}

void TForm1::N4Click() {}

void TForm1::N5Click() {}

} // namespace okran
