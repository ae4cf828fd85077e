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
// ("ABCDEF", "AB CD EF"), with blanks around them allowed. They are read as the number a
// reader of `order` presents, as typing it into a key table with that reader kind chosen does:
// a Touch Memory key reads as the page shows it, an RFID key with its bytes the other way
// round. nullopt for any other text.
std::optional<KeyCode> parseKeyText(std::string_view text,
                                    KeyByteOrder order = KeyByteOrder::TouchMemory);

// A code as its "%04X" text, blanks around it allowed: four decimal digits, or fewer, as a
// spreadsheet leaves "0123" (read as 0123), or four hexadecimal digits, as the page shows a code
// whose stored nibbles are no digits (a damaged chip's "1E10"). nullopt for any other text.
std::optional<DigitWord> parseCodeText(std::string_view text);

// Blanks at both ends removed.
std::string_view trimmed(std::string_view text);

} // namespace okran
