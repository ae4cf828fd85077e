/*
 * Shows a blue label with a pointing-hand cursor that emits clicked() when released with the left
 * button.
 */
#include "FeedbackLabel.h"

#include <QMouseEvent>

namespace okran::combine {

FeedbackLabel::FeedbackLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    setPalette(blue);
}

void FeedbackLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A press that is dragged off the label and released outside it emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace okran::combine
