#pragma once
// A spreadsheet file as the text its cells are read from. Spreadsheets save CSV in UTF-8 (with
// a byte order mark or without), in UTF-16 with one, or in the Windows code page; and where
// the comma is the decimal separator (Russian regional settings) they put semicolons between
// the cells. The reader takes each of them as such a user expects.

#include "PageView.h"

#include <string>
#include <string_view>
#include <utility>

namespace okran {

enum class CsvEncoding {
    Utf8,
    Utf16, // little or big endian, told by its byte order mark
    Windows1251,
};

struct CsvText {
    std::string text; // UTF-8; a UTF-8 byte order mark stays, the reader skips it
    CsvEncoding encoding = CsvEncoding::Utf8;
    char separator = ','; // ',', ';' or a tab
};

// The text of a file's bytes: UTF-16 when they start with its byte order mark; UTF-8 when
// they are valid UTF-8; else Windows-1251. The separator is the one of comma, semicolon and
// tab that the first line holds most of outside quotes (the comma when it holds none).
CsvText decodeCsvFile(std::string_view bytes);

// What the file is when it is not UTF-8 with commas ("Windows-1251, semicolon-separated (as a
// Russian spreadsheet saves it)"); empty texts for that plain form.
BilingualText csvFormName(const CsvText& text);

// The length of the UTF-8 sequence at `at` and its code point; length 0 when the bytes are no
// UTF-8 there (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
std::pair<std::size_t, char32_t> utf8At(std::string_view text, std::size_t at);

} // namespace okran
