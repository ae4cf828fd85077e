// The command rows of CommandStates.h set on the window's actions, menus and widgets.
#include "CommandStates.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace okran {

void applyCommands(QObject* window, const CommandRow& row) {
    for (const CommandSetting& setting : row) {
        QObject* control = window->findChild<QObject*>(QLatin1String(setting.control));
        if (auto* action = qobject_cast<QAction*>(control))
            action->setEnabled(setting.enabled);
        else if (auto* widget = qobject_cast<QWidget*>(control))
            widget->setEnabled(setting.enabled);
        else
            throw std::logic_error(std::string("no command control named ") + setting.control);
    }
}

} // namespace okran
