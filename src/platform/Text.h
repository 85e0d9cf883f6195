#pragma once
// Program text is 8-bit code page 1251; the screen and host file names are UTF-8.
// These are the only conversions between the two, plus the string operations
// the program's rules are written in.

#include <string>
#include <string_view>

namespace platform {

// Every CP1251 byte has a Unicode counterpart (0x98, unassigned, maps to U+0098),
// so this conversion is lossless and reversible.
std::string Cp1251ToUtf8(std::string_view cp1251);

// Characters that CP1251 lacks, and bytes that are not valid UTF-8, become "?".
std::string Utf8ToCp1251(std::string_view utf8);

// True when every character of `utf8` has a CP1251 form (and the text is valid UTF-8).
bool FitsCp1251(std::string_view utf8);

// The same for UTF-16, the text of the Windows wide interfaces: CP1251 to UTF-16 is
// lossless; a character CP1251 lacks (a surrogate pair counts as one) and a lone
// surrogate become one "?".
std::u16string Cp1251ToUtf16(std::string_view cp1251);
std::string Utf16ToCp1251(std::u16string_view utf16);
bool FitsCp1251(std::u16string_view utf16);

// UTF-8 and UTF-16 of the same text, for host paths on Windows; bytes that are not valid
// UTF-8 and lone surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Lower-casing of CP1251: ASCII A-Z, Cyrillic capitals (А-Я, Ё, Ђ, Ѓ, Є, Ѕ, І, Ї, Ј, Љ,
// Њ, Ћ, Ќ, Ў, Џ, Ґ); every other byte is kept.
char LowerCp1251(char c);
std::string LowerCp1251(std::string_view text);
bool EqualsNoCaseCp1251(std::string_view a, std::string_view b);

// Replaces every occurrence of `from`, left to right without overlaps, exactly and
// case-sensitively; an empty `from` changes nothing. Returns the number replaced.
int Replace(std::string& text, std::string_view from, std::string_view to);

// Returns a copy of `text` with every occurrence of `from` replaced.
std::string Replaced(std::string_view text, std::string_view from, std::string_view to);

enum class SplitPart { Before, After };

// Splits at the first occurrence of `separator`. No occurrence: the whole text.
// Before: the text in front of it. After: the text from the occurrence's second
// character on (so the rest of a longer separator stays in front of the result).
std::string SplitAt(std::string_view text, std::string_view separator, SplitPart part);

}  // namespace platform
