#pragma once
// Which commands the main window offers in each state, as data (no Qt here but the last
// function, in ApplyCommands.cpp; the browser page follows the same rows): the form's own state at
// start, the state after a type change, after each page is shown, and after a damaged DS1995
// whose load the user declined. A row names the controls it sets (menus, actions, tool
// buttons) and leaves every other control as it is.

#include "ControllerTypes.h"
#include "Conversion.h"

#include <vector>

class QObject;

namespace okran {

struct CommandSetting {
    const char* control; // objectName of a QAction, QMenu or QWidget of the window
    bool enabled;
};
using CommandRow = std::vector<CommandSetting>;

// The form as loaded: only the 24C16 read among the chip commands, nothing to save, write,
// export or import.
const CommandRow& formCommands();
// Start-up with an adapter port: the reader buttons off.
const CommandRow& startCommands();
// After the type list changed to `type`: reading by the type's chips, no writing, saving,
// export or import (no page is shown).
CommandRow typeChangeCommands(ControllerType type);
// After TabSheet<sheet> was filled from the model.
CommandRow pageShownCommands(int sheet);
// After New made a fresh model of `type`: saving, the reader buttons and the writes of the
// type's chip.
CommandRow newFileCommands(ControllerType type);
// After a data file was opened: saving.
const CommandRow& dataFileOpenedCommands();
// After a conversion: the write commands of the target's chips and no others.
CommandRow conversionCommands(const ConversionRule& rule);
// After the user declined to load a DS1995 with a damaged header: nothing may be written.
const CommandRow& declinedLoadCommands();

// Sets every control the row names, found by objectName under `window`. A name that is not
// there is a programming error and throws std::logic_error.
void applyCommands(QObject* window, const CommandRow& row);

} // namespace okran
