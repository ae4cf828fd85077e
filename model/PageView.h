#pragma once
// What the tab page of a controller type shows for a model, as plain data: the fields with
// their labels and texts, the option boxes with their states and captions, and the tables
// with their header rows and cell texts exactly as the page fills them. The window's pages
// copy it into their controls; the command-line tool prints it.

#include "ControllerModel.h"
#include "ControllerTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace okran {

// A window text in both languages of the interface.
struct BilingualText {
    std::string english;
    std::string russian;

    // languageFlag as stored in the language setting: 0 Russian, anything else English.
    const std::string& in(int languageFlag) const { return languageFlag == 0 ? russian : english; }
};

enum class FieldKind {
    MaskEdit, // digit positions: "%04X" or "%02X"
    Edit,     // read-only key text
    SpinEdit, // a number between minimum and maximum
};

struct PageField {
    std::string control; // "MaskEdit1"
    FieldKind kind;
    std::string labelControl; // "Label1"
    BilingualText label;
    std::string text; // as the control shows it
    // Spin edits only: their bounds, and whether the model's value lies between them. The
    // model's value is shown as stored (as the chip gets it), so a blank chip's lock time 255
    // is seen for what it is, marked as outside the bounds.
    int minimum = 0;
    int maximum = 0;
    bool inRange = true;
    // Spin edits: the model's value brought into the bounds, where the first step of a spin
    // edit showing a value outside them goes (the model keeps its own value until then).
    int shown = 0;
    // False for a spin edit that follows no model field: the page leaves its value as the user
    // set it, and `text` is its value at start.
    bool bound = true;
};

struct PageOption {
    std::string control; // "CB2"
    int bit;             // of configFlags
    bool checked;
    bool enabled;
    bool visible;
    BilingualText caption; // the caption for the box's state
};

struct PageCell {
    std::string text;
    bool holdsData; // a key slot that is not empty or a code that is not 0xFFFF
};

struct PageTable {
    std::string control;        // "SGrid1"
    std::string captionControl; // the label above the table; empty when it has none
    BilingualText caption;
    std::vector<BilingualText> header;       // row 0, one text a column
    std::vector<std::vector<PageCell>> rows; // rows 1 onwards; rows[i] is grid row i + 1
};

// True when any cell of the row holds a key or a code.
bool rowHoldsData(const std::vector<PageCell>& row);

// A caption of its own on the page (a group box or a label that names no field).
struct PageLabel {
    std::string control; // "GroupBox4"
    BilingualText text;
};

struct PageView {
    std::string id;           // the tab page, "TabSheet1"
    std::string focusControl; // takes the focus once the page is shown: its key table
    std::vector<PageField> fields;
    std::vector<PageLabel> labels;
    std::string optionGroupControl; // empty when the page shows no options
    BilingualText optionGroup;
    bool optionGroupVisible = true;
    std::vector<PageOption> options;
    std::vector<PageTable> tables;
};

// A control of a page that the view of a type does not name is hidden on that page (type 1's
// configuration group, type 9's system keys on the others).

// The page of `type` for `model`; `ds1995Form` picks the DS1995 page of type 5. nullopt for a
// type outside the type list.
std::optional<PageView> describePage(const ControllerModel& model, ControllerType type,
                                     bool ds1995Form = false);

} // namespace okran
