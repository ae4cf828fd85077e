#pragma once
// Whether a laid-out page shows all of its texts: the names of the visible labels, check
// boxes, group boxes, fields and grids that are narrower or lower than their text needs, or
// that reach past the page.

#include <QStringList>

class QWidget;

namespace okran {

QStringList clippedControls(const QWidget* page);
// The same for a page that scrolls: only the controls too small for their text, wherever they are.
QStringList clippedTexts(const QWidget* page);

} // namespace okran
