#pragma once
// A page view as the JSON the page's JavaScript draws from:
//   {"id": "TabSheet1", "focus": "SGrid1", "receiver": "SGrid1",
//    "fields": [{"control", "kind": "mask"|"edit"|"spin", "positions", "labelControl", "label",
//                "text", "hint", spin edits: "min", "max", "inRange", "shown", "bound"}],
//    "labels": [{"control", "text"}],
//    "optionGroup": {"control", "text", "visible"} or null,
//    "options": [{"control", "checked", "enabled", "visible", "caption", "hint"}],
//    "tables": [{"control", "captionControl", "caption", "rows": [[cell texts]], row 0 the
//                header, "current": [column, row]}]}
// Texts in the language of `languageFlag`; the tables' cells as the grids hold them (a key
// being typed shows as typed so far).

#include "PageGrids.h"
#include "PageView.h"

#include <string>

namespace okran::web {

std::string pageJson(const PageView& view, int languageFlag, const PageGrids& grids);

} // namespace okran::web
