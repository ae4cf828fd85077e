#pragma once
// The window texts that follow the language, as data: captions of the window and its menus,
// and the hints of tool buttons and of the option boxes and password fields on the pages.
// Texts stand exactly as the installers know them, odd spacing included.

#include <vector>

class QObject;
class QString;

namespace okran {

enum class TextProperty { Caption, Hint };

struct WindowText {
    const char* control; // objectName; "TForm1" is the main window itself
    TextProperty property;
    const char* russian;
    const char* english;
};

const std::vector<WindowText>& windowTexts();

// The caption or hint of `control` in `languageFlag`; empty when the table has none.
QString windowText(const char* control, int languageFlag);

// Sets every text of the table under `window` in `languageFlag` (0 Russian, else English).
// Controls that are not there (a page not built yet) are passed over.
void applyWindowTexts(QObject* window, int languageFlag);

// Sets a control's hint: its tool tip, and the status-bar text while the mouse is over it.
void setHint(QObject* control, const QString& hint);

} // namespace okran
