#pragma once
// Keys and codes as people write them: a key as six hexadecimal digits, a code as four
// decimal digits. Used where keys and codes come in as text from outside the window (the
// command line, a spreadsheet), with the window's own rules for what a key and a code are.

#include "ControllerModel.h"
#include "editing/KeyPlacement.h"

#include <optional>
#include <string_view>

namespace okran {

// Six hexadecimal digits, in any letter case, on their own or in pairs between blanks
// ("ABCDEF", "AB CD EF"), with blanks around them allowed, read as the page shows a key: the
// key's number, most significant pair first. nullopt for any other text.
std::optional<KeyCode> parseKeyText(std::string_view text);

// The same digits read as the three bytes in the order a reader of `reader` sends them: a
// Touch Memory reader sends the number least significant byte first (the page shows its
// pairs the other way round), an RFID reader most significant byte first (as the page shows).
std::optional<KeyCode> parseKeyText(std::string_view text, KeyByteOrder reader);

// The key with its three bytes the other way round: what a key typed in the wrong order is.
KeyCode withBytesReversed(const KeyCode& key);

// A code as its "%04X" text, blanks around it allowed: four decimal digits, or fewer, as a
// spreadsheet leaves "0123" (read as 0123), or four hexadecimal digits, as the page shows a code
// whose stored nibbles are no digits (a damaged chip's "1E10"). nullopt for any other text.
std::optional<DigitWord> parseCodeText(std::string_view text);

// Blanks at both ends removed.
std::string_view trimmed(std::string_view text);

} // namespace okran
