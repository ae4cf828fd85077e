/*
 * Finds the named controls on a laid-out page whose text does not fit them. textClipped judges one
 * widget by comparing its size with Qt's size hints, and only for labels, buttons, group boxes,
 * line edits and spin boxes. clipped walks every named, visible descendant of the page and can
 * also flag widgets that reach outside the page's rectangle. clippedControls applies both rules
 * and clippedTexts only the text rule.
 */
#include "PageFit.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

namespace okran {

namespace {

// qobject_cast also matches subclasses, so check boxes count as QAbstractButton and custom spin
// edits as QSpinBox. Other widgets, grids included, never fail this check.
bool textClipped(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        // A wrapping label may be narrower than its one-line text, so it fails only when it is
        // shorter than the height its text needs at its present width, or narrower than its
        // minimum size hint.
        if (label->wordWrap())
            return label->height() < label->heightForWidth(label->width()) ||
                   label->width() < label->minimumSizeHint().width();
        // A label that does not wrap needs its full size hint in both directions.
        return label->width() < label->sizeHint().width() ||
               label->height() < label->sizeHint().height();
    }
    // These controls are judged against the smaller minimum size hint rather than the size hint.
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QGroupBox*>(widget) ||
        qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QSpinBox*>(widget))
        return widget->width() < widget->minimumSizeHint().width() ||
               widget->height() < widget->minimumSizeHint().height();
    return false;
}

} // namespace

namespace {

QStringList clipped(const QWidget* page, bool withinPage) {
    QStringList names;
    const QRect area = page->rect();
    for (const QWidget* widget : page->findChildren<QWidget*>()) {
        // Qt's own parts (a spin box's line edit) go with their control.
        const QString name = widget->objectName();
        // Unnamed widgets and those whose name starts with "qt_" are skipped. isVisibleTo(page)
        // also drops controls that a fill hid, and it works before the page is on screen.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || !widget->isVisibleTo(page))
            continue;
        // mapTo works here because findChildren only returns descendants of page. The rectangle is
        // the widget's place in page coordinates, which is what area.contains compares.
        const QRect shown(widget->mapTo(page, QPoint(0, 0)), widget->size());
        if (textClipped(widget) || (withinPage && !area.contains(shown)))
            names << widget->objectName();
    }
    return names;
}

} // namespace

QStringList clippedControls(const QWidget* page) {
    return clipped(page, true);
}

QStringList clippedTexts(const QWidget* page) {
    return clipped(page, false);
}

} // namespace okran
