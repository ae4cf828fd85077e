#pragma once
// The find bar under the page area: Ctrl+F (or "Find key…" in the Commands menu) opens it, a
// key typed as six hex digits is looked for in the page that is shown, and its cell is
// selected; the next search of the same key goes on to its next place, round to the first.
// While the bar is open, a key presented on the adapter's reader fills the box and is looked
// for instead of being placed on the page. Searching uses the same lookup as `okran find`, so
// the window and the command line name the same places.

#include "ControllerModel.h"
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
    // How the typed digits are read, as `okran find` reads them: as the page shows a key, or
    // as a reader sends its bytes (Touch Memory least significant byte first, RFID most
    // significant byte first, as the page shows it).
    enum class DigitOrder { Page, TouchMemoryReader, RfidReader };

    // What the bar last said under the box.
    enum class Status { None, Found, NotFound, NotOnPage, BadDigits, EmptyKey, FoundReversed };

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

    Status status() const { return status_; }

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
    void forgetPlace();
    void showStatus(Status status);
    void showStatusText();
    // Selects the place's cell or field on the shown page.
    void select(const KeyLocation& place);

    TForm1& form_;
    QAction* findAction_ = nullptr;
    QLabel* keyLabel_ = nullptr;
    int language_ = 0;
    Status status_ = Status::None;
    // The last key found and which of its places is selected, so the next search moves on.
    std::optional<KeyCode> lastKey_;
    int lastIndex_ = -1;
    // The place the status line names: its number among the key's places on the page.
    int placeNumber_ = 0;
    int placeCount_ = 0;
    KeyLocation lastPlace_;
    // The key the bar found with its bytes reversed, as the page shows it.
    QString reversedText_;
    // The grid of the last place found, which takes the focus when the bar closes.
    QPointer<QWidget> lastGrid_;
};

} // namespace okran
