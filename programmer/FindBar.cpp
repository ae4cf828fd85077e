/*
 * Provides the find bar that sits under the form's page area and is opened by a Ctrl+F action. The
 * typed key and the chosen digit order go to KeyFinder::findNext together with the form's model
 * and selected type. A place that is found is selected on the active page, and the finder's status
 * text is then shown. The finder remembers its last place, so repeated searches move on from it.
 * Editing the key, changing the order, switching pages or hiding the page stack each call
 * forgetPlace. An event filter on the key box and the page stack turns key presses into hex digits
 * and follows whether the page is shown.
 */
#include "FindBar.h"

#include "ControllerPage.h"
#include "DigitCoding.h"
#include "EditKeyCodes.h"
#include "PageEditing.h"
#include "StringGrid.h"
#include "TForm1.h"
#include "WindowTexts.h"
#include "tables/KeyText.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace okran {

namespace {

// QString::fromStdString reads the bytes as UTF-8, so texts from the finder and the key-text
// helpers keep their non-Latin letters.
QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

FindBar::FindBar(TForm1& form) : form_(form) {
    setObjectName(QStringLiteral("FindBar"));

    keyLabel_ = new QLabel;
    keyLabel_->setObjectName(QStringLiteral("FindKeyLabel"));
    keyBox = new QLineEdit;
    keyBox->setObjectName(QStringLiteral("FindKeyBox"));
    keyBox->setPlaceholderText(QStringLiteral("AB CD EF"));
    // Sized from the placeholder's pattern in a wide letter, so a full six-digit key fits without
    // scrolling.
    keyBox->setFixedWidth(keyBox->fontMetrics().horizontalAdvance(QStringLiteral("WW WW WW  ")) +
                          12);
    orderBox = new QComboBox;
    orderBox->setObjectName(QStringLiteral("FindOrderBox"));
    // As wide as the longest entry of the language shown, not of the first one shown.
    orderBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The items start empty and setLanguage fills them. Item i is read back as DigitOrder i in
    // findNext, so the count and the order must match the enum.
    for (int i = 0; i < kFindOrderCount; ++i)
        orderBox->addItem(QString());
    nextButton = new QPushButton;
    nextButton->setObjectName(QStringLiteral("FindNextButton"));
    nextButton->setAutoDefault(false);
    statusLabel = new QLabel;
    statusLabel->setObjectName(QStringLiteral("FindStatus"));
    // An Ignored horizontal policy keeps a long status text from widening the bar; the label is
    // clipped instead.
    statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    closeButton = new QToolButton;
    closeButton->setObjectName(QStringLiteral("FindCloseButton"));
    closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    closeButton->setAutoRaise(true);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(6);
    row->addWidget(keyLabel_);
    row->addWidget(keyBox);
    row->addWidget(orderBox);
    row->addWidget(nextButton);
    row->addWidget(statusLabel, 1);
    row->addWidget(closeButton);

    // Enter in the box and the button both run the same search.
    connect(keyBox, &QLineEdit::returnPressed, this, &FindBar::findNext);
    // An edited key is a new search, so the old place and the status are dropped. setText does not
    // emit textEdited, so filling the box from code leaves them alone.
    connect(keyBox, &QLineEdit::textEdited, this, [this] {
        finder_.forgetPlace();
        showStatus(Status::None);
    });
    // A new order reads the digits differently, so the place is dropped but the status is kept.
    connect(orderBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { finder_.forgetPlace(); });
    connect(nextButton, &QPushButton::clicked, this, &FindBar::findNext);
    connect(closeButton, &QToolButton::clicked, this, &FindBar::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut fires only while the focus is inside the bar, so Escape elsewhere in the window
    // is not taken.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FindBar::close);

    // Ctrl+F in the Commands menu, and on the window itself so it works with the menu closed.
    findAction_ = new QAction(this);
    findAction_->setObjectName(QStringLiteral("AFindKey"));
    findAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    findAction_->setShortcutContext(Qt::WindowShortcut);
    connect(findAction_, &QAction::triggered, this, &FindBar::open);
    form_.MCmd->addSeparator();
    form_.MCmd->addAction(findAction_);
    form_.addAction(findAction_);

    // Below the page area, in the form's column.
    if (auto* column = qobject_cast<QBoxLayout*>(form_.PageControl1->parentWidget()->layout()))
        column->insertWidget(column->indexOf(form_.PageControl1) + 1, this);
    // The filter watches the page stack's show and hide events, which pageShownChanged turns into
    // the action's enabled state.
    form_.PageControl1->installEventFilter(this);
    connect(form_.PageControl1, &QStackedWidget::currentChanged, this, &FindBar::pageChanged);
    // A key typed on the Russian layout types its Latin hex digit, as in the key tables.
    keyBox->installEventFilter(this);

    hide();
    // Syncs the action with whether the page stack starts hidden. setLanguage(0) then fills the
    // order list and the status line.
    pageShownChanged(!form_.PageControl1->isHidden());
    setLanguage(0);
}

// Returns true only after it has inserted a substituted digit. For example, a key whose text is
// already that digit, in either case, passes through untouched. Every other event goes to the base
// filter.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == keyBox && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QChar digit = hexDigitOf(key);
        if (!digit.isNull() && key->text().compare(QString(digit), Qt::CaseInsensitive) != 0) {
            keyBox->insert(QString(digit));
            return true;
        }
    }
    // These events are only observed, never consumed.
    if (watched == form_.PageControl1) {
        if (event->type() == QEvent::ShowToParent) pageShownChanged(true);
        if (event->type() == QEvent::HideToParent) pageShownChanged(false);
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::pageShownChanged(bool shown) {
    findAction_->setEnabled(shown);
    pageChanged();
    // A hidden page leaves nothing to search, so the bar closes with it.
    if (!shown) hide();
}

void FindBar::pageChanged() {
    finder_.forgetPlace();
    showStatus(Status::None);
}

void FindBar::open() {
    // The bar never opens over a hidden page stack.
    if (form_.PageControl1->isHidden()) return;
    // Only a bar that was closed is reset to page order. Pressing Ctrl+F again while it is open
    // keeps the user's choice.
    if (isHidden()) orderBox->setCurrentIndex(static_cast<int>(DigitOrder::Page));
    show();
    keyBox->setFocus(Qt::ShortcutFocusReason);
    keyBox->selectAll();
}

void FindBar::close() {
    if (isHidden()) return;
    // Read before hide(), because hiding moves the focus. Focus is handed back only when it was
    // inside the bar.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    if (!hadFocus) return;
    // Back to where the key was found, else to the page's first control.
    if (lastGrid_ && lastGrid_->isVisible())
        lastGrid_->setFocus(Qt::OtherFocusReason);
    else if (ControllerPage* page = form_.activePage(); page && page->firstFocus())
        page->firstFocus()->setFocus(Qt::OtherFocusReason);
}

void FindBar::findNext() {
    // When no page is shown, the search runs with kNoType.
    const ControllerType type =
        form_.PageControl1->isHidden() ? kNoType : form_.selectedType();
    const bool found =
        finder_.findNext(form_.model(), type, form_.ds1995Form, keyBox->text().toStdString(),
                         static_cast<DigitOrder>(orderBox->currentIndex()));
    if (found) select(finder_.place());
    // The status is refreshed whether or not a place was found, since the finder sets it in both
    // cases.
    showStatusText();
}

void FindBar::select(const KeyLocation& place) {
    ControllerPage* page = form_.activePage();
    if (!page) return;
    // The place names its control by object name. A name with no such child gives null, and then
    // nothing is selected.
    QWidget* control = page->findChild<QWidget*>(QString::fromStdString(place.control));
    if (auto* grid = qobject_cast<StringGrid*>(control)) {
        grid->setCurrent(place.column, place.row);
        // The model index is one less than the place in each axis. For example, place row 1,
        // column 1 scrolls to model index (0, 0).
        grid->scrollTo(grid->model()->index(place.row - 1, place.column - 1),
                       QAbstractItemView::PositionAtCenter);
        // Only grids update lastGrid_; selecting a field leaves the earlier grid as the focus
        // target.
        lastGrid_ = grid;
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
        // The master key's field is marked only: its focus would send the next presented key
        // into it.
        field->selectAll();
    }
}

bool FindBar::takePresentedKey(const std::array<std::uint8_t, 3>& received) {
    // When this returns false, the caller places the key on the page.
    if (isHidden()) return false;
    // The reader mode that runs sent it, as for a key placed on the page.
    const KeyByteOrder order = form_.editing().keyByteOrder();
    keyBox->setText(qtext(formatKeyText(receivedKey(order, received))));
    // The text is already in page order, so the order is forced to Page. A change of index also
    // forgets the place through the combo's signal.
    orderBox->setCurrentIndex(static_cast<int>(DigitOrder::Page));
    findNext();
    return true;
}

void FindBar::setLanguage(int languageFlag) {
    language_ = languageFlag;
    // Item i gets the text of DigitOrder i in the new language, and the status line is redrawn in
    // it too.
    for (int i = 0; i < orderBox->count(); ++i)
        orderBox->setItemText(
            i, QString::fromUtf8(KeyFinder::orderText(static_cast<DigitOrder>(i), languageFlag)));
    showStatusText();
}

void FindBar::showStatus(Status status) {
    // The status is kept in the finder, so status() and statusText read the same value.
    finder_.setStatus(status);
    showStatusText();
}

void FindBar::showStatusText() {
    statusLabel->setText(qtext(finder_.statusText(language_)));
}

} // namespace okran
