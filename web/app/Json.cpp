/*
 * Builds JSON text by appending tokens to one string in the order of the calls. Each opening or
 * value call first runs separate(), which writes the comma between siblings and leaves it out
 * right after a key. first_ is set on every open bracket, so a container's first member gets no
 * comma. It is cleared on every close, so the closed container counts as a value of its parent.
 * Nothing checks nesting: the caller must pair every begin with its end.
 */
#include "Json.h"

#include <cstdio>

namespace okran::web {

void Json::separate() {
    // A key has just written its colon, so its value takes no comma. The flag is used up here, and
    // the value after it starts counting as an ordinary sibling.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_) out_ += ',';
    first_ = false;
}

Json& Json::beginObject() {
    separate();
    out_ += '{';
    first_ = true;
    return *this;
}

Json& Json::endObject() {
    out_ += '}';
    first_ = false;
    return *this;
}

Json& Json::beginArray() {
    separate();
    out_ += '[';
    first_ = true;
    return *this;
}

Json& Json::endArray() {
    out_ += ']';
    first_ = false;
    return *this;
}

Json& Json::key(std::string_view name) {
    // The name goes out as an escaped string, so the comma before the pair comes from this call's
    // separate().
    value(name);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

Json& Json::value(std::string_view text) {
    separate();
    out_ += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out_ += "\\\"";
            break;
        case '\\':
            out_ += "\\\\";
            break;
        case '\n':
            out_ += "\\n";
            break;
        case '\r':
            out_ += "\\r";
            break;
        case '\t':
            out_ += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out_ += escaped;
            } else {
                out_ += c;
            }
        }
    }
    out_ += '"';
    return *this;
}

Json& Json::value(bool flag) {
    separate();
    out_ += flag ? "true" : "false";
    return *this;
}

Json& Json::value(int number) {
    separate();
    out_ += std::to_string(number);
    return *this;
}

Json& Json::value(long number) {
    separate();
    out_ += std::to_string(number);
    return *this;
}

Json& Json::value(unsigned long number) {
    separate();
    out_ += std::to_string(number);
    return *this;
}

Json& Json::null() {
    separate();
    out_ += "null";
    return *this;
}

Json& Json::raw(std::string_view json) {
    separate();
    out_ += json;
    return *this;
}

} // namespace okran::web
