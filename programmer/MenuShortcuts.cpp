#include "MenuShortcuts.h"

#include "PageEditing.h"
#include "StringGrid.h"
#include "TForm1.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStackedWidget>

namespace okran {

MenuShortcuts::MenuShortcuts(TForm1& form) : QObject(&form), form_(form) {
    struct Binding {
        QAction* item;
        QKeySequence::StandardKey standard;
        QKeySequence fallback; // where the platform has no binding (Save As, Exit on some)
    };
    const Binding bindings[] = {
        {form_.MFile_New, QKeySequence::New, Qt::CTRL | Qt::Key_N},
        {form_.MFile_Open, QKeySequence::Open, Qt::CTRL | Qt::Key_O},
        {form_.MFile_Save, QKeySequence::Save, Qt::CTRL | Qt::Key_S},
        {form_.N3, QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S},
        {form_.MFile_Print, QKeySequence::Print, Qt::CTRL | Qt::Key_P},
        {form_.MFile_Exit, QKeySequence::Quit, Qt::CTRL | Qt::Key_Q},
        {form_.N6, QKeySequence::HelpContents, Qt::Key_F1},
    };
    for (const Binding& binding : bindings) {
        QAction* action = binding.item;
        const QList<QKeySequence> standard = QKeySequence::keyBindings(binding.standard);
        action->setShortcuts(standard.isEmpty() ? QList{binding.fallback} : standard);
        action->setShortcutContext(Qt::WindowShortcut);
        // The menus are hidden until opened: the window itself carries the shortcuts.
        form_.addAction(action);
        actions_.append(action);
    }
    for (StringGrid* grid : form_.PageControl1->findChildren<StringGrid*>())
        grid->installEventFilter(this);
}

bool MenuShortcuts::isShortcut(const QKeySequence& pressed) const {
    for (const QAction* action : actions_)
        if (action->shortcuts().contains(pressed)) return true;
    return false;
}

bool MenuShortcuts::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isShortcut(QKeySequence(key->keyCombination())))
        return QObject::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) form_.editing().abandonEntries();
    // Not taken by the grid, so the window's shortcut runs; a key that still arrives (its
    // command is disabled) is no key digit.
    event->ignore();
    return true;
}

} // namespace okran
