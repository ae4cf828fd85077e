#include "WindowTransferUi.h"

#include "TForm1.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace okran {

void WindowTransferUi::show(const Notice& notice) {
    form_.showNotice(notice);
}

bool WindowTransferUi::askOkCancel(const Notice& question) {
    return form_.prompts().askNotice(question, form_.language(), Prompts::Buttons::OkCancel) ==
           Prompts::Answer::Ok;
}

void WindowTransferUi::progressStart(int maximum) {
    value_ = 0;
    shown_ = 0;
    // The bar is a few hundred pixels wide: a step of 1/512 of the way is finer than a pixel.
    step_ = maximum > 512 ? maximum / 512 : 1;
    form_.CGauge1->setRange(0, maximum);
    form_.CGauge1->setValue(0);
    form_.CGauge1->show();
}

void WindowTransferUi::progressAdvance(int count) {
    value_ += count;
    if (value_ - shown_ >= step_ || value_ >= form_.CGauge1->maximum()) {
        shown_ = value_;
        form_.CGauge1->setValue(value_);
    }
}

void WindowTransferUi::progressHide() {
    form_.CGauge1->hide();
}

void WindowTransferUi::readerModeEnded() {
    form_.ToolButton5->setChecked(false);
    form_.ToolButton6->setChecked(false);
}

void WindowTransferUi::pump(AdapterLink& link) {
    // Repaints and clicks first, so a transfer whose replies come at once still shows its
    // progress and answers the user.
    QCoreApplication::processEvents();
    if (link.ReplyComplete || !link.Waiting) return;
    if (link.Timing().pollAfterSend && link.TickCount == 0) {
        link.Poll();
        return;
    }
    if (!form_.Timer1->isActive()) {
        // No timer to wake the loop (the reduced window of an unreadable device list).
        QThread::msleep(static_cast<unsigned long>(link.Timing().tick.count()));
        link.Poll();
        return;
    }
    // Timer1 fires within one tick, so this returns within one tick.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace okran
