#pragma once
// JSON literals for the tool's --json outputs.

#include <string>

namespace okran::cli {

// A JSON string literal of UTF-8 text, control characters escaped.
std::string jsonString(const std::string& utf8);

inline std::string jsonBool(bool value) {
    return value ? "true" : "false";
}

} // namespace okran::cli
