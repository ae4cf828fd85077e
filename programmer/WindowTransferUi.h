#pragma once
// How the chip transfers and the adapter link reach the main window: their messages and
// questions become modal boxes in the window's language, the progress drives CGauge1, and
// the waits for the adapter keep the window repainting and answering.

#include "AdapterLink.h"
#include "TransferUi.h"

namespace okran {

class TForm1;

class WindowTransferUi : public MessageSink, public TransferUi {
public:
    explicit WindowTransferUi(TForm1& form) : form_(form) {}

    // MessageSink
    void show(const Notice& notice) override;
    // TransferUi
    void showMessage(const Notice& notice) override { show(notice); }
    bool askOkCancel(const Notice& question) override;
    void progressStart(int maximum) override;
    void progressAdvance(int count) override;
    void progressHide() override;
    void readerModeEnded() override;

    // The link's wait: window events run (Timer1 polls on its ticks); with pollAfterSend
    // the first poll of each exchange runs at once.
    void pump(AdapterLink& link);

private:
    TForm1& form_;
    int value_ = 0;
    int shown_ = 0;
    int step_ = 1;
};

} // namespace okran
