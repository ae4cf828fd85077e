#pragma once
// What differs between two models, in the words of the page: per apartment (or per key list)
// the keys added, removed and moved and the code changed, every field and option box whose
// text or state differs, and the parts of the record the page does not show.

#include "PageView.h"

#include <optional>
#include <string>
#include <vector>

namespace okran {

struct TextChange {
    std::string before;
    std::string after;
};

struct FieldDifference {
    std::string control; // "MaskEdit1"
    BilingualText label;
    TextChange text;
};

struct OptionDifference {
    std::string control; // "CB2"
    int bit;
    bool before;
    bool after;
    BilingualText captionBefore;
    BilingualText captionAfter;
};

struct KeyMove {
    std::string key;
    BilingualText from; // column headers
    BilingualText to;
};

// One apartment's row, or a whole key list or guard key table (row 0, no label).
struct GroupDifference {
    std::string control; // "SGrid1"
    BilingualText caption;
    BilingualText rowHeader; // "N ap."
    std::string rowLabel;    // "12"; "" for a whole table or a row without a number
    int row = 0;             // grid row from 1; 0 for a whole table
    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::vector<KeyMove> moved;
    std::optional<TextChange> code;
};

// A part of the record that the page does not show: "configFlags bit 7", "keys[700]",
// "apartmentBytes[3]".
struct StoredDifference {
    std::string name;
    TextChange value;
};

struct ModelDiff {
    std::optional<TextChange> typeName;
    std::vector<FieldDifference> fields;
    std::vector<OptionDifference> options;
    std::vector<GroupDifference> groups;
    std::vector<StoredDifference> stored;

    bool equal() const {
        return !typeName && fields.empty() && options.empty() && groups.empty() && stored.empty();
    }
};

// Compares `before` shown as `typeBefore` with `after` shown as `typeAfter`; controls that only
// one of the two pages has are left out. Without a type, the record's parts are compared. The
// key and code counters the programs keep alongside are not compared: no chip holds them.
ModelDiff diffModels(const ControllerModel& before, std::optional<ControllerType> typeBefore,
                     const ControllerModel& after, std::optional<ControllerType> typeAfter,
                     bool ds1995Form = false);

} // namespace okran
