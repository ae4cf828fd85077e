#pragma once
// The controls of the shown page as the editing rules see them: the key tables (their cells
// are the entry buffers of editing/TableEntry, their current cells), the master-key fields,
// the digit fields, the option boxes and the spin edits. The page's JavaScript reports the
// user's keys, clicks and focus moves here; what they change goes into PageUpdates.

#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "Message.h"
#include "PageUpdates.h"
#include "PageView.h"
#include "editing/DigitFields.h"
#include "editing/KeyPlacement.h"
#include "editing/TableEntry.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace okran::web {

// What the tables need from the document that owns them.
class PageGridsOwner {
public:
    virtual ~PageGridsOwner() = default;
    virtual ControllerType shownType() const = 0; // kNoType while no page shows
    virtual bool shownDs1995Form() const = 0;
    virtual bool readerChosen() const = 0;
    virtual int languageFlag() const = 0;
    virtual void markModified() = 0;
    virtual void placeKey(const std::array<std::uint8_t, 3>& received) = 0;
    virtual void showNotice(const Notice& notice) = 0;
    virtual void showStatus(const std::string& russian, const std::string& english) = 0;
};

// How a digit field answers a key press.
enum class DigitKeyAnswer {
    PassOn = 0,    // the field edits itself (a digit into its position, Backspace ...)
    Swallowed = 1, // the field shows the stored value again (in the updates)
    Confirmed = 2, // the value is stored; the focus moves on (in the updates)
};

class PageGrids : private TableEntryHost {
public:
    PageGrids(ControllerModel& model, PageUpdates& updates, PageGridsOwner& owner);

    // Takes the tables' cells from a view of the page. `fresh`: a new model is shown, so every
    // table starts at its first cell, the key table takes the focus and the next key goes to it;
    // otherwise the current cells stay.
    void fill(const PageView& view, bool fresh);
    // No page shows: the tables are gone.
    void clear();

    std::string cellText(const std::string& table, CellPos cell) const;
    CellPos current(const std::string& table) const;
    // The control that receives the next key: a table or a master-key field; "" for none.
    std::string receiver() const;

    // ---- The user's moves ----------------------------------------------------------------------
    // The focus came into (entered) or left a table; `byUser`: a click or Tab, not the program.
    void tableFocus(const std::string& table, bool entered, bool byUser);
    // A key pressed or released in a table; true when the table used it (the browser's own
    // handling is to be stopped). `command`: held with Control, Alt or Meta.
    bool tableKey(const std::string& table, int key, bool release, bool command);
    // A click on a cell (row 0 and column 0 are the headers and cannot be current).
    void cellClicked(const std::string& table, CellPos cell);
    // A master-key field (Edit2, Edit3, Edit4) got the focus from the user, or a key.
    void masterKeyFocus(const std::string& control);
    bool masterKeyKey(int key);
    // A key in a digit field; `text` the field's text (blank positions as 'F') before a press
    // and after a release.
    DigitKeyAnswer digitKey(const std::string& control, int key, bool release,
                            const std::string& text);
    void digitFocusLeft(const std::string& control, const std::string& text);
    void clickOption(const std::string& control, bool checked);
    void spinValue(const std::string& control, int value);

    // Ends every key or code entry in progress as leaving its table does; true when there was
    // one.
    bool abandonEntries();
    // PlaceKey: places a key for the shown type in `order`; the status text says where a
    // refused one is stored.
    void placeKey(const std::array<std::uint8_t, 3>& received, KeyByteOrder order);

private:
    struct Grid {
        KeyTable table;
        std::vector<std::vector<std::string>> cells; // [row][column], row 0 the header
        CellPos current{1, 1};
    };

    Grid* grid(KeyTable table);
    const Grid* grid(KeyTable table) const;
    Grid* grid(const std::string& name);
    void showReceiver();

    // TableEntryHost
    CellPos currentCell(KeyTable table) const override;
    void setCurrentCell(KeyTable table, CellPos cell) override;
    std::string cellText(KeyTable table, CellPos cell) const override;
    void setCellText(KeyTable table, CellPos cell, const std::string& text) override;
    void focusTable(KeyTable table) override;
    void showMasterKey(const std::string& text) override;
    void markModified() override { owner_.markModified(); }
    void giveSignal(PlacementSignal signal) override { updates_.signal(signal); }
    bool readerChosen() const override { return owner_.readerChosen(); }
    void showReaderMessage() override;
    void placeKey(const std::array<std::uint8_t, 3>& received) override {
        owner_.placeKey(received);
    }
    void showModel() override;

    ControllerModel& model_;
    PageUpdates& updates_;
    PageGridsOwner& owner_;
    TableEntry entry_;
    CaptureTargets targets_;
    std::map<std::string, Grid> grids_;
    std::map<std::string, DigitFieldEntry> digitEntries_;
};

// A browser's key (KeyboardEvent.code, the physical key, and KeyboardEvent.key, what it types) as
// the key number of the editing rules: the letter keys are their Latin letters in every
// layout, so the Russian layout types hex digits. vk::Other for a key the rules do not know.
int editKeyOf(const std::string& code, const std::string& key);

} // namespace okran::web
