/*
 * Puts the entries of windowTexts() onto the window's Qt controls by object name, each text as a
 * caption or as a hint. windowText looks up one entry by control name. Language flag 0 picks the
 * Russian text and any other flag the English one.
 */
#include "WindowTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace okran {
namespace {

// The casts are tried in order, so a QMenu gets a title and not a window title, though it is also
// a QWidget. A widget of no listed kind gets its window title, and a non-widget object of no
// listed kind is left unchanged.
void setCaption(QObject* control, const QString& text) {
    if (auto* menu = qobject_cast<QMenu*>(control))
        menu->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
    else if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setWindowTitle(text);
}

} // namespace

// A linear search in which the first entry with the name wins, whether it is a caption or a hint.
// An unknown name gives an empty string.
QString windowText(const char* control, int languageFlag) {
    for (const WindowText& entry : windowTexts())
        if (QLatin1String(entry.control) == QLatin1String(control))
            return QString::fromUtf8(languageFlag == 0 ? entry.russian : entry.english);
    return {};
}

// An object that is neither an action nor a widget is left without a hint.
void setHint(QObject* control, const QString& hint) {
    if (auto* action = qobject_cast<QAction*>(control)) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    } else if (auto* widget = qobject_cast<QWidget*>(control)) {
        widget->setToolTip(hint);
        widget->setStatusTip(hint);
    }
}

void applyWindowTexts(QObject* window, int languageFlag) {
    for (const WindowText& entry : windowTexts()) {
        // The window itself is matched by its own objectName, because findChild searches only its
        // children.
        QObject* control = window->objectName() == QLatin1String(entry.control)
                               ? window
                               : window->findChild<QObject*>(QLatin1String(entry.control));
        if (!control) continue;
        const QString text = QString::fromUtf8(languageFlag == 0 ? entry.russian : entry.english);
        if (entry.property == TextProperty::Caption)
            setCaption(control, text);
        else
            setHint(control, text);
    }
}

} // namespace okran
