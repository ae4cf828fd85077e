#pragma once
// Typing into the key tables: four-digit individual codes and six-digit hexadecimal keys,
// their deletion, the reader-kind check, and the revert of a cell that is left unfinished.
// The table's cell text is the entry buffer. Every key event runs the rules twice, on key
// press and on key release: the release is what sees a typed character in the cell.
//
// The window owns the tables; it reaches them through TableEntryHost, so the rules run the
// same over a real grid and over a test's array of strings.

#include "ControllerModel.h"
#include "editing/KeyPlacement.h"
#include "editing/KeyTables.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace okran {

enum class KeyPhase { Press, Release };

// The page's tables as the rules see them. Moving the current cell (setCurrentCell) must
// report the change back through TableEntry::cellChanged, as a user's move does.
class TableEntryHost : public PlacementView {
public:
    virtual std::string cellText(KeyTable table, CellPos cell) const = 0;
    virtual void focusTable(KeyTable table) = 0;

    // A reader kind is chosen (one of the two reader buttons is down).
    virtual bool readerChosen() const = 0;
    // "not selected type of key": typing a key needs the reader kind for its byte order.
    virtual void showReaderMessage() = 0;
    // Hands a typed key to the placement of the selected type, r0 the least significant byte.
    virtual void placeKey(const std::array<std::uint8_t, 3>& received) = 0;
    // Fills the page of the selected type from the model again.
    virtual void showModel() = 0;
};

class TableEntry {
public:
    TableEntry(ControllerModel& model, TableEntryHost& host) : model_(model), host_(host) {}

    // One key event in `table`; returns the key to pass on to the table, or 0 when the rules
    // swallowed it. A release is only ruled on when its press was ruled on in the same table:
    // a release whose press moved the focus here, or whose press was answered by the reader
    // message, is not this table's key.
    int keyEvent(KeyTable table, int key, KeyPhase phase);
    void focusEntered(KeyTable table);
    void focusLeft(KeyTable table);
    // The current cell of `table` has moved to `cell`.
    void cellChanged(KeyTable table, CellPos cell);

    bool entryActive(KeyTable table) const;

    // Text a cell shows for the model: a key, "FFFF"-style code, or "" for a cell without one.
    std::string storedText(KeyTable table, CellPos cell) const;

private:
    struct Entry {
        bool active = false;
        CellPos cell;
    };

    int rules(KeyTable table, int key);
    int codeCellRules(KeyTable table, CellPos cell, int key);
    int keyCellRules(KeyTable table, CellPos cell, int key);
    int commitCode(KeyTable table, CellPos cell);
    int commitKey(KeyTable table, CellPos cell);
    int deleteKey(KeyTable table, CellPos cell);
    void afterPlacement(KeyTable table);
    void cursorScan(KeyTable table);
    void revertCodeCell(KeyTable table);

    void startEntry(KeyTable table, CellPos cell);
    void endEntry(KeyTable table) { entries_[table].active = false; }
    // Ends an entry that is active, showing the stored value of the cell it was typed into.
    void abandonEntry(KeyTable table);
    void showStored(KeyTable table, CellPos cell);

    ControllerModel& model_;
    TableEntryHost& host_;
    std::map<KeyTable, Entry> entries_;
    // Shared by the tables with a code column: the cell current at the last cell change, and
    // whether the focus has just come in, so that the first cell change only records it.
    CellPos lastCodeCell_;
    bool tableEntered_ = false;
    KeyPhase phase_ = KeyPhase::Press;
    std::set<std::pair<KeyTable, int>> pressed_;
};

// The master-key fields Edit2, Edit3 and Edit4 react to one key: Delete empties the master
// key. True when it did (the field then shows "FF FF FF" and the data are modified).
bool masterKeyFieldKey(ControllerModel& model, int key);

} // namespace okran
