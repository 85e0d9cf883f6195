/*
 * Converts text between CP1251, UTF-8 and UTF-16, and compares, replaces and splits strings. Every
 * conversion goes through a single code point: a decoder or ToUnicode reads one character, then
 * FromUnicode or an Append function writes it. The decoders move the index on even when they fail,
 * so the loops always end, and bad input turns into a replacement character instead of stopping
 * the work. Nothing here depends on the locale or keeps state between calls.
 */
#include "platform/Text.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Unicode code points of CP1251 bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// For example, 0xC6 is 0x0410 + 6 = U+0416, and 0xA8 takes entry 0x28 of the table, U+0401.
char32_t ToUnicode(unsigned char b) {
    if (b < 0x80)
        return b;
    if (b >= 0xC0)
        return 0x0410 + (b - 0xC0);
    return kHigh[b - 0x80];
}

// Returns -1 when CP1251 has no byte for the code point.
int FromUnicode(char32_t cp) {
    if (cp < 0x80)
        return static_cast<int>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<int>(0xC0 + (cp - 0x0410));
    // The table index gives the byte back: U+0451 stands at entry 56, so its byte is 0x80 + 56 =
    // 0xB8.
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == cp)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

// Lead bits give the length and each further byte carries six bits: U+0416 becomes 0xD0 0x96. The
// code point is not checked, so callers pass only valid ones.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // The 20 bits left are split in two halves: U+1F600 leaves 0xF600, giving 0xD83D and
        // 0xDE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Decodes one UTF-16 character at `i`; returns false (and consumes one unit) for a lone
// surrogate.
bool DecodeUtf16(std::u16string_view s, std::size_t& i, char32_t& cp) {
    // The index moves before any test, which is what makes a failure consume one unit. The caller
    // must make sure that `i` is inside the text.
    const char16_t u = s[i++];
    if (u < 0xD800 || u > 0xDFFF) {
        cp = u;
        return true;
    }
    // A following unit that is not a low surrogate is left in place and decoded by itself on the
    // next call.
    if (u >= 0xDC00 || i == s.size() || s[i] < 0xDC00 || s[i] > 0xDFFF)
        return false;
    cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i++] - 0xDC00);
    return true;
}

// Decodes one UTF-8 sequence at `i`; returns false (and consumes one byte) when invalid.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    // The smallest code point that needs this many bytes, used below to refuse longer spellings
    // than necessary.
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return false;
    }
    // The last byte of the sequence would be at i + extra, so a lone 0xD0 at the end of the text
    // stops here before anything past it is read.
    if (i + extra >= s.size()) {
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        // Only the lead byte is skipped, so a valid character right after a broken sequence is
        // still read.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, values past the Unicode range and surrogates: 0xC0 0xAF would give
    // 0x2F, below the minimum of 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += extra + 1;
    return true;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    // An estimate, not a limit: byte 0x88 becomes U+20AC, which takes three bytes.
    out.reserve(cp1251.size() * 2);
    for (char c : cp1251)
        AppendUtf8(out, ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

// A valid character without a CP1251 byte gives one question mark however long it is, while a
// broken sequence gives one for each byte skipped: 0xE2 0x82 at the end of the text gives two.
std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const int b = DecodeUtf8(utf8, i, cp) ? FromUnicode(cp) : -1;
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

// True exactly when Utf8ToCp1251 would have to replace nothing; a question mark already in the
// text is no failure, and empty text fits.
bool FitsCp1251(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        if (!DecodeUtf8(utf8, i, cp) || FromUnicode(cp) < 0)
            return false;
    }
    return true;
}

// Each byte gives exactly one unit, because its code point lies below 0x10000, so no surrogates
// are needed.
std::u16string Cp1251ToUtf16(std::string_view cp1251) {
    std::u16string out;
    out.reserve(cp1251.size());
    for (char c : cp1251)
        out += static_cast<char16_t>(ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf16ToCp1251(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size();) {
        char32_t cp = 0;
        // A surrogate pair is decoded as one character and so leaves one question mark, as a lone
        // surrogate does.
        const int b = DecodeUtf16(utf16, i, cp) ? FromUnicode(cp) : -1;
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

bool FitsCp1251(std::u16string_view utf16) {
    for (std::size_t i = 0; i < utf16.size();) {
        char32_t cp = 0;
        if (!DecodeUtf16(utf16, i, cp) || FromUnicode(cp) < 0)
            return false;
    }
    return true;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: four bytes give at most two units, and a skipped byte gives one.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        AppendUtf16(out, DecodeUtf8(utf8, i, cp) ? cp : 0xFFFD);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // Enough for any input: one unit gives at most three bytes, and a pair gives four.
    out.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size();) {
        char32_t cp = 0;
        AppendUtf8(out, DecodeUtf16(utf16, i, cp) ? cp : 0xFFFD);
    }
    return out;
}

// Latin capitals and 0xC0 to 0xDF lie 0x20 below their small letters. The other Cyrillic capitals
// have no common distance and are listed one by one; any other byte comes back unchanged.
char LowerCp1251(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z')
        return static_cast<char>(b + 0x20);
    if (b >= 0xC0 && b <= 0xDF)
        return static_cast<char>(b + 0x20);
    switch (b) {
        case 0x80:
            return '\x90';  // Ђ
        case 0x81:
            return '\x83';  // Ѓ
        case 0x8A:
            return '\x9A';  // Љ
        case 0x8C:
            return '\x9C';  // Њ
        case 0x8D:
            return '\x9D';  // Ќ
        case 0x8E:
            return '\x9E';  // Ћ
        case 0x8F:
            return '\x9F';  // Џ
        case 0xA1:
            return '\xA2';  // Ў
        case 0xA3:
            return '\xBC';  // Ј
        case 0xA5:
            return '\xB4';  // Ґ
        case 0xA8:
            return '\xB8';  // Ё
        case 0xAA:
            return '\xBA';  // Є
        case 0xAF:
            return '\xBF';  // Ї
        case 0xB2:
            return '\xB3';  // І
        case 0xBD:
            return '\xBE';  // Ѕ
        default:
            return c;
    }
}

std::string LowerCp1251(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = LowerCp1251(c);
    return out;
}

bool EqualsNoCaseCp1251(std::string_view a, std::string_view b) {
    // Lowering maps one byte to one byte, so texts of different length can never be equal.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerCp1251(a[i]) != LowerCp1251(b[i]))
            return false;
    }
    return true;
}

// Replaces matches from left to right without overlap and returns their number. Inserted text is
// not searched again: in "aaa", replacing "aa" with "b" gives "ba" and 1.
int Replace(std::string& text, std::string_view from, std::string_view to) {
    // An empty pattern matches everywhere without moving `start` on, so the loop would not end.
    if (from.empty())
        return 0;
    std::size_t pos = text.find(from);
    if (pos == std::string::npos)
        return 0;
    // Built apart from `text`, which stays unchanged until the swap, so `from` and `to` may be
    // views into it.
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    int count = 0;
    for (; pos != std::string::npos; pos = text.find(from, start)) {
        out.append(text, start, pos - start);
        out.append(to);
        start = pos + from.size();
        ++count;
    }
    out.append(text, start, std::string::npos);
    text.swap(out);
    return count;
}

std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string out(text);
    Replace(out, from, to);
    return out;
}

// Splits at the first separator. When it is not found or is empty, either part is the whole text,
// so a caller cannot tell from the result alone that no split took place.
std::string SplitAt(std::string_view text, std::string_view separator, SplitPart part) {
    const std::size_t pos = separator.empty() ? std::string_view::npos : text.find(separator);
    if (pos == std::string_view::npos)
        return std::string(text);
    if (part == SplitPart::Before)
        return std::string(text.substr(0, pos));
    return std::string(text.substr(pos + 1));
}

}  // namespace platform
