#pragma once
// The window texts of WindowTextTable.h shown in the Qt controls: captions set by control name,
// hints as tool tips and status tips.

#include "WindowTextTable.h"

class QObject;
class QString;

namespace okran {

// The caption or hint of `control` in `languageFlag`; empty when the table has none.
QString windowText(const char* control, int languageFlag);

// Sets every text of the table under `window` in `languageFlag` (0 Russian, else English).
// Controls that are not there (a page not built yet) are passed over.
void applyWindowTexts(QObject* window, int languageFlag);

// Sets a control's hint: its tool tip, and the status-bar text while the mouse is over it.
void setHint(QObject* control, const QString& hint);

} // namespace okran
