#pragma once
// The chip transfers on a terminal: messages as "caption: text" lines on standard error, the
// copy's questions answered on standard input (or taken as OK with --yes), and a progress bar
// on standard error while it is a terminal.

#include "Message.h"
#include "TransferUi.h"

#include <iosfwd>

namespace okran::cli {

// Russian when LANG starts with "ru", English otherwise.
Language languageFromEnvironment();
// The text of the two that is in that language.
const char* inUserLanguage(const char* english, const char* russian);

class TerminalUi : public MessageSink, public TransferUi {
public:
    TerminalUi(Language language, bool assumeYes, std::istream& in, std::ostream& err,
               bool progressBar);

    void show(const Notice& notice) override;
    void showMessage(const Notice& notice) override { show(notice); }
    bool askOkCancel(const Notice& question) override;
    void progressStart(int maximum) override;
    void progressAdvance(int count) override;
    void progressHide() override;

private:
    void drawBar();
    void clearBar();

    Language language_;
    bool assumeYes_;
    std::istream& in_;
    std::ostream& err_;
    bool progressBar_;
    bool barShown_ = false;
    long maximum_ = 0;
    long value_ = 0;
    int drawnPercent_ = -1;
};

} // namespace okran::cli
