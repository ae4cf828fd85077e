/*
 * Connects the key grids and master-key fields of the pages to the entry rules in entry_ and to
 * the key placement, and acts as the host those rules call back into. The constructor looks up
 * each grid of kTables and each master-key field by object name, installs key handlers, installs
 * this object as their event filter, and routes the link's key packets to PlaceKey. Focus events
 * update entry_ and targets_, and showReceiver then marks the control that takes the next key. The
 * host overrides read and write cells through grids_, and they do nothing for a table whose grid
 * was not found.
 */
#include "PageEditing.h"

#include "ControllerPage.h"
#include "DigitCoding.h"
#include "EditControls.h"
#include "EditKeyCodes.h"
#include "KeyStatus.h"
#include "PageView.h"
#include "StringGrid.h"
#include "TForm1.h"
#include "WindowMessages.h"
#include "editing/EditKeys.h"

#include <QFocusEvent>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace okran {

namespace {

// The tables looked up by name in the constructor. A table whose grid the page lacks never enters
// grids_, so every host call for it takes the null-grid branch.
const KeyTable kTables[] = {
    KeyTable::SGrid1,  KeyTable::SGrid2,  KeyTable::SGrid3,      KeyTable::SGrid4,
    KeyTable::SGrid5,  KeyTable::SGrid6,  KeyTable::SGrid9,      KeyTable::SGrid10,
    KeyTable::SGrid11, KeyTable::SGrid12, KeyTable::StringGrid1, KeyTable::StringGrid2,
};

// Focus that comes and goes with the window's activation (a message box, another program)
// is no user's move between controls.
bool movesBetweenControls(const QEvent* event) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    // Every other reason counts as a move, including Qt::OtherFocusReason, which the program's own
    // setFocus calls use.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// A master, guard or system key is replaced by the next key only when the user chose its field
// (a click, Tab or a shortcut), never because the program moved the focus there.
bool chosenByUser(const QEvent* event) {
    // pageShown and focusTable set focus with Qt::OtherFocusReason, which falls to the default
    // branch and gives false.
    switch (static_cast<const QFocusEvent*>(event)->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// entry_ takes *this as its TableEntryHost, so the rules reach the grids, the sounds and the
// placement only through the overrides below.
PageEditing::PageEditing(TForm1& form) : form_(form), entry_(form.model(), *this) {
    for (KeyTable table : kTables)
        if (auto* found = form_.PageControl1->findChild<StringGrid*>(shapeOf(table).name))
            bindTable(table, found);

    for (const MasterKeyField& field : masterKeyFields()) {
        auto* edit = form_.PageControl1->findChild<LineEdit*>(QLatin1String(field.name));
        if (!edit) continue;
        // Only the placement and Delete change the master key; the field takes no typing.
        edit->setReadOnly(true);
        // Handles only a press that masterKeyFieldKey accepts. The field then shows the model's
        // master key again and the window is marked modified. Releases and refused keys return
        // false and are left unhandled.
        edit->setKeyHandler([this, edit](QKeyEvent* event, bool release) {
            if (release || !masterKeyFieldKey(form_.model(), editKeyOf(event))) return false;
            edit->setText(qtext(formatKeyText(form_.model().masterKey)));
            form_.markModified();
            return true;
        });
        edit->installEventFilter(this);
        // Maps the field to its capture control, for eventFilter and showReceiver.
        masterKeyFieldOf_.insert(edit, field.control);
    }

    // Each key packet from the link is placed with its three bytes. The destructor clears this
    // handler, so the link keeps nothing that captures a destroyed this.
    form_.link().SetKeyHandler([this](const KeyPacket& packet) { PlaceKey(packet.bytes); });
}

PageEditing::~PageEditing() {
    form_.link().SetKeyHandler({});
}

void PageEditing::bindTable(KeyTable table, StringGrid* grid) {
    grids_[table] = grid;
    // tableOf_ is the reverse of grids_, so eventFilter can find the table of a watched object.
    tableOf_.insert(grid, table);
    grid->setKeyHandler([this, table, grid](QKeyEvent* event, bool release) {
        // Shift, Ctrl or Alt alone (on the way to Ctrl+F or a capital) is no key for the table.
        if (isModifierKey(event)) return false;
        const KeyPhase phase = release ? KeyPhase::Release : KeyPhase::Press;
        const int passed = entry_.keyEvent(table, editKeyOf(event), phase);
        // vk::None means the rules consumed the key, so the grid must not act on it as well.
        if (passed == vk::None) return true;
        // A digit goes into the cell as the hex digit of its physical key, not as the letter
        // the keyboard layout gives it (Ф on the A key of the Russian layout).
        const QChar digit = release ? QChar() : hexDigitOf(event);
        // A release has a null digit, so only a press can type. A key the rules pass on that is no
        // hex digit returns false and is left unhandled.
        if (vk::isHex(passed) && !digit.isNull()) {
            grid->typeIntoCurrentCell(digit);
            return true;
        }
        return false;
    });
    connect(grid, &StringGrid::cellSelected, this, [this, table](int c, int r) {
        // Keeps the rules in step with the grid's current cell.
        entry_.cellChanged(table, {c, r});
    });
    grid->installEventFilter(this);
}

bool PageEditing::eventFilter(QObject* watched, QEvent* event) {
    const bool in = event->type() == QEvent::FocusIn;
    // The type check runs before movesBetweenControls, whose cast is valid only for focus events.
    // The filter always returns false, so the controls still receive their focus events.
    if ((!in && event->type() != QEvent::FocusOut) || !movesBetweenControls(event)) return false;

    if (const auto table = tableOf_.constFind(watched); table != tableOf_.cend()) {
        if (!in) {
            // Leaving a table ends its entry and returns without showReceiver.
            entry_.focusLeft(*table);
            return false;
        }
        entry_.focusEntered(*table);
        // targets_ learns the table and whether the user chose it, which decides if its key may be
        // replaced.
        targets_.tableEntered(*table, chosenByUser(event));
    } else if (const auto field = masterKeyFieldOf_.constFind(watched);
               in && field != masterKeyFieldOf_.cend() && chosenByUser(event)) {
        // A master-key field counts only when the user moved there; program focus changes leave
        // the targets as they were.
        targets_.focusEntered(*field);
    }
    showReceiver();
    return false;
}

void PageEditing::pageShown() {
    const ControllerType type = form_.selectedType();
    // The next key goes back to the type's key table before any grid moves.
    targets_.startAtKeyTable(type);
    const QWidget* page = form_.activePage();
    for (const auto& [table, g] : grids_)
        if (page && page->isAncestorOf(g)) g->startAtTop();
    if (const auto table = placementTable(type, form_.ds1995Form)) {
        if (StringGrid* g = grid(*table)) {
            const CellPos first = *cellOfSlot(*table, 0);
            g->setCurrent(first.column, first.row);
            // OtherFocusReason makes eventFilter report this entry as not chosen by the user.
            g->setFocus(Qt::OtherFocusReason);
        }
    }
    showReceiver();
}

void PageEditing::showReceiver() {
    const ControllerType type = form_.selectedType();
    // While the pages are hidden, no grid or field is marked as receiving.
    const bool shown = !form_.PageControl1->isHidden();
    const KeyReceiver receiver = keyReceiver(type, form_.ds1995Form, targets_);
    for (const auto& [table, g] : grids_)
        g->setReceiving(shown && receiver.table == table);
    for (auto it = masterKeyFieldOf_.cbegin(); it != masterKeyFieldOf_.cend(); ++it) {
        const bool ofType = std::any_of(
            masterKeyFields().begin(), masterKeyFields().end(),
            [&](const MasterKeyField& f) { return f.control == it.value() && f.type == type; });
        // Every key of masterKeyFieldOf_ came from findChild<LineEdit*>, so the cast holds.
        static_cast<LineEdit*>(it.key())->setReceiving(shown && receiver.masterKey && ofType);
    }
}

void PageEditing::PlaceKey(const std::array<std::uint8_t, 3>& received) {
    const ControllerType type = form_.selectedType();
    // An invalid type drops the key without any status.
    if (!isValidType(type)) return;
    PlacementRequest request;
    request.type = type;
    request.ds1995Form = form_.ds1995Form;
    request.order = keyByteOrder();
    request.received = received;
    request.targets = targets_;
    // The key text is built before the hidden-page check, so the notice can name the key.
    const std::string keyText = formatKeyText(receivedKey(request.order, received));
    // With no page shown no table can take the key, and none would show it.
    if (form_.PageControl1->isHidden()) {
        const Notice notice = windowNotice(WindowMessage::NoPageForKey, keyText);
        form_.showStatus([&](int languageFlag) {
            return qtext(notice.text(static_cast<Language>(languageFlag)));
        });
        return;
    }
    const PlacementResult result = placeKeyOnPage(form_.model(), request, *this);
    // placementStatus reads cells through this callback after the placement has written them.
    const ShownCell shown = [this](KeyTable table, CellPos cell) { return cellText(table, cell); };
    form_.showStatus([&](int languageFlag) {
        return qtext(placementStatus(result, type, form_.ds1995Form, keyText, shown,
                                     static_cast<Language>(languageFlag)));
    });
}

KeyByteOrder PageEditing::keyByteOrder() const {
    // A running reader mode decides the order. None and Transfer fall through to the reader
    // buttons.
    switch (form_.link().CurrentOperation()) {
    case AdapterOperation::TmReader:
        return KeyByteOrder::TouchMemory;
    case AdapterOperation::RfidReader:
        return KeyByteOrder::Rfid;
    case AdapterOperation::None:
    case AdapterOperation::Transfer:
        break;
    }
    return form_.ToolButton5->isChecked() ? KeyByteOrder::TouchMemory : KeyByteOrder::Rfid;
}

StringGrid* PageEditing::grid(KeyTable table) const {
    const auto it = grids_.find(table);
    return it == grids_.end() ? nullptr : it->second;
}

// A grid that never had a current cell stands on its first cell, as a new grid does.
CellPos PageEditing::currentCell(KeyTable table) const {
    const StringGrid* g = grid(table);
    // Any column or row of zero or below gives the first cell. For example, column 0 and row 3
    // gives {1, 1}, not {1, 3}.
    if (!g || g->col() <= 0 || g->row() <= 0) return {1, 1};
    return {g->col(), g->row()};
}

void PageEditing::setCurrentCell(KeyTable table, CellPos cell) {
    if (StringGrid* g = grid(table)) g->setCurrent(cell.column, cell.row);
}

std::string PageEditing::cellText(KeyTable table, CellPos cell) const {
    const StringGrid* g = grid(table);
    return g ? g->cell(cell.column, cell.row).toStdString() : std::string();
}

void PageEditing::setCellText(KeyTable table, CellPos cell, const std::string& text) {
    if (StringGrid* g = grid(table)) g->setCell(cell.column, cell.row, qtext(text));
}

void PageEditing::focusTable(KeyTable table) {
    if (StringGrid* g = grid(table)) g->setFocus(Qt::OtherFocusReason);
}

void PageEditing::showMasterKey(const std::string& text) {
    const ControllerType type = form_.selectedType();
    for (const MasterKeyField& field : masterKeyFields()) {
        // The master key is written into every field of the selected type that is found on the
        // page.
        if (field.type != type) continue;
        if (auto* edit = form_.PageControl1->findChild<QLineEdit*>(QLatin1String(field.name)))
            edit->setText(qtext(text));
    }
}

void PageEditing::markModified() {
    form_.markModified();
}

bool PageEditing::abandonEntries() {
    bool abandoned = false;
    // Calls focusLeft for each table with an active entry, as leaving the table would, and reports
    // whether there was any.
    for (const auto& [table, grid] : grids_) {
        if (!entry_.entryActive(table)) continue;
        entry_.focusLeft(table);
        abandoned = true;
    }
    return abandoned;
}

void PageEditing::giveSignal(PlacementSignal signal) {
    // With sound switched off in the form, signals are dropped without even a beep.
    if (form_.SoundEnabled) sounds_.play(signal);
}

bool PageEditing::readerChosen() const {
    return form_.ToolButton5->isChecked() || form_.ToolButton6->isChecked();
}

void PageEditing::showReaderMessage() {
    form_.showNotice(windowNotice(WindowMessage::KeyTypeNotSelected));
}

void PageEditing::placeKey(const std::array<std::uint8_t, 3>& received) {
    // Sends keys placed by the rules down the same path as the link's packets.
    PlaceKey(received);
}

// The page of the selected type filled from the model again; the grids keep their current
// cells.
void PageEditing::showModel() {
    ControllerPage* page = form_.activePage();
    if (!page) return;
    // When describePage gives no view, the page keeps what it showed.
    if (const auto view = describePage(form_.model(), form_.selectedType(), form_.ds1995Form))
        page->showView(*view, form_.LanguageFlag);
}

} // namespace okran
