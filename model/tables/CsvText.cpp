/*
 * Turns a spreadsheet file's bytes into UTF-8 text, recording its encoding and cell separator, and
 * names that form for the user. decodeCsvFile picks the encoding in a fixed order: a UTF-16 byte
 * order mark first, then a whole-text UTF-8 check built on utf8At, then Windows-1251. Only then
 * does it count separators, on the decoded text. csvFormName reads just the encoding and separator
 * that this result sets.
 */
#include "tables/CsvText.h"

#include "Cp1251.h"

#include <array>

namespace okran {

namespace {

void appendUtf8(std::string& out, char32_t point) {
    // The byte count follows the code point's range: U+0416 is below 0x800 and becomes the two
    // bytes 0xD0 0x96.
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

// UTF-16 after its byte order mark; an unpaired surrogate or a last odd byte reads as U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    // Reads the two bytes at i as one code unit, in the byte order the mark gave.
    const auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t high = unit(i);
        // A high surrogate with a whole unit after it may start a pair: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600.
        if (high >= 0xD800 && high <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
                // Together with the loop's step, this moves past both units of the pair.
                i += 2;
                continue;
            }
        }
        // A surrogate left over here becomes U+FFFD. That is a high one without its low partner,
        // or a lone low one. The unit after an unpaired high surrogate is read on its own in the
        // next round.
        appendUtf8(out, high >= 0xD800 && high <= 0xDFFF ? kReplacement : high);
    }
    // One byte is left over when the length is odd.
    if (i < bytes.size()) appendUtf8(out, kReplacement);
    return out;
}

bool isUtf8(std::string_view text) {
    // Empty text counts as UTF-8. A UTF-8 byte order mark passes as U+FEFF and stays in the text.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8At(text, at).first;
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// The separator the first line holds most of, quoted cells left out.
char separatorOf(std::string_view text) {
    constexpr std::array<char, 3> kSeparators{',', ';', '\t'};
    std::array<std::size_t, 3> counts{};
    bool quoted = false;
    for (char c : text) {
        // Each quote toggles the state, so a doubled quote inside a quoted cell leaves it quoted.
        // A line break inside quotes does not end the first line.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        for (std::size_t i = 0; i < kSeparators.size(); ++i)
            if (c == kSeparators[i]) ++counts[i];
    }
    // Only a strictly larger count wins, so ties go to the earlier of comma, semicolon, tab. a;b,c
    // gives a comma, and a;b;c,d gives a semicolon.
    std::size_t best = 0;
    for (std::size_t i = 1; i < kSeparators.size(); ++i)
        if (counts[i] > counts[best]) best = i;
    return kSeparators[best];
}

} // namespace

std::pair<std::size_t, char32_t> utf8At(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // at must lie inside text. Leads 0x80..0xC1 and 0xF5..0xFF fall to the final else below: stray
    // continuation bytes, the two leads that only make overlong two-byte forms, and leads past
    // U+10FFFF.
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {1, lead};
    std::size_t length = 0;
    char32_t point = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
        least = 0x10000;
    } else {
        return {0, 0};
    }
    // A sequence cut off by the end of the text is not UTF-8.
    if (at + length > text.size()) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    // least rejects overlong forms: E0 80 80 decodes to 0, below 0x800. F4 90 80 80 decodes to
    // 0x110000 and ED A0 80 to 0xD800, and both are refused too.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {0, 0};
    return {length, point};
}

CsvText decodeCsvFile(std::string_view bytes) {
    CsvText out;
    // FF FE marks little endian and FE FF big endian. The two mark bytes are dropped before
    // decoding.
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                              (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        out.encoding = CsvEncoding::Utf16;
        out.text = utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
    } else if (isUtf8(bytes)) {
        out.text = std::string(bytes);
    } else {
        out.encoding = CsvEncoding::Windows1251;
        out.text = cp1251ToUtf8(bytes);
    }
    // The count runs on the decoded text, so UTF-16 and Windows-1251 files are judged by the same
    // characters as UTF-8 ones.
    out.separator = separatorOf(out.text);
    return out;
}

BilingualText csvFormName(const CsvText& text) {
    BilingualText name;
    // Parts are joined with ", " in both languages alike, so UTF-16 with tabs gives "UTF-16,
    // tab-separated".
    const auto add = [&name](const char* english, const char* russian) {
        if (!name.english.empty()) {
            name.english += ", ";
            name.russian += ", ";
        }
        name.english += english;
        name.russian += russian;
    };
    if (text.encoding == CsvEncoding::Utf16) add("UTF-16", "UTF-16");
    if (text.encoding == CsvEncoding::Windows1251) add("Windows-1251", "Windows-1251");
    if (text.separator == ';')
        add("semicolon-separated (as a Russian spreadsheet saves it)",
            "с точкой с запятой между ячейками (так сохраняет таблицу программа с русскими "
            "настройками)");
    if (text.separator == '\t') add("tab-separated", "с табуляцией между ячейками");
    return name;
}

} // namespace okran
