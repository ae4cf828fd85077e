#include "StatusHintCutter.h"

#include <QEvent>
#include <QSizeGrip>
#include <QStatusBar>

#include <algorithm>

namespace okran {

namespace {
constexpr int kMargin = 6; // QStatusBar paints its message this far from the area's ends
} // namespace

StatusHintCutter::StatusHintCutter(QStatusBar* bar, QWidget* messageArea)
    : QObject(bar), bar_(bar), messageArea_(messageArea) {
    connect(bar, &QStatusBar::messageChanged, this, &StatusHintCutter::messageChanged);
    bar->installEventFilter(this);
}

void StatusHintCutter::messageChanged(const QString& message) {
    // The cut text comes back through this signal too; it is a prefix of the whole.
    const bool ours = message.endsWith(QChar(0x2026)) && whole_.startsWith(message.chopped(1));
    if (!ours) whole_ = message;
    if (!whole_.isEmpty()) cut();
}

bool StatusHintCutter::eventFilter(QObject* watched, QEvent* event) {
    // A resize of the bar, or of the fields beside it (their layout asks the bar again).
    if (watched == bar_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        && !bar_->currentMessage().isEmpty())
        cut();
    return false;
}

void StatusHintCutter::cut() {
    const QString shown =
        bar_->fontMetrics().elidedText(whole_, Qt::ElideRight, messageWidth());
    if (shown != bar_->currentMessage()) bar_->showMessage(shown);
}

int StatusHintCutter::messageWidth() const {
    // The message area label is hidden while a hint shows, and its size may be stale or never
    // set: measure from the bar and its visible fields instead.
    int right = bar_->width() - 2 * kMargin;
    for (QWidget* field : bar_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (field != messageArea_ && field->isVisible() && !qobject_cast<QSizeGrip*>(field))
            right = std::min(right, field->geometry().left() - kMargin);
    return std::max(0, right - kMargin);
}

} // namespace okran
