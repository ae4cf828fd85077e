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

struct Words {
    const char* russian;
    const char* english;
};

QString say(const Words& words, int languageFlag) {
    return QString::fromUtf8(languageFlag == 0 ? words.russian : words.english);
}

// The entries of the order list, by DigitOrder.
const Words kOrders[] = {
    {"как на странице", "as on the page"},
    {"как передаёт ТМ", "as Touch Memory sends it"},
    {"как передаёт RFID", "as RFID sends it"},
};

// The status line, by Status; %1 of %2 and the place for a found key.
const Words kStatusTexts[] = {
    {"", ""},
    {"Найден %1 из %2: %3", "Found %1 of %2: %3"},
    {"Ключа нет на этой странице", "The key is not on this page"},
    {"Ключ в ячейке, которой нет на странице", "The key is in a slot this page does not show"},
    {"Введите 6 шестнадцатеричных цифр, например 0A 1B 2C",
     "Type six hexadecimal digits, for example 0A 1B 2C"},
    {"FF FF FF - пустая ячейка, а не ключ", "FF FF FF is an empty slot, not a key"},
    {"Ключа нет на этой странице; найден с обратным порядком байтов: %1",
     "The key is not on this page; found with its bytes reversed: %1"},
};

const Words kRow = {"строка", "row"};

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

KeyByteOrder readerOrder(FindBar::DigitOrder order) {
    return order == FindBar::DigitOrder::TouchMemoryReader ? KeyByteOrder::TouchMemory
                                                           : KeyByteOrder::Rfid;
}

// The places of `key` that the shown page has a cell or field for.
std::vector<KeyLocation> shownPlaces(TForm1& form, ControllerType type, const KeyCode& key) {
    const std::vector<KeyLocation> all = findKey(form.model(), type, form.ds1995Form, key);
    std::vector<KeyLocation> shown;
    std::copy_if(all.begin(), all.end(), std::back_inserter(shown),
                 [](const KeyLocation& place) { return !place.control.empty(); });
    return shown;
}

// The place as the page names it: "N ap. 12, key 3"; "Guard keys, key 2" for a table whose
// rows are numbered under a blank corner.
QString placeText(const KeyLocation& place, int languageFlag) {
    QStringList parts;
    if (!place.place.in(languageFlag).empty()) parts << qtext(place.place.in(languageFlag));
    if (place.row > 0) {
        const QString column = qtext(place.columnHeader.in(languageFlag));
        const QString rowHeader = qtext(place.rowHeader.in(languageFlag));
        const QString row = place.rowLabel.empty() ? say(kRow, languageFlag) + QLatin1Char(' ') +
                                                         QString::number(place.row)
                                                   : qtext(place.rowLabel);
        if (rowHeader.isEmpty() && !place.rowLabel.empty())
            parts << (column + QLatin1Char(' ') + row).trimmed();
        else
            parts << (rowHeader + QLatin1Char(' ') + row).trimmed() << column;
    }
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

} // namespace

FindBar::FindBar(TForm1& form) : form_(form) {
    setObjectName(QStringLiteral("FindBar"));

    keyLabel_ = new QLabel;
    keyLabel_->setObjectName(QStringLiteral("FindKeyLabel"));
    keyBox = new QLineEdit;
    keyBox->setObjectName(QStringLiteral("FindKeyBox"));
    keyBox->setPlaceholderText(QStringLiteral("AB CD EF"));
    keyBox->setFixedWidth(keyBox->fontMetrics().horizontalAdvance(QStringLiteral("WW WW WW  ")) +
                          12);
    orderBox = new QComboBox;
    orderBox->setObjectName(QStringLiteral("FindOrderBox"));
    // As wide as the longest entry of the language shown, not of the first one shown.
    orderBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (std::size_t i = 0; i < std::size(kOrders); ++i)
        orderBox->addItem(QString());
    nextButton = new QPushButton;
    nextButton->setObjectName(QStringLiteral("FindNextButton"));
    nextButton->setAutoDefault(false);
    statusLabel = new QLabel;
    statusLabel->setObjectName(QStringLiteral("FindStatus"));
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

    connect(keyBox, &QLineEdit::returnPressed, this, &FindBar::findNext);
    connect(keyBox, &QLineEdit::textEdited, this, [this] {
        forgetPlace();
        showStatus(Status::None);
    });
    connect(orderBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FindBar::forgetPlace);
    connect(nextButton, &QPushButton::clicked, this, &FindBar::findNext);
    connect(closeButton, &QToolButton::clicked, this, &FindBar::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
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
    form_.PageControl1->installEventFilter(this);
    connect(form_.PageControl1, &QStackedWidget::currentChanged, this, &FindBar::pageChanged);
    // A key typed on the Russian layout types its Latin hex digit, as in the key tables.
    keyBox->installEventFilter(this);

    hide();
    pageShownChanged(!form_.PageControl1->isHidden());
    setLanguage(0);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == keyBox && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QChar digit = hexDigitOf(key);
        if (!digit.isNull() && key->text().compare(QString(digit), Qt::CaseInsensitive) != 0) {
            keyBox->insert(QString(digit));
            return true;
        }
    }
    if (watched == form_.PageControl1) {
        if (event->type() == QEvent::ShowToParent) pageShownChanged(true);
        if (event->type() == QEvent::HideToParent) pageShownChanged(false);
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::pageShownChanged(bool shown) {
    findAction_->setEnabled(shown);
    pageChanged();
    if (!shown) hide();
}

void FindBar::pageChanged() {
    forgetPlace();
    showStatus(Status::None);
}

void FindBar::open() {
    if (form_.PageControl1->isHidden()) return;
    if (isHidden()) orderBox->setCurrentIndex(static_cast<int>(DigitOrder::Page));
    show();
    keyBox->setFocus(Qt::ShortcutFocusReason);
    keyBox->selectAll();
}

void FindBar::close() {
    if (isHidden()) return;
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    if (!hadFocus) return;
    // Back to where the key was found, else to the page's first control.
    if (lastGrid_ && lastGrid_->isVisible())
        lastGrid_->setFocus(Qt::OtherFocusReason);
    else if (ControllerPage* page = form_.activePage(); page && page->firstFocus())
        page->firstFocus()->setFocus(Qt::OtherFocusReason);
}

void FindBar::forgetPlace() {
    lastKey_.reset();
    lastIndex_ = -1;
}

void FindBar::findNext() {
    const auto order = static_cast<DigitOrder>(orderBox->currentIndex());
    const std::string typed = keyBox->text().toStdString();
    const std::optional<KeyCode> key =
        order == DigitOrder::Page ? parseKeyText(typed) : parseKeyText(typed, readerOrder(order));
    if (!key || key->isEmpty()) {
        forgetPlace();
        showStatus(key ? Status::EmptyKey : Status::BadDigits);
        return;
    }
    const ControllerType type = form_.selectedType();
    if (!isValidType(type) || form_.PageControl1->isHidden()) return;

    const std::vector<KeyLocation> shown = shownPlaces(form_, type, *key);
    if (shown.empty()) {
        forgetPlace();
        // Typed in the other reader's order: say where the digits would have found it.
        const KeyCode reversed = withBytesReversed(*key);
        if (reversed != *key && !shownPlaces(form_, type, reversed).empty()) {
            reversedText_ = qtext(formatKeyText(reversed));
            showStatus(Status::FoundReversed);
            return;
        }
        const bool anywhere = !findKey(form_.model(), type, form_.ds1995Form, *key).empty();
        showStatus(anywhere ? Status::NotOnPage : Status::NotFound);
        return;
    }
    // The same key again goes on to its next place, and round to the first.
    const int count = static_cast<int>(shown.size());
    const int index = lastKey_ == key ? (lastIndex_ + 1) % count : 0;
    lastKey_ = key;
    lastIndex_ = index;
    placeNumber_ = index + 1;
    placeCount_ = count;
    lastPlace_ = shown[static_cast<std::size_t>(index)];
    select(lastPlace_);
    showStatus(Status::Found);
}

void FindBar::select(const KeyLocation& place) {
    ControllerPage* page = form_.activePage();
    if (!page) return;
    QWidget* control = page->findChild<QWidget*>(QString::fromStdString(place.control));
    if (auto* grid = qobject_cast<StringGrid*>(control)) {
        grid->setCurrent(place.column, place.row);
        grid->scrollTo(grid->model()->index(place.row - 1, place.column - 1),
                       QAbstractItemView::PositionAtCenter);
        lastGrid_ = grid;
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
        // The master key's field is marked only: its focus would send the next presented key
        // into it.
        field->selectAll();
    }
}

bool FindBar::takePresentedKey(const std::array<std::uint8_t, 3>& received) {
    if (isHidden()) return false;
    // The reader mode that runs sent it, as for a key placed on the page.
    const KeyByteOrder order = form_.editing().keyByteOrder();
    keyBox->setText(qtext(formatKeyText(receivedKey(order, received))));
    orderBox->setCurrentIndex(static_cast<int>(DigitOrder::Page));
    findNext();
    return true;
}

void FindBar::setLanguage(int languageFlag) {
    language_ = languageFlag;
    for (int i = 0; i < orderBox->count(); ++i)
        orderBox->setItemText(i, say(kOrders[i], languageFlag));
    showStatusText();
}

void FindBar::showStatus(Status status) {
    status_ = status;
    showStatusText();
}

void FindBar::showStatusText() {
    QString text = say(kStatusTexts[static_cast<int>(status_)], language_);
    if (status_ == Status::Found)
        text = text.arg(placeNumber_).arg(placeCount_).arg(placeText(lastPlace_, language_));
    if (status_ == Status::FoundReversed) text = text.arg(reversedText_);
    statusLabel->setText(text);
}

} // namespace okran
