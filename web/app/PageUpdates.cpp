/*
 * Collects what a page command changed and hands it over as one JSON object. Setters for named
 * controls store into maps keyed by the control, so a later call for the same control replaces the
 * earlier one, while cells and notices are appended in call order. take() writes everything out
 * and then resets the object, so each command's updates are sent once.
 */
#include "PageUpdates.h"

namespace okran::web {
namespace {

// Any value outside the listed enumerators falls through to "none".
const char* iconName(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        return "none";
    case MessageIcon::Information:
        return "information";
    case MessageIcon::Warning:
        return "warning";
    case MessageIcon::Error:
        return "error";
    case MessageIcon::Question:
        return "question";
    }
    return "none";
}

// None and any unlisted value both give an empty string, so take() can always write a "signal"
// field.
const char* signalName(PlacementSignal signal) {
    switch (signal) {
    case PlacementSignal::None:
        return "";
    case PlacementSignal::Ok:
        return "ok";
    case PlacementSignal::Error:
        return "error";
    case PlacementSignal::Beep:
        return "beep";
    }
    return "";
}

} // namespace

// Each language becomes its own nested object, Russian first under "ru", then English under "en".
// Each holds that language's text and caption.
std::string noticeJson(const Notice& notice) {
    Json json;
    json.beginObject().field("id", std::string(notice.id())).field("icon", iconName(notice.icon()));
    for (const Language language : {Language::Russian, Language::English}) {
        json.key(language == Language::Russian ? "ru" : "en").beginObject();
        json.field("text", notice.text(language)).field("caption", notice.caption(language));
        json.endObject();
    }
    return json.endObject().text();
}

// Appended rather than keyed, so two writes to the same cell both reach the page, in the order
// they were made.
void PageUpdates::cell(const std::string& table, CellPos cell, const std::string& text) {
    cells_.push_back({table, cell, text});
}

void PageUpdates::currentCell(const std::string& table, CellPos cell) {
    // Only the last current cell given for a table is kept.
    currents_[table] = cell;
}

void PageUpdates::field(const std::string& control, const std::string& text) {
    fields_[control] = text;
}

void PageUpdates::option(const std::string& control, bool checked, bool enabled,
                         const std::string& caption) {
    options_[control] = {checked, enabled, caption};
}

void PageUpdates::enable(const std::string& control, bool enabled) {
    enabled_[control] = enabled;
}

void PageUpdates::status(std::string russian, std::string english) {
    status_ = {std::move(russian), std::move(english)};
}

void PageUpdates::notice(const Notice& notice) {
    // The notice is turned into JSON here, so take() can insert it as it is.
    notices_.push_back(okran::web::noticeJson(notice));
}

void PageUpdates::findBar(std::string text, int order, std::string russian, std::string english) {
    findBar_ = FindBar{std::move(text), order, std::move(russian), std::move(english)};
}

// The arrays and objects are always written, even when empty, and so are "signal" and "redraw".
// focus, receiver, status, modified, findBar and findPlace appear only if they were set since the
// last take().
std::string PageUpdates::take() {
    Json json;
    json.beginObject();
    json.key("cells").beginArray();
    for (const Cell& c : cells_)
        json.beginArray()
            .value(c.table)
            .value(c.cell.column)
            .value(c.cell.row)
            .value(c.text)
            .endArray();
    json.endArray();
    json.key("current").beginObject();
    for (const auto& [table, cell] : currents_)
        json.key(table).beginArray().value(cell.column).value(cell.row).endArray();
    json.endObject();
    json.key("fields").beginObject();
    for (const auto& [control, text] : fields_)
        json.field(control, text);
    json.endObject();
    json.key("options").beginObject();
    for (const auto& [control, option] : options_) {
        json.key(control).beginObject().field("checked", option.checked);
        json.field("enabled", option.enabled).field("caption", option.caption).endObject();
    }
    json.endObject();
    json.key("enabled").beginObject();
    for (const auto& [control, enabled] : enabled_)
        json.field(control, enabled);
    json.endObject();
    json.key("commands").beginObject();
    for (const auto& [name, enabled] : commands_)
        json.field(name, enabled);
    json.endObject();
    if (focus_) json.field("focus", *focus_);
    if (receiver_) json.field("receiver", *receiver_);
    if (status_) {
        json.key("status").beginObject().field("ru", status_->first);
        json.field("en", status_->second).endObject();
    }
    json.key("notices").beginArray();
    for (const std::string& notice : notices_)
        json.raw(notice);
    json.endArray();
    json.field("signal", signalName(signal_));
    if (modified_) json.field("modified", *modified_);
    json.field("redraw", redraw_);
    if (findBar_) {
        json.key("findBar").beginObject().field("text", findBar_->text);
        json.field("order", findBar_->order).field("ru", findBar_->russian);
        json.field("en", findBar_->english).endObject();
    }
    if (findPlace_) {
        json.key("findPlace").beginObject().field("control", findPlace_->first);
        json.field("cell", findPlace_->second).endObject();
    }
    json.endObject();
    *this = PageUpdates();
    return json.text();
}

} // namespace okran::web
