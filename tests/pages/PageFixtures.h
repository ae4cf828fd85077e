#pragma once
// Models to show on the pages: a controller of each type as an installer would have it (some
// apartments with codes and keys, the rest empty), and the view of its page.

#include "ControllerModel.h"
#include "PageView.h"

#include <QString>

#include <vector>

namespace okran {

struct PageFixture {
    ControllerType type;
    bool ds1995Form;
    const char* name; // for file names and test rows: "type0", "type5-ds1995"
};

// Every type's page once, the DS1995 form of type 5 as well.
const std::vector<PageFixture>& pageFixtures();

// resetModel of `type`, then keys, codes, system or guard keys and a master key in use.
ControllerModel fixtureModel(ControllerType type);

// Every slot, extra key and code distinct and in use, so any cell names the slot it shows.
ControllerModel numberedModel();

PageView viewOf(const ControllerModel& model, ControllerType type, bool ds1995Form = false);

// 1 for "TabSheet1".
int pageNumberOf(const PageView& view);

} // namespace okran
