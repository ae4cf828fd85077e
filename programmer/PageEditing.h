#pragma once
// Typing into the key tables of the pages and placing keys, typed or presented to the reader:
// the window side of the table rules (editing/TableEntry) and of the placement
// (editing/KeyPlacement). It binds the press and the release of every key of every table to
// the rules, follows the focus of the tables and master-key fields, and shows what the rules
// change in the grids, the master-key field and the sound signals.

#include "SoundSignals.h"
#include "editing/KeyPlacement.h"
#include "editing/TableEntry.h"

#include <QHash>
#include <QObject>

#include <array>
#include <cstdint>
#include <map>

namespace okran {

class StringGrid;
class TForm1;

class PageEditing : public QObject, private TableEntryHost {
public:
    // Binds itself to the controls of the form's pages and to the link's key packets.
    explicit PageEditing(TForm1& form);
    ~PageEditing() override;

    // PlaceKey: places a typed or presented key for the selected type, in the byte order of
    // keyByteOrder().
    void PlaceKey(const std::array<std::uint8_t, 3>& received);
    // The byte order of the reader mode that runs, whichever buttons are down; while none
    // runs, of the reader button that is down (Touch Memory when ToolButton5 is, else RFID).
    KeyByteOrder keyByteOrder() const;
    // Ends every key or code entry in progress as leaving its table does (the cell shows what
    // its slot holds); true when there was one.
    bool abandonEntries();

    // A fresh model is shown on the page of the selected type: the next key goes to the page's
    // key table, which takes the focus on its first key cell.
    void pageShown();

    const CaptureTargets& captureTargets() const { return targets_; }
    const TableEntry& tableEntry() const { return entry_; }
    // The sound signals, for a test to hear them.
    void setSounds(SoundSignals sounds) { sounds_ = std::move(sounds); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindTable(KeyTable table, StringGrid* grid);
    StringGrid* grid(KeyTable table) const;
    // Marks the table or master-key field that receives the next key.
    void showReceiver();

    // TableEntryHost
    CellPos currentCell(KeyTable table) const override;
    void setCurrentCell(KeyTable table, CellPos cell) override;
    std::string cellText(KeyTable table, CellPos cell) const override;
    void setCellText(KeyTable table, CellPos cell, const std::string& text) override;
    void focusTable(KeyTable table) override;
    void showMasterKey(const std::string& text) override;
    void markModified() override;
    void giveSignal(PlacementSignal signal) override;
    bool readerChosen() const override;
    void showReaderMessage() override;
    void placeKey(const std::array<std::uint8_t, 3>& received) override;
    void showModel() override;

    TForm1& form_;
    TableEntry entry_;
    CaptureTargets targets_;
    SoundSignals sounds_;
    std::map<KeyTable, StringGrid*> grids_;
    QHash<QObject*, KeyTable> tableOf_;
    QHash<QObject*, CaptureControl> masterKeyFieldOf_;
};

} // namespace okran
