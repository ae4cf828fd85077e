#include "Message.h"

#include <ostream>

namespace okran {

std::string fillMessage(std::string_view pattern, std::string_view argument) {
    std::string out;
    out.reserve(pattern.size() + argument.size());
    std::size_t from = 0;
    for (std::size_t at = pattern.find("{}"); at != std::string_view::npos;
         at = pattern.find("{}", from)) {
        out.append(pattern.substr(from, at - from));
        out.append(argument);
        from = at + 2;
    }
    out.append(pattern.substr(from));
    return out;
}

std::string Notice::text(Language language) const {
    if (!message) return argument;
    return fillMessage(language == Language::Russian ? message->russian : message->english,
                       argument);
}

std::string Notice::caption(Language language) const {
    if (!message) return {};
    return std::string(language == Language::Russian ? message->captionRussian
                                                     : message->captionEnglish);
}

void StreamMessageSink::show(const Notice& notice) {
    const std::string caption = notice.caption(language_);
    if (!caption.empty()) out_ << caption << ": ";
    out_ << notice.text(language_) << '\n';
    out_.flush();
}

} // namespace okran
