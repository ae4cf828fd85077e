#pragma once
// The find bar under the page area: Ctrl+F (or "Find key…" in the Commands menu) opens it, a
// key typed as six hex digits is looked for in the page that is shown, and its cell is
// selected; the next search of the same key goes on to its next place, round to the first.
// While the bar is open, a key presented on the adapter's reader fills the box and is looked
// for instead of being placed on the page. Searching uses the same lookup as `okran find`, so
// the window and the command line name the same places.

#include "ControllerModel.h"
#include "KeyFinder.h"
#include "tables/KeySearch.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace okran {

class TForm1;

class FindBar : public QWidget {
    Q_OBJECT
public:
    // How the typed digits are read (KeyFinder.h).
    using DigitOrder = FindOrder;

    // What the bar last said under the box.
    using Status = FindStatus;

    // Builds the bar below the form's page area, hidden, and its action in the form's
    // Commands menu. The action is enabled while a page is shown.
    explicit FindBar(TForm1& form);

    QAction* findAction() const { return findAction_; }

    // Shows the bar with the box focused and its text selected; a bar that was closed starts
    // on the page's order.
    void open();
    // Hides the bar; the focus goes back to the page.
    void close();
    bool isOpen() const { return !isHidden(); }

    // Looks for the box's key in the shown page and selects its next place.
    void findNext();

    // A key presented on the reader (r0 r1 r2 as received): when the bar is open, the box takes
    // its text in page order and the key is looked for; false when the bar is closed and the
    // key is the page's to place.
    bool takePresentedKey(const std::array<std::uint8_t, 3>& received);

    // The bar's own texts (the order list and the status line) in `languageFlag`; the captions
    // follow the window's text table.
    void setLanguage(int languageFlag);

    Status status() const { return finder_.status(); }

    QLineEdit* keyBox = nullptr;
    QComboBox* orderBox = nullptr;
    QPushButton* nextButton = nullptr;
    QToolButton* closeButton = nullptr;
    QLabel* statusLabel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pageShownChanged(bool shown);
    // Another page, or none: what the bar said was about the page before.
    void pageChanged();
    void showStatus(Status status);
    void showStatusText();
    // Selects the place's cell or field on the shown page.
    void select(const KeyLocation& place);

    TForm1& form_;
    QAction* findAction_ = nullptr;
    QLabel* keyLabel_ = nullptr;
    int language_ = 0;
    KeyFinder finder_;
    // The grid of the last place found, which takes the focus when the bar closes.
    QPointer<QWidget> lastGrid_;
};

} // namespace okran
