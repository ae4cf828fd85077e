#pragma once
// What each key does in the key tables and master-key fields, the same in the window and in
// the web page: the arrows and page keys always move the current cell, Tab always leaves the
// table, Escape drops the entry in progress, and only a key that would change data is ever
// refused. Also the reading of a pasted key or code as the installer receives them.

#include "DigitCoding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace okran {

enum class KeyRole {
    Move,    // arrows, Home, End (with Ctrl the first or last row), Page Up, Page Down
    Leave,   // Tab and Shift+Tab: the focus goes to the next or previous control
    Abandon, // Escape: the entry in progress is dropped, the cell shows what it holds
    Type,    // a digit or hex digit, typed into the current cell's entry
    Commit,  // Return: a finished entry is stored
    Delete,  // Delete, Clear and Backspace (which of them each table takes, its rules say)
    Copy,    // Ctrl+C: the current cell's text to the clipboard
    Paste,   // Ctrl+V: a key or code from the clipboard, through the rules of typing
    Ignore,  // anything else: nothing happens
};

KeyRole keyRole(int key);
// The role changes data (and so needs the reader kind in a key cell).
bool changesData(KeyRole role);

// Why a key or paste changed nothing; the window's status bar and the page's note say it.
enum class EntryRefusal {
    ReaderNotChosen, // a key typed or pasted into a key cell before a reader button is down
    PasteNotKey,     // the pasted text is no key of six hex digits
    PasteNotCode,    // the pasted text is no code of four digits
    PasteNoCell,     // the current cell takes neither a key nor a code
};

// A key as written down or sent by e-mail: six hex digits in either case, with or without
// blanks between them ("AB12CD", "ab 12 cd", "AB-12-CD" is not one). The value reads as the
// cell shows it: "AB 12 CD" is 0xAB12CD.
std::optional<std::uint32_t> pastedKey(std::string_view text);
// A typed or pasted key's value as the three bytes a reader sends, r0 the least significant.
std::array<std::uint8_t, 3> typedKeyBytes(std::uint32_t value);
// A code: four decimal digits, blanks around them allowed ("0123").
std::optional<DigitWord> pastedCode(std::string_view text);
// The pasted text as a message quotes it: one line, at most 12 characters, control
// characters as blanks.
std::string quotedPaste(std::string_view text);

} // namespace okran
