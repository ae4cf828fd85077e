#pragma once
// User messages as data. Every module keeps its messages in a table of `Message` entries
// (Russian and English text, caption, icon); an operation that fails hands a `Notice` to
// the `MessageSink` its caller supplied, and the sink picks the language when it shows it.

#include <iosfwd>
#include <string>
#include <string_view>

namespace okran {

// 0 Russian, 1 English: the value stored in the language setting.
enum class Language : int { Russian = 0, English = 1 };

enum class MessageIcon { None, Information, Warning, Error, Question };

struct Message {
    std::string_view id;             // stable name, e.g. "link.port-busy"; for tests and logs
    std::string_view russian;        // "{}" stands for the notice's argument
    std::string_view english;        // "{}" stands for the notice's argument
    std::string_view captionRussian; // empty: the platform's default title
    std::string_view captionEnglish;
    MessageIcon icon;
};

// One message to show, with its argument (a port name, a system error text) filled in.
struct Notice {
    const Message* message = nullptr;
    std::string argument;
    std::string argument2{}; // for "{2}", in the few messages that name two things

    std::string text(Language language) const;
    std::string caption(Language language) const;
    MessageIcon icon() const { return message ? message->icon : MessageIcon::None; }
    std::string_view id() const { return message ? message->id : std::string_view(); }
};

// Replaces every "{}" in `pattern` with `argument` and every "{2}" with `argument2`.
std::string fillMessage(std::string_view pattern, std::string_view argument,
                        std::string_view argument2 = {});

// Where failures are reported. A window shows a modal box and returns when it is closed; the
// command line prints; tests record.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(const Notice& notice) = 0;
};

// Prints "caption: text" lines to a stream (standard error for the command line).
class StreamMessageSink : public MessageSink {
public:
    StreamMessageSink(std::ostream& out, Language language) : out_(out), language_(language) {}
    void show(const Notice& notice) override;

private:
    std::ostream& out_;
    Language language_;
};

} // namespace okran
