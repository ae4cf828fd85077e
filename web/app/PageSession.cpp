/*
 * Holds the page's document state and carries out the window's adapter-free commands on it,
 * reporting everything through `updates_`. A command changes model_, type_ and ds1995Form_, then
 * either showPage() shows a page afresh and applies its tab's command row, or refreshPage() fills
 * the same page again. An edit calls markModified(), which only notes a pending change.
 * takeUpdates() later turns the state into at most one history step and sets the Undo and Redo
 * commands. Replacing the model (New, Open, a chip image, a type change) restarts the history at
 * the new state.
 */
#include "PageSession.h"

#include "Conversion.h"
#include "DataFile.h"
#include "DigitCoding.h"
#include "FileMessages.h"
#include "ImageDecoding.h"
#include "IndividualCodes.h"
#include "Layouts.h"
#include "PageJson.h"
#include "Report.h"
#include "TableImportTexts.h"
#include "WindowMessages.h"
#include "tables/PageKeys.h"

#include <cstdlib>
#include <cstring>

namespace okran::web {

// grids_ is bound to model_, updates_ and this session, and the members are declared in that
// order, so they exist before it is built.
PageSession::PageSession() : model_(programStartModel()), grids_(model_, updates_, *this) {
    // The form as loaded, then the start without an adapter's port yet.
    applyCommands(formCommands());
    applyCommands(startCommands());
    // The start model is the first step and counts as saved.
    history_.restart(snapshot(), false);
    // The updates that start-up produced are taken and dropped, so the first takeUpdates() carries
    // only what follows.
    updates_.take();
}

void PageSession::applyCommands(const CommandRow& row) {
    for (const CommandSetting& setting : row) {
        // commands_ is a map: a control named twice keeps its last setting, and commandsJson()
        // lists the controls in sorted order.
        commands_[setting.control] = setting.enabled;
        updates_.command(setting.control, setting.enabled);
    }
}

std::string PageSession::commandsJson() const {
    Json json;
    json.beginObject();
    for (const auto& [control, enabled] : commands_)
        json.field(control, enabled);
    return json.endObject().text();
}

void PageSession::setLanguage(int languageFlag) {
    // Any non-zero flag selects 1 (English).
    language_ = languageFlag == 0 ? 0 : 1;
    // The page's captions and headers in the new language; the model is only read.
    if (pageShown_) refreshPage();
}

void PageSession::markModified() {
    // Only a pending change is noted here; it becomes a step when takeUpdates() runs after the
    // command.
    history_.noteChange();
    setModified(true);
}

void PageSession::setModified(bool modified) {
    modified_ = modified;
    updates_.modified(modified);
}

void PageSession::dataModifiedElsewhere() {
    // From now on no step counts as saved, so Undo cannot clear the modified mark.
    history_.neverClean();
    setModified(true);
}

void PageSession::undo() {
    // A key or code half typed is what Undo takes back first.
    if (grids_.abandonEntries()) return;
    // The current state is offered first, so an edit not yet taken becomes a step and is what gets
    // undone.
    if (const auto shown = history_.undo(snapshot())) showSnapshot(*shown);
    // The mark follows the history's cursor, so undoing back to the saved step clears it.
    setModified(!history_.clean());
}

void PageSession::redo() {
    // Unlike undo(), abandoning an entry does not stop the redo.
    grids_.abandonEntries();
    if (const auto shown = history_.redo(snapshot())) showSnapshot(*shown);
    setModified(!history_.clean());
}

void PageSession::showSnapshot(const PageHistory::Snapshot& shown) {
    // Compared before the fields are overwritten: only a change of type or form needs a fresh
    // page.
    const bool sameForm = type_ == shown.type && ds1995Form_ == shown.ds1995Form;
    model_ = shown.model;
    type_ = shown.type;
    ds1995Form_ = shown.ds1995Form;
    if (sameForm)
        refreshPage();
    else
        showPage();
}

void PageSession::showStatus(const std::string& russian, const std::string& english) {
    updates_.status(russian, english);
}

void PageSession::changeType(ControllerType index) {
    // A type change leaves no file and nothing modified, and the history below starts as saved.
    setModified(false);
    fileName_.clear();
    // An invalid index selects no type, and the model's type name is then set to "".
    type_ = isValidType(index) ? index : kNoType;
    pageShown_ = false;
    findBarOpen_ = false;
    findForget();
    grids_.clear();
    applyCommands(typeChangeCommands(type_));
    history_.restart(snapshot(), false);
    setTypeName(model_, isValidType(index) ? typeListText(index) : "");
    updates_.redraw();
}

void PageSession::selectType(ControllerType type) {
    type_ = isValidType(type) ? type : kNoType;
}

void PageSession::modelFromChip(ChipKind chip, bool ds1995Form) {
    // The chip's page is shown first, then the history restarts at the state that page shows.
    imageChip_ = chip;
    origin_ = DataOrigin::Image;
    ds1995Form_ = ds1995Form;
    fileName_.clear();
    setModified(false);
    showPage();
    // Data the chip command marks modified afterwards (a 24C16 or 24C64 read) never count as
    // saved: setModified() says so.
    history_.restart(snapshot(), false);
}

// ---- The page ----------------------------------------------------------------------------------

std::string PageSession::pageJson() const {
    // "null" is the JSON literal the page reads as no page.
    if (!pageShown_) return "null";
    const auto view = describePage(model_, type_, ds1995Form_);
    if (!view) return "null";
    return okran::web::pageJson(*view, language_, grids_);
}

void PageSession::showPage() {
    // A page counts as shown only for a valid type, even when describePage() finds no view.
    pageShown_ = isValidType(type_);
    findForget();
    // Without a view the grids are emptied and no tab command row is applied.
    if (const auto view = describePage(model_, type_, ds1995Form_)) {
        grids_.fill(*view, true);
        // The tab page's number, as the window's command rows know it.
        applyCommands(pageShownCommands(std::atoi(view->id.c_str() + std::strlen("TabSheet"))));
    } else {
        grids_.clear();
    }
    updates_.redraw();
}

void PageSession::refreshPage() {
    // Nothing is refilled or redrawn while no page shows.
    if (!pageShown_) return;
    if (const auto view = describePage(model_, type_, ds1995Form_)) grids_.fill(*view, false);
    updates_.redraw();
}

// ---- Files -------------------------------------------------------------------------------------

FileOutcome PageSession::newModel() {
    // Without a selected type nothing changes and the user gets the SelectTypeFirst notice.
    if (!isValidType(type_)) {
        showNotice(fileNotice(FileMessage::SelectTypeFirst));
        return FileOutcome::Refused;
    }
    fileName_.clear();
    resetModel(model_, type_);
    imageChip_.reset();
    origin_ = DataOrigin::New;
    ds1995Form_ = false;
    setModified(false);
    showPage();
    applyCommands(newFileCommands(type_));
    history_.restart(snapshot(), false);
    const std::string typeName = typeListText(type_);
    showStatus(statusWords::newData(0, typeName), statusWords::newData(1, typeName));
    return FileOutcome::Done;
}

FileOutcome PageSession::openDataFile(const std::string& bytes, const std::string& name,
                                      bool acceptDamagedName) {
    // The file is decoded into a copy, so a file of the wrong length leaves the shown model
    // untouched.
    ControllerModel loaded = model_;
    if (!decodeDataFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                        loaded)) {
        showNotice(fileNotice(FileMessage::WrongLength));
        return FileOutcome::Refused;
    }
    // If the stored name matches a type, it is selected. If not, the call returns AskDamagedName
    // with nothing changed, and the page calls again with `acceptDamagedName` true, which keeps
    // the current type.
    if (const auto type = typeOfStoredName(typeNameOf(loaded)))
        selectType(*type);
    else if (!acceptDamagedName)
        return FileOutcome::AskDamagedName;
    model_ = loaded;
    imageChip_.reset();
    origin_ = DataOrigin::DataFile;
    setTypeNameOfSelection(model_, type_);
    // A data file does not say which iButton it came from; it is shown as the TD8 page.
    ds1995Form_ = false;
    fileName_ = name;
    fileFormat_ = FileFormat::DataFile;
    setModified(false);
    applyCommands(dataFileOpenedCommands());
    showPage();
    history_.restart(snapshot(), false);
    showStatus(statusWords::opened(0, name), statusWords::opened(1, name));
    return FileOutcome::Done;
}

FileOutcome PageSession::openRawImage(const std::string& bytes, const std::string& name) {
    if (!isValidType(type_)) {
        showNotice(fileNotice(FileMessage::SelectTypeFirst));
        return FileOutcome::Refused;
    }
    // The size limit is checked before the size is matched to a chip, so an oversized image gets
    // its own notice with the limit.
    const std::size_t largest = rawImageMaxSize(type_);
    if (bytes.size() > largest) {
        showNotice(fileNotice(FileMessage::ImageTooLarge, std::to_string(largest)));
        return FileOutcome::Refused;
    }
    // A ZEB-64 image says by its size which of its two chips it is.
    const std::optional<ChipKind> chip = rawImageChipOfSize(type_, bytes.size());
    if (!chip) {
        showNotice(fileNotice(FileMessage::WrongLength));
        return FileOutcome::Refused;
    }
    // The raw chips (24C16, 24C64, DS1996) have no header that could be found damaged.
    LoadContext context;
    // Damage found while decoding never stops the load.
    context.continueAfterDamage = [] { return true; };
    const ChipImage image(bytes.begin(), bytes.end());
    // Decoded into a copy: any status but Ok leaves model_ as it was.
    ControllerModel decoded = model_;
    if (decodeChipImage(type_, *chip, image, decoded, context) != ImageDecodeStatus::Ok)
        return FileOutcome::Refused;
    model_ = decoded;
    imageChip_ = chip;
    origin_ = DataOrigin::Image;
    // A TD8 image is always the DS1996 form.
    ds1995Form_ = false;
    fileName_ = name;
    fileFormat_ = FileFormat::RawImage;
    setModified(false);
    showPage();
    history_.restart(snapshot(), false);
    showStatus(statusWords::opened(0, name), statusWords::opened(1, name));
    return FileOutcome::Done;
}

std::optional<std::vector<std::uint8_t>> PageSession::documentBytes(FileFormat format) {
    // A data file is always produced. An image needs a valid type, and an image that saveImage()
    // cannot make also ends in the SelectTypeFirst notice.
    if (format == FileFormat::DataFile) return encodeDataFile(model_);
    if (isValidType(type_)) {
        const ChipKind chip = rawImageChipToSave(type_, model_, imageChip_);
        if (auto image = saveImage(type_, chip, model_)) return *image;
    }
    showNotice(fileNotice(FileMessage::SelectTypeFirst));
    return std::nullopt;
}

void PageSession::documentSaved(const std::string& name, FileFormat format) {
    // A ZEB-64 image once written for the 24C64 stays one.
    if (format == FileFormat::RawImage && isValidType(type_))
        imageChip_ = rawImageChipToSave(type_, model_, imageChip_);
    fileName_ = name;
    fileFormat_ = format;
    // The saved snapshot becomes the clean step, so Undo away from it and back toggles the mark.
    history_.saved(snapshot());
    setModified(false);
    showStatus(statusWords::saved(0, name), statusWords::saved(1, name));
}

// ---- Commands ----------------------------------------------------------------------------------

void PageSession::convert(const std::string& action) {
    // An action that matches no rule does nothing.
    for (const ConversionRule& rule : kConversionRules) {
        if (action != rule.action) continue;
        TypeSelection selection{type_, ds1995Form_};
        // The copy detects a conversion that was refused after it had already changed the model.
        const ControllerModel before = model_;
        const ConversionOutcome outcome = convertModel(model_, selection, rule.target);
        // A change to the model counts as an edit even when the conversion did not complete; the
        // type and page change only on Converted.
        if (outcome == ConversionOutcome::Converted || model_ != before) markModified();
        if (outcome != ConversionOutcome::Converted) return;
        // convertModel() may change `selection`; the page takes its type and form.
        type_ = selection.type;
        ds1995Form_ = selection.ds1995Form;
        applyCommands(conversionCommands(rule));
        showPage();
        return;
    }
}

std::string PageSession::fillCodesQuestion() const {
    const int apartments = individualCodeCount(type_);
    // A type without individual codes gets "", which the page reads as nothing to ask.
    if (apartments == 0) return {};
    int stored = 0;
    for (int a = 0; a < apartments; ++a)
        if (model_.individualCodes[a] != kEmptyDigitWord) ++stored;
    return noticeJson(
        windowNotice(WindowMessage::FillCodes, std::to_string(apartments), std::to_string(stored)));
}

void PageSession::fillCodes(std::uint32_t seed) {
    SeededDraw draw(seed);
    // When no code was filled, nothing is marked or refreshed.
    if (fillIndividualCodes(model_, type_, std::ref(draw)) == 0) return;
    markModified();
    refreshPage();
}

std::string PageSession::reportText() const {
    if (!pageShown_) return okran::reportText(nullptr, language_);
    // `ds1995Form_` is passed on only when `type_` is 5.
    return okran::reportText(model_, type_, type_ == 5 && ds1995Form_, language_);
}

std::string PageSession::statusFieldsJson() const {
    // Both counts stay empty without a shown page, and the code count also stays empty when the
    // page has no code column.
    std::optional<int> keys;
    std::optional<int> codes;
    if (pageShown_) {
        if (const auto view = describePage(model_, type_, ds1995Form_)) {
            const PageKeyCounts counts = countPageKeys(*view);
            keys = counts.keys;
            if (counts.codeColumn) codes = counts.codes;
        }
    }
    Json json;
    json.beginObject().field("type", isValidType(type_) ? typeListText(type_) : "");
    json.field("origin", statusWords::origin(language_, origin_, imageChip_));
    json.field("counts", statusWords::counts(language_, keys, codes));
    json.field("file", statusWords::file(language_, fileName_));
    return json.endObject().text();
}

std::string PageSession::exportCsv() {
    const std::string csv = exportTableCsv(model_, type_, type_ == 5 && ds1995Form_, language_);
    // An empty export means there is no key table, and the user is told so.
    if (csv.empty()) showNotice(windowNotice(WindowMessage::NoKeyTable));
    return csv;
}

std::string PageSession::importCsvQuestion(const std::string& csv) {
    // A question asked earlier is dropped first, so a refused CSV leaves nothing for importCsv()
    // to apply.
    pendingImport_.reset();
    if (csv.size() > kMaxTableCsvBytes) {
        showNotice(windowNotice(WindowMessage::CsvTooLarge, std::to_string(kMaxTableCsvBytes)));
        return {};
    }
    const bool ds1995 = type_ == 5 && ds1995Form_;
    // Both ways are worked out now, so the question can state both results and importCsv() needs
    // no CSV.
    TableImport merged = importTableCsv(csv, model_, type_, ds1995, TableImportMode::Merge);
    TableImport replaced = importTableCsv(csv, model_, type_, ds1995, TableImportMode::Replace);
    // Only when neither way takes a row and some lines were refused is the user told nothing can
    // be imported; a CSV with no rows and no refusals still gets the question.
    if (merged.rows == 0 && replaced.rows == 0 && merged.refusedCount > 0) {
        // The list of refused lines differs by language: each language gets its own notice.
        Json json;
        json.beginObject().field("id", "window.csv-nothing-imported").field("icon", "error");
        for (const int flag : {0, 1}) {
            const Notice notice =
                windowNotice(WindowMessage::CsvNothingImported, std::to_string(merged.refusedCount),
                             refusedLinesText(merged, flag));
            const Language language = static_cast<Language>(flag);
            json.key(flag == 0 ? "ru" : "en").beginObject();
            json.field("text", notice.text(language)).field("caption", notice.caption(language));
            json.endObject();
        }
        // The notice goes into the updates, and "" tells the page there is no question.
        updates_.noticeJson(json.endObject().text());
        return {};
    }
    Json json;
    json.beginObject().field("id", "window.csv-import-question").field("icon", "question");
    for (const int flag : {0, 1}) {
        const Notice question = importQuestion(merged, replaced, flag);
        const Language language = static_cast<Language>(flag);
        json.key(flag == 0 ? "ru" : "en").beginObject();
        json.field("text", question.text(language)).field("caption", question.caption(language));
        json.key("buttons").beginArray();
        for (const char* choice : importChoices(flag))
            json.value(choice);
        json.endArray().endObject();
    }
    // The two results are kept only once the question is built, which is the only path that sets
    // them.
    pendingImport_ = std::move(merged);
    pendingReplace_ = std::move(replaced);
    return json.endObject().text();
}

void PageSession::importCsv(TableImportMode mode) {
    // Without a pending question this does nothing. Both results are reset before anything else,
    // so a second call does nothing too.
    if (!pendingImport_ || !pendingReplace_) return;
    const ControllerModel chosen =
        mode == TableImportMode::Merge ? pendingImport_->model : pendingReplace_->model;
    pendingImport_.reset();
    pendingReplace_.reset();
    // A choice that leaves the model as it is marks nothing and adds no step.
    if (chosen == model_) return;
    model_ = chosen;
    markModified();
    refreshPage();
}

// ---- Keys --------------------------------------------------------------------------------------

void PageSession::setFindBarOpen(bool open) {
    // Only opening a closed bar forgets the last place. The bar stays closed while no page shows.
    if (open && !findBarOpen_) finder_.forgetPlace();
    findBarOpen_ = open && pageShown_;
}

void PageSession::findNext(const std::string& typed, FindOrder order) {
    // With no page shown, the finder is given no type.
    const ControllerType type = pageShown_ ? type_ : kNoType;
    if (finder_.findNext(model_, type, ds1995Form_, typed, order)) {
        const KeyLocation& place = finder_.place();
        // A cell is selected only for a place below the header row, row 0. The page is told either
        // way whether a cell was selected.
        if (place.row > 0) grids_.cellClicked(place.control, {place.column, place.row});
        updates_.findPlace(place.control, place.row > 0);
    }
    // The bar's text, order and status go into the updates whether or not a place was found.
    showFindBar(typed, order);
}

void PageSession::findForget() {
    finder_.forgetPlace();
    finder_.setStatus(FindStatus::None);
}

void PageSession::showFindBar(const std::string& typed, FindOrder order) {
    updates_.findBar(typed, static_cast<int>(order), finder_.statusText(0), finder_.statusText(1));
}

KeyByteOrder PageSession::keyByteOrder() const {
    // Only reader 1 gives the Touch Memory order; 0 and 2 both give the RFID order.
    return reader_ == 1 ? KeyByteOrder::TouchMemory : KeyByteOrder::Rfid;
}

void PageSession::placeKey(const std::array<std::uint8_t, 3>& received) {
    // While the find bar is open, a presented key is looked for, as the page shows it.
    if (findBarOpen_) {
        // The key is formatted as the page shows it and looked for in page order, instead of being
        // placed.
        findNext(formatKeyText(receivedKey(keyByteOrder(), received)), FindOrder::Page);
        return;
    }
    grids_.placeKey(received, keyByteOrder());
}

std::string PageSession::takeUpdates() {
    // The change the command made is one step of the history once it has returned.
    history_.takeStep(snapshot());
    // Set after the step is taken, so Undo and Redo reflect the command that just ran.
    applyCommands({{"AUndo", history_.canUndo()}, {"ARedo", history_.canRedo()}});
    return updates_.take();
}

} // namespace okran::web
