/*
 * Fills a message's "{}" and "{2}" marks with a notice's arguments, picks the text and caption by
 * language, and prints notices for the stream sink.
 */
#include "Message.h"

#include <ostream>

namespace okran {

namespace {

std::string replaceAll(std::string_view pattern, std::string_view mark, std::string_view by) {
    std::string out;
    // Reserves room for one replacement; more replacements let the string grow.
    out.reserve(pattern.size() + by.size());
    std::size_t from = 0;
    for (std::size_t at = pattern.find(mark); at != std::string_view::npos;
         at = pattern.find(mark, from)) {
        out.append(pattern.substr(from, at - from));
        out.append(by);
        // Searching resumes in the pattern past the mark, so text inserted from `by` is never
        // searched again.
        from = at + mark.size();
    }
    out.append(pattern.substr(from));
    return out;
}

} // namespace

std::string fillMessage(std::string_view pattern, std::string_view argument,
                        std::string_view argument2) {
    // "{2}" first, so an argument that happens to contain "{2}" is left as it is.
    return replaceAll(replaceAll(pattern, "{2}", argument2), "{}", argument);
}

std::string Notice::text(Language language) const {
    // A notice without a message shows its argument as the whole text.
    if (!message) return argument;
    return fillMessage(language == Language::Russian ? message->russian : message->english,
                       argument, argument2);
}

std::string Notice::caption(Language language) const {
    if (!message) return {};
    return std::string(language == Language::Russian ? message->captionRussian
                                                     : message->captionEnglish);
}

void StreamMessageSink::show(const Notice& notice) {
    const std::string caption = notice.caption(language_);
    // A message with empty captions prints its text alone.
    if (!caption.empty()) out_ << caption << ": ";
    out_ << notice.text(language_) << '\n';
    out_.flush();
}

} // namespace okran
