#pragma once
// One tab page of the programmer's main window (TabSheet1 … TabSheet9). A page is built once,
// its controls named by role (their objectNames as the form names them), and is filled from the
// Qt-free page description whenever the model is shown or the language changes. Page rules
// live in model/PageView, never here.

#include "PageView.h"

#include <QWidget>

namespace okran {

class ControllerPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Fills every control from `view` (whose id names this page) in `languageFlag`
    // (0 Russian, anything else English).
    virtual void showView(const PageView& view, int languageFlag) = 0;
    // The control that takes the focus once the page is shown (MaskEdit1 on TabSheet1);
    // nullptr when none.
    virtual QWidget* firstFocus() const { return nullptr; }
};

// The page "TabSheet<number>", number 1 to 9, owned by `parent`.
ControllerPage* createPage(int number, QWidget* parent);

} // namespace okran
