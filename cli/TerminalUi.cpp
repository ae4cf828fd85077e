/*
 * Gives the chip transfers a terminal: notices and questions go to the error stream in the
 * language given at construction, answers are read from the input stream, and progress is drawn as
 * one line that is rewritten in place. clearBar erases the bar before any other text is written,
 * and show draws it again afterwards while a transfer is under way, so a message never lands on
 * the bar's line. progressStart sets the bar state, progressAdvance moves it forward, and
 * progressHide clears and resets it.
 */
#include "TerminalUi.h"

#include <cstdlib>
#include <istream>
#include <ostream>
#include <string>

namespace okran::cli {
namespace {

// The bar is this many cells wide, made of '#' for done and '.' for the rest.
constexpr int kBarWidth = 40;

// Trailing carriage returns and spaces are trimmed first. A bare Enter counts as yes; any other
// text, such as "n", counts as no unless it is one of the listed words.
bool isYes(std::string answer) {
    while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' '))
        answer.pop_back();
    return answer.empty() || answer == "y" || answer == "Y" || answer == "yes" || answer == "ok" ||
           answer == "OK" || answer == "д" || answer == "да";
}

} // namespace

Language languageFromEnvironment() {
    const char* lang = std::getenv("LANG");
    const std::string value = lang ? lang : "";
    // `rfind` from position 0 is a prefix test: "ru_RU.UTF-8" gives Russian, while an unset or
    // empty LANG gives English.
    return value.rfind("ru", 0) == 0 ? Language::Russian : Language::English;
}

// Reads the environment on every call rather than using a TerminalUi's language.
const char* inUserLanguage(const char* english, const char* russian) {
    return languageFromEnvironment() == Language::Russian ? russian : english;
}

TerminalUi::TerminalUi(Language language, bool assumeYes, std::istream& in, std::ostream& err,
                       bool progressBar)
    : language_(language), assumeYes_(assumeYes), in_(in), err_(err), progressBar_(progressBar) {}

void TerminalUi::show(const Notice& notice) {
    clearBar();
    const std::string caption = notice.caption(language_);
    if (!caption.empty()) err_ << caption << ": ";
    err_ << notice.text(language_) << '\n';
    err_.flush();
    drawnPercent_ = -1;
    // The bar is drawn again only while a transfer is under way and not finished. drawnPercent_
    // was reset above so that drawBar does not skip the same figure.
    if (value_ > 0 && value_ < maximum_) drawBar();
}

bool TerminalUi::askOkCancel(const Notice& question) {
    clearBar();
    err_ << question.text(language_);
    if (assumeYes_) {
        err_ << '\n';
        err_.flush();
        return true;
    }
    err_ << (language_ == Language::Russian ? " [Enter: OK, n: отмена] "
                                            : " [Enter: OK, n: cancel] ");
    err_.flush();
    std::string answer;
    // End of input, as in a script or a closed pipe, is taken as cancel.
    if (!std::getline(in_, answer)) {
        // Standard input ended (a script, a closed pipe): say why nothing more happens.
        err_ << '\n'
             << (language_ == Language::Russian
                     ? "Нет ответа: отменено (--yes отвечает OK без вопроса)"
                     : "No answer: cancelled (--yes answers OK without asking)")
             << '\n';
        err_.flush();
        return false;
    }
    return isYes(answer);
}

void TerminalUi::progressStart(int maximum) {
    // A zero or negative maximum becomes 0, which makes drawBar draw nothing.
    maximum_ = maximum > 0 ? maximum : 0;
    value_ = 0;
    drawnPercent_ = -1;
    drawBar();
}

void TerminalUi::progressAdvance(int count) {
    value_ += count;
    drawBar();
}

void TerminalUi::progressHide() {
    clearBar();
    maximum_ = value_ = 0;
}

void TerminalUi::drawBar() {
    if (!progressBar_ || maximum_ <= 0) return;
    // The value is capped at the maximum. E.g. maximum 200 and value 50 give 25% and 10 of the 40
    // cells filled.
    const long value = value_ < maximum_ ? value_ : maximum_;
    const int percent = static_cast<int>(value * 100 / maximum_);
    if (percent == drawnPercent_) return; // redraw only when the figure changes
    drawnPercent_ = percent;
    const int filled = static_cast<int>(value * kBarWidth / maximum_);
    err_ << "\r[" << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "] "
         << percent << "% " << value << '/' << maximum_;
    err_.flush();
    barShown_ = true;
}

void TerminalUi::clearBar() {
    if (!barShown_) return;
    // The carriage return goes back to column 0, and ESC [K erases to the end of the line.
    err_ << "\r\033[K";
    err_.flush();
    barShown_ = false;
}

} // namespace okran::cli
