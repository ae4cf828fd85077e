/*
 * Turns a PageView into the JSON text the page draws from, written in order through the Json
 * builder. Small helpers write one field, a control's hint and one table. Every caption and label
 * is picked by `languageFlag`. A table's cell texts come from PageGrids rather than from the view,
 * so what is being typed shows; the view only gives the row and column counts.
 */
#include "PageJson.h"

#include "Json.h"
#include "WindowTextTable.h"
#include "editing/DigitFields.h"

namespace okran::web {
namespace {

const char* kindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::MaskEdit:
        return "mask";
    case FieldKind::Edit:
        return "edit";
    case FieldKind::SpinEdit:
        return "spin";
    }
    // A value outside the three enumerators is written as "edit".
    return "edit";
}

void hint(Json& json, const std::string& control, int languageFlag) {
    const char* text = windowTextOf(control.c_str(), TextProperty::Hint, languageFlag);
    json.key("hint");
    // A control with no hint text gets an explicit JSON null rather than an absent key.
    if (text)
        json.value(text);
    else
        json.null();
}

void field(Json& json, const PageField& f, int languageFlag) {
    json.beginObject().field("control", f.control).field("kind", kindName(f.kind));
    // "positions" appears only for controls that digitField() knows as digit fields.
    if (const DigitFieldDef* def = digitField(f.control)) json.field("positions", def->positions);
    json.field("labelControl", f.labelControl).field("label", f.label.in(languageFlag));
    json.field("text", f.text);
    // Range and binding data are written only for spin edits; other kinds carry none of these
    // keys.
    if (f.kind == FieldKind::SpinEdit) {
        json.field("min", f.minimum).field("max", f.maximum).field("inRange", f.inRange);
        json.field("shown", f.shown).field("bound", f.bound);
    }
    hint(json, f.control, languageFlag);
    json.endObject();
}

void table(Json& json, const PageTable& t, int languageFlag, const PageGrids& grids) {
    json.beginObject().field("control", t.control).field("captionControl", t.captionControl);
    json.field("caption", t.caption.in(languageFlag));
    json.key("rows").beginArray();
    // The first inner array is the header row, so the rows array is always one longer than
    // `t.rows`.
    json.beginArray();
    for (const BilingualText& header : t.header)
        json.value(header.in(languageFlag));
    json.endArray();
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        json.beginArray();
        // Grid row 0 is the header, so view row r is grid row r + 1: view row 0, column 2 reads
        // cell {2, 1}.
        for (std::size_t c = 0; c < t.rows[r].size(); ++c)
            json.value(grids.cellText(t.control, {static_cast<int>(c), static_cast<int>(r) + 1}));
        json.endArray();
    }
    json.endArray();
    const CellPos current = grids.current(t.control);
    // The grid's current cell is written as a two-element array, column first, in the grid's own
    // rows where 0 is the header.
    json.key("current").beginArray().value(current.column).value(current.row).endArray();
    json.endObject();
}

} // namespace

std::string pageJson(const PageView& view, int languageFlag, const PageGrids& grids) {
    Json json;
    json.beginObject().field("id", view.id).field("focus", view.focusControl);
    json.field("receiver", grids.receiver());
    json.key("fields").beginArray();
    for (const PageField& f : view.fields)
        field(json, f, languageFlag);
    json.endArray();
    json.key("labels").beginArray();
    for (const PageLabel& label : view.labels)
        json.beginObject()
            .field("control", label.control)
            .field("text", label.text.in(languageFlag))
            .endObject();
    json.endArray();
    json.key("optionGroup");
    // An empty option group control means the page has none and writes null instead of an object.
    if (view.optionGroupControl.empty()) {
        json.null();
    } else {
        json.beginObject().field("control", view.optionGroupControl);
        json.field("text", view.optionGroup.in(languageFlag))
            .field("visible", view.optionGroupVisible);
        json.endObject();
    }
    json.key("options").beginArray();
    for (const PageOption& option : view.options) {
        json.beginObject().field("control", option.control).field("checked", option.checked);
        json.field("enabled", option.enabled).field("visible", option.visible);
        json.field("caption", option.caption.in(languageFlag));
        hint(json, option.control, languageFlag);
        json.endObject();
    }
    json.endArray();
    json.key("tables").beginArray();
    for (const PageTable& t : view.tables)
        table(json, t, languageFlag, grids);
    json.endArray();
    return json.endObject().text();
}

} // namespace okran::web
