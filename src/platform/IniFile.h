#pragma once
// Private-profile INI files as Windows reads and writes them, plus atomic, locked
// writes. Names compare without case; bytes are CP1251 and never converted.

#include <cstddef>
#include <optional>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileFailure.h"

namespace platform {

// A read gives at most this many characters (a buffer of 255 with its end).
inline constexpr std::size_t kMaxProfileValue = 254;

// Blanks are space, tab, vertical tab and form feed: they are removed around names and
// values in the text. A name the caller passes loses only its spaces (and whatever
// follows a NUL); a name that is then empty names nothing: it reads "" and writes nothing.

// The value of `key` in `section` of INI text: blanks around it removed, then one
// matching pair of outer quotes, cut to kMaxProfileValue; "" when there is none.
std::string ReadIniText(std::string_view text, std::string_view section, std::string_view key);

// Where a key's value stands in INI text: [begin, end) is the text after its "=" without
// the blanks around it, quotes kept and nothing cut, so an edit of that range changes the
// value and keeps every other byte of its line.
struct IniValueSpan {
    std::string name;  // the key's name as the line writes it, blanks removed
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Every key line of `section` (its first copy, as a read takes it), in the order of the
// text; a repeated key comes more than once.
std::vector<IniValueSpan> IniValueSpans(std::string_view text, std::string_view section);

// The line a read of `key` in `section` takes its value from; nullopt when there is none.
std::optional<IniValueSpan> FindIniValue(std::string_view text, std::string_view section,
                                         std::string_view key);

// True when INI text holds `section`.
bool IniHasSection(std::string_view text, std::string_view section);

// The names of the keys in `section` of INI text, in the order of the text, as a read of
// the section's key names gives them (the first copy of a repeated section, blanks
// removed); a name may come more than once.
std::vector<std::string> IniKeyNames(std::string_view text, std::string_view section);

// One line of INI text as every read sees it.
struct IniLine {
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    std::string_view name;  // a section's or a key's name, blanks removed
    // A key line's value as a read gives it (blanks, then one pair of outer quotes
    // removed), not yet cut to kMaxProfileValue.
    std::string_view value;
    std::string_view text;  // the whole line, without its line break
};

// Calls `visit` for each line of INI text in order: one pass over the text, the lines
// taken apart as the reads above take them.
void ForEachIniLine(std::string_view text, const std::function<void(const IniLine&)>& visit);

// Sets `key` in `section` of INI text: the key's line is replaced in place, or the key
// is added after the last key line of its section, or the section is appended. Line
// breaks in `value` become single blanks. Names are written as passed, without spaces around them.
// Lines added, and a replaced last line that had no end, end in CRLF; every other byte
// of the text is kept. False, with the text unchanged, when a name names nothing.
bool WriteIniText(std::string& text, std::string_view section, std::string_view key,
                  std::string_view value);

// The same on a file named by a path text. A missing or unreadable file reads as "".
std::string ReadProfileString(std::string_view path, std::string_view section,
                              std::string_view key);

struct ProfileWrite {
    std::string_view section;
    std::string_view key;
    std::string_view value;
    // Only a key that reads as a value other than "" is written (in place); a missing or
    // empty key is left as it is.
    bool onlyIfSet = false;
};

// Applies the writes to INI text in order; false at the first that names nothing (the text
// then holds the writes before it).
bool ApplyProfileWrites(std::string& text, std::span<const ProfileWrite> writes);

// Applies the writes in order and replaces the file once, atomically and under a lock
// (see EditFileAtomically, whose failures it gives); the file is created when its
// directory exists. Fails, with the file unchanged, when the file could not be written or
// a write names nothing (EmptyName). With `createOnly` the writes go only into a file
// that does not exist yet (NameTaken otherwise).
FileResult WriteProfileStrings(std::string_view path, std::span<const ProfileWrite> writes,
                               bool createOnly = false);
FileResult WriteProfileString(std::string_view path, std::string_view section, std::string_view key,
                              std::string_view value);

}  // namespace platform
