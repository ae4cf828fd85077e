#pragma once
// The window texts that follow the language, as data: captions of the window and its menus,
// and the hints of tool buttons and of the option boxes and password fields on the pages.
// Texts stand exactly as the installers know them, odd spacing included. The Qt window and the
// browser page both show them from this table.

#include <vector>

namespace okran {

enum class TextProperty { Caption, Hint };

struct WindowText {
    const char* control; // objectName; "TForm1" is the main window itself
    TextProperty property;
    const char* russian;
    const char* english;
};

const std::vector<WindowText>& windowTexts();

// The caption or hint of `control` in `languageFlag` (0 Russian, else English); nullptr when
// the table has none.
const char* windowTextOf(const char* control, TextProperty property, int languageFlag);

} // namespace okran
