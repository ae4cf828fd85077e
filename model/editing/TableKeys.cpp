/*
 * Tells what each key does in the tables, reads pasted keys and codes, splits a key value into the
 * bytes a reader sends, and quotes pasted text for messages. keyRole looks a key up in a fixed
 * table first and only then asks vk::isHex. The two paste readers share isBlank and hexDigit. A
 * pasted key reads most significant digit first, and typedKeyBytes then stores it least
 * significant byte first.
 */
#include "editing/TableKeys.h"

#include "editing/EditKeys.h"

#include <string>

namespace okran {

namespace {

struct KeyRoleRow {
    int key;
    KeyRole role;
};

// The keys with a role of their own; the digits and hex letters are typed (vk::isHex).
const KeyRoleRow kKeyRoles[] = {
    {vk::Up, KeyRole::Move},        {vk::Down, KeyRole::Move},     {vk::Left, KeyRole::Move},
    {vk::Right, KeyRole::Move},     {vk::Home, KeyRole::Move},     {vk::End, KeyRole::Move},
    {vk::PageUp, KeyRole::Move},    {vk::PageDown, KeyRole::Move}, {vk::Tab, KeyRole::Leave},
    {vk::Escape, KeyRole::Abandon}, {vk::Return, KeyRole::Commit}, {vk::Delete, KeyRole::Delete},
    {vk::Clear, KeyRole::Delete},   {vk::Back, KeyRole::Delete},   {vk::Copy, KeyRole::Copy},
    {vk::Paste, KeyRole::Paste},
};

constexpr std::size_t kQuotedLength = 12;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

// The first matching row decides. A key not in the table is Type only when vk::isHex accepts it,
// and Ignore otherwise.
KeyRole keyRole(int key) {
    for (const KeyRoleRow& row : kKeyRoles)
        if (row.key == key) return row.role;
    return vk::isHex(key) ? KeyRole::Type : KeyRole::Ignore;
}

bool changesData(KeyRole role) {
    return role == KeyRole::Type || role == KeyRole::Commit || role == KeyRole::Delete ||
           role == KeyRole::Paste;
}

// Blanks anywhere are skipped, and each other character must be a hex digit. A seventh digit is
// refused at once, so value never goes past 24 bits. Example: "ab 12 cd" gives 0xAB12CD. Empty or
// all-blank text ends with digits 0 and is refused.
std::optional<std::uint32_t> pastedKey(std::string_view text) {
    std::uint32_t value = 0;
    int digits = 0;
    for (const char c : text) {
        if (isBlank(c)) continue;
        const int digit = hexDigit(c);
        if (digit < 0 || ++digits > 6) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (digits != 6) return std::nullopt;
    return value;
}

// Casts keep only the low eight bits of each shift: 0xAB12CD gives {0xCD, 0x12, 0xAB}. Bits above
// 24 are dropped.
std::array<std::uint8_t, 3> typedKeyBytes(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16)};
}

// Only leading and trailing blanks are trimmed. A blank inside breaks the length or digit test.
// Each decimal digit takes its own nibble, so "0123" becomes 0x0123 and "9999" becomes 0x9999.
std::optional<DigitWord> pastedCode(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (text.size() != 4) return std::nullopt;
    DigitWord code = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        code = static_cast<DigitWord>((code << 4) | (c - '0'));
    }
    return code;
}

// The limit counts bytes. Past twelve bytes, UTF-8 continuation bytes are still appended until the
// next lead byte, and then the ellipsis ends the text. Short text gets no ellipsis. The unsigned
// test keeps bytes of 0x80 and above as they are.
std::string quotedPaste(std::string_view text) {
    std::string quoted;
    for (const char c : text) {
        if (quoted.size() >= kQuotedLength) {
            // Cut on a character's first byte, so UTF-8 text stays whole.
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                quoted += "…";
                break;
            }
        }
        quoted += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return quoted;
}

} // namespace okran
