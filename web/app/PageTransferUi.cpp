#include "PageTransferUi.h"

#include "PageUpdates.h"

#include <emscripten.h>

// clang-format off
// Shows a message box (a notice as noticeJson() writes it) with `buttons` ("ok", "okcancel",
// "yesno") and suspends until the user answers: 1 for OK or Yes, 0 otherwise.
EM_ASYNC_JS(int, okran_chip_ask, (const char* notice, const char* buttons), {
    const chip = globalThis.okranChip;
    if (!chip || !chip.ask) return 0;
    try {
        return (await chip.ask(JSON.parse(UTF8ToString(notice)), UTF8ToString(buttons))) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, okran_chip_progress, (int value, int maximum), {
    if (globalThis.okranChip && globalThis.okranChip.progress)
        globalThis.okranChip.progress(value, maximum);
});

EM_JS(void, okran_chip_readers_raised, (), {
    if (globalThis.okranChip && globalThis.okranChip.readersRaised)
        globalThis.okranChip.readersRaised();
});
// clang-format on

namespace okran::web {

void PageTransferUi::show(const Notice& notice) {
    okran_chip_ask(noticeJson(notice).c_str(), "ok");
}

bool PageTransferUi::askOkCancel(const Notice& question) {
    return okran_chip_ask(noticeJson(question).c_str(), "okcancel") != 0;
}

bool PageTransferUi::askYesNo(const Notice& question) {
    return okran_chip_ask(noticeJson(question).c_str(), "yesno") != 0;
}

void PageTransferUi::progressStart(int maximum) {
    value_ = 0;
    shown_ = 0;
    maximum_ = maximum;
    // A few hundred pixels wide: a step of 1/512 of the way is finer than a pixel.
    step_ = maximum > 512 ? maximum / 512 : 1;
    okran_chip_progress(0, maximum);
}

void PageTransferUi::progressAdvance(int count) {
    value_ += count;
    if (value_ - shown_ >= step_ || value_ >= maximum_) {
        shown_ = value_;
        okran_chip_progress(value_, maximum_);
    }
}

void PageTransferUi::progressHide() {
    okran_chip_progress(-1, maximum_);
}

void PageTransferUi::readerModeEnded() {
    okran_chip_readers_raised();
}

} // namespace okran::web
