#pragma once
// A small writer of JSON text: what the page's C++ hands to its JavaScript. Values go in
// order; the writer puts the commas and escapes the strings (which are UTF-8).

#include <string>
#include <string_view>

namespace okran::web {

class Json {
public:
    Json& beginObject();
    Json& endObject();
    Json& beginArray();
    Json& endArray();
    // The name of the next value inside an object.
    Json& key(std::string_view name);
    Json& value(std::string_view text);
    Json& value(const char* text) { return value(std::string_view(text ? text : "")); }
    Json& value(const std::string& text) { return value(std::string_view(text)); }
    Json& value(bool flag);
    Json& value(int number);
    Json& value(long number);
    Json& value(unsigned long number);
    Json& null();
    // A value already written as JSON text.
    Json& raw(std::string_view json);

    // key(name).value(v) in one step.
    template <typename T> Json& field(std::string_view name, const T& v) {
        key(name);
        return value(v);
    }

    const std::string& text() const { return out_; }

private:
    void separate();

    std::string out_;
    bool first_ = true; // no value yet in the open object or array
    bool afterKey_ = false;
};

} // namespace okran::web
