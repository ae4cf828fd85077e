#pragma once
// The printed record of a controller, "report.txt": a blank address form to fill in by hand,
// then the passwords, codes and key tables of the tab page that is shown, cell for cell as the
// page shows them. UTF-8 text with "\n" line ends.

#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "PageView.h"

#include <string>

namespace okran {

constexpr const char* kReportFileName = "report.txt";

// The report of the page `page` in `languageFlag` (0 Russian, anything else English). With no
// page (no type selected) the report is the address form alone.
std::string reportText(const PageView* page, int languageFlag);

// The report of the page that shows `model` as `type` (`ds1995Form`: the DS1995 page of type 5).
std::string reportText(const ControllerModel& model, ControllerType type, bool ds1995Form,
                       int languageFlag);

} // namespace okran
