#pragma once
// How the chip transfers and the adapter link reach the browser page: messages and questions
// become the page's message boxes (the program waits for the answer, suspended, while the page
// runs on), the progress drives CGauge1, and the end of a reader mode raises the reader buttons.
// The JavaScript side is window.okranChip (site/chip.js).

#include "AdapterLink.h"
#include "TransferUi.h"

namespace okran::web {

class PageTransferUi : public MessageSink, public TransferUi {
public:
    // MessageSink
    void show(const Notice& notice) override;
    // TransferUi
    void showMessage(const Notice& notice) override { show(notice); }
    bool askOkCancel(const Notice& question) override;
    void progressStart(int maximum) override;
    void progressAdvance(int count) override;
    void progressHide() override;
    void readerModeEnded() override;

    // A question with Yes and No; true for Yes.
    bool askYesNo(const Notice& question);

private:
    int value_ = 0;
    int shown_ = 0;
    int step_ = 1;
    int maximum_ = 0;
};

} // namespace okran::web
