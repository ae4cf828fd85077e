/*
 * Turns keys and codes written as text into values. The text is trimmed and split into hexadecimal
 * pairs or nibbles, and its form is checked. A key's three bytes then go through receivedKey with
 * the reader's byte order, so a typed key takes the same path as bytes sent by a reader.
 */
#include "tables/KeyText.h"

#include <array>
#include <cstdint>

namespace okran {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

namespace {

// Three pairs, each but the first after one blank or none, in the order they are written.
std::optional<std::array<std::uint8_t, 3>> hexPairs(std::string_view text) {
    text = trimmed(text);
    std::array<std::uint8_t, 3> pairs{};
    std::size_t at = 0;
    for (std::size_t pair = 0; pair < 3; ++pair) {
        // Only one space is skipped between pairs. A tab or two spaces leave a blank where a digit
        // must be, and the text is refused.
        if (pair > 0 && at < text.size() && text[at] == ' ') ++at;
        if (at + 2 > text.size()) return std::nullopt;
        const int high = hexDigit(text[at]);
        const int low = hexDigit(text[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        pairs[pair] = static_cast<std::uint8_t>(high * 16 + low);
        at += 2;
    }
    // Anything left over, such as a seventh digit, refuses the whole text. For example, "AB CDEF"
    // ends with at equal to 7, its size, and is read.
    if (at != text.size()) return std::nullopt;
    return pairs;
}

} // namespace

std::optional<KeyCode> parseKeyText(std::string_view text) {
    // The page's most significant pair first is the order an RFID reader sends.
    return parseKeyText(text, KeyByteOrder::Rfid);
}

std::optional<KeyCode> parseKeyText(std::string_view text, KeyByteOrder reader) {
    const auto pairs = hexPairs(text);
    if (!pairs) return std::nullopt;
    return receivedKey(reader, *pairs);
}

KeyCode withBytesReversed(const KeyCode& key) {
    return KeyCode::fromMemory(key.bytes[2], key.bytes[1], key.bytes[0]);
}

std::optional<DigitWord> parseCodeText(std::string_view text) {
    text = trimmed(text);
    if (text.empty() || text.size() > 4) return std::nullopt;
    bool decimal = true;
    DigitWord code = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0) return std::nullopt;
        decimal = decimal && digit < 10;
        // Each digit becomes one nibble, so "0123" and "123" both give 0x0123.
        code = static_cast<DigitWord>((code << 4) | digit);
    }
    // Letters are taken only in a full four-digit code: "1E10" is read, while "1E1" is refused.
    if (!decimal && text.size() != 4) return std::nullopt;
    return code;
}

} // namespace okran
