#pragma once
// The document behind the browser page: the one controller model, the selected type, the
// DS1995 form, the language, the modified flag and the file, and every command of the window
// that works on them without the adapter (New, Open, Save, conversions, Fill codes, the report,
// Find, CSV). The page's tables live here too (PageGrids): their cells are the entry buffers of
// the key rules, as the window's grids are.
//
// The JavaScript of the page calls one command, then takes the updates it caused (cells,
// fields, status text, messages, the modified mark) as JSON with takeUpdates() and shows them.

#include "CommandStates.h"
#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "KeyFinder.h"
#include "Message.h"
#include "PageGrids.h"
#include "PageHistory.h"
#include "PageUpdates.h"
#include "StatusTexts.h"
#include "editing/KeyPlacement.h"
#include "tables/TableCsv.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace okran::web {

enum class FileFormat { DataFile, RawImage };

// What a file command answers the page.
enum class FileOutcome {
    Done,
    Refused,        // the user has been told (a message is in the updates)
    AskDamagedName, // the data file names no known type: ask, then open again with leave
};

class PageSession : private PageGridsOwner {
public:
    PageSession();

    ControllerModel& model() { return model_; }
    const ControllerModel& model() const { return model_; }

    // ---- State ---------------------------------------------------------------------------------
    int language() const { return language_; } // 0 Russian, 1 English
    void setLanguage(int languageFlag);
    ControllerType selectedType() const { return type_; }
    bool ds1995Form() const { return ds1995Form_; }
    bool pageShown() const { return pageShown_; }
    bool modified() const { return modified_; }
    // An edit changed the model (or may have).
    void markModified() override;
    void setModified(bool modified);
    // Data modified by a command (a chip read that leaves edits to save) rather than an edit:
    // no step of the history counts as saved.
    void dataModifiedElsewhere();
    // The file the page shows: its name, "" for none.
    const std::string& fileName() const { return fileName_; }
    bool hasFileName() const { return !fileName_.empty(); }
    // The model is not the file it was opened from (a restored backup, which stays as it is):
    // no file, so Save asks for a name.
    void forgetFileName() { fileName_.clear(); }
    FileFormat fileFormat() const { return fileFormat_; }
    std::optional<ChipKind> imageChip() const { return imageChip_; }

    // The type list changed to `index` (the page asked about unsaved changes first): no page,
    // no file, the model named after the type.
    void changeType(ControllerType index);
    // Selects a type-list entry without the type-change rules (Open, conversions, a chip read).
    void selectType(ControllerType type);
    // A model that came from a chip (the chip commands): shown on the type's page as a fresh
    // model, unmodified, without a file.
    void modelFromChip(ChipKind chip, bool ds1995Form);

    // Sets the commands a row names, as the window does in the same state; the page shows them
    // enabled or not (the "commands" of the updates).
    void applyCommands(const CommandRow& row);
    // Every command's state: {"ASave": true, ...}.
    std::string commandsJson() const;

    // ---- The page ------------------------------------------------------------------------------
    // The page of the selected type as JSON (see PageJson.h); "null" while no page shows.
    std::string pageJson() const;
    // Fills the shown page from the model again (after the model changed under it).
    void refreshPage();
    // Makes the selected type's page the shown one, as a fresh model: the key table takes the
    // focus on its first key cell.
    void showPage();
    PageGrids& grids() { return grids_; }

    // ---- Files ---------------------------------------------------------------------------------
    FileOutcome newModel();
    // A data file's bytes; `acceptDamagedName` after the user said Yes to the damaged name.
    FileOutcome openDataFile(const std::string& bytes, const std::string& name,
                             bool acceptDamagedName);
    FileOutcome openRawImage(const std::string& bytes, const std::string& name);
    // What Save writes in `format`; nullopt, after telling the user, when an image is asked for
    // while no type is selected.
    std::optional<std::vector<std::uint8_t>> documentBytes(FileFormat format);
    // The bytes of documentBytes() are in the file `name`.
    void documentSaved(const std::string& name, FileFormat format);

    // ---- Commands ------------------------------------------------------------------------------
    // The conversion menu item `action` ("toTA6" ...).
    void convert(const std::string& action);
    // Fill ind. codes: the question to ask (a JSON notice), "" when the type has no codes.
    std::string fillCodesQuestion() const;
    void fillCodes(std::uint32_t seed);
    std::string reportText() const;
    // The status bar's fields: {"type", "origin", "counts", "file"} in the page's language.
    std::string statusFieldsJson() const;
    // Export: the shown page's key table as CSV; "" (after telling the user) without one.
    std::string exportCsv();
    // Import, step one: the question to ask about `csv` (a JSON notice), or "" when the user
    // has been told why nothing can be imported. Step two: importCsv(mode) takes it.
    std::string importCsvQuestion(const std::string& csv);
    void importCsv(TableImportMode mode);

    // ---- Undo and Redo -------------------------------------------------------------------------
    void undo();
    void redo();

    // ---- Find --------------------------------------------------------------------------------
    // The find bar opened or closed: while it is open, a presented key is looked for, not placed.
    void setFindBarOpen(bool open);
    bool findBarOpen() const { return findBarOpen_; }
    // Looks for the typed key on the shown page and selects its next place; the bar's state
    // goes into the updates.
    void findNext(const std::string& typed, FindOrder order);
    // The box's text or order changed: the next search starts from the first place.
    void findForget();

    // ---- Keys ----------------------------------------------------------------------------------
    // The reader buttons: which one is down (0 none, 1 Touch Memory, 2 RFID).
    void setReader(int reader) { reader_ = reader; }
    int reader() const { return reader_; }
    KeyByteOrder keyByteOrder() const;
    // A typed or presented key for the selected type, r0 the least significant byte.
    void placeKey(const std::array<std::uint8_t, 3>& received) override;

    // ---- Updates -------------------------------------------------------------------------------
    PageUpdates& updates() { return updates_; }
    void showNotice(const Notice& notice) override { updates_.notice(notice); }
    // The updates since the last call, as JSON.
    std::string takeUpdates();

private:
    // PageGridsOwner
    ControllerType shownType() const override { return pageShown_ ? type_ : kNoType; }
    bool shownDs1995Form() const override { return ds1995Form_; }
    bool readerChosen() const override { return reader_ != 0; }
    int languageFlag() const override { return language_; }
    void showStatus(const std::string& russian, const std::string& english) override;
    PageHistory::Snapshot snapshot() const { return {model_, type_, ds1995Form_}; }
    // Shows a snapshot of the history: the same page keeps its current cells, another type's
    // or form's page is shown afresh.
    void showSnapshot(const PageHistory::Snapshot& shown);
    // The find bar's box text, order and status line into the updates.
    void showFindBar(const std::string& typed, FindOrder order);

    ControllerModel model_;
    ControllerType type_ = 0;
    bool ds1995Form_ = false;
    bool pageShown_ = false;
    bool modified_ = false;
    int language_ = 1;
    int reader_ = 0;
    std::string fileName_;
    FileFormat fileFormat_ = FileFormat::DataFile;
    std::optional<ChipKind> imageChip_;
    DataOrigin origin_ = DataOrigin::None;
    // The two ways of the CSV import the user is being asked about.
    std::map<std::string, bool> commands_;
    PageHistory history_;
    KeyFinder finder_;
    bool findBarOpen_ = false;
    std::optional<TableImport> pendingImport_;
    std::optional<TableImport> pendingReplace_;
    PageUpdates updates_;
    PageGrids grids_;
};

} // namespace okran::web
