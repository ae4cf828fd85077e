/*
 * Converts Windows-1251 text to UTF-8: bytes below 0x80 pass through unchanged, and each upper
 * byte is looked up in a 128-entry table that the system's iconv fills once, on the first call.
 */
#include "Cp1251.h"

#include <array>
#include <iconv.h>

namespace okran {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

// The upper half of the code page, converted once through the system's converter.
class UpperHalf {
public:
    UpperHalf() {
        iconv_t cd = iconv_open("UTF-8", "CP1251");
        for (int b = 0x80; b <= 0xFF; ++b) {
            std::string& out = table_[b - 0x80];
            // Each entry starts as U+FFFD, so when iconv_open fails or the converter rejects a
            // byte, the replacement stays.
            out = kReplacement;
            if (cd == reinterpret_cast<iconv_t>(-1)) continue;
            char in[1] = {static_cast<char>(b)};
            char buffer[8];
            char* inPtr = in;
            char* outPtr = buffer;
            std::size_t inLeft = 1, outLeft = sizeof buffer;
            // Resets the conversion state, so a byte that failed cannot affect the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                inLeft == 0)
                out.assign(buffer, outPtr);
        }
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    const std::string& operator[](unsigned char b) const { return table_[b - 0x80]; }

private:
    std::array<std::string, 128> table_;
};

} // namespace

std::string cp1251ToUtf8(std::string_view text) {
    // The table is built on the first call only and reused by every later call.
    static const UpperHalf upper;
    std::string out;
    // The reservation is an estimate: a Cyrillic letter takes two UTF-8 bytes and a replacement
    // three, so the string may still grow.
    out.reserve(text.size() * 2);
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else
            out += upper[b];
    }
    return out;
}

} // namespace okran
