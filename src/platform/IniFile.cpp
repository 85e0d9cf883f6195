/*
 * Parses and edits INI text held in memory, then applies the same rules to files on disk. A
 * forward reader cuts the text into lines and classifies each one; lookups, listings and writes
 * walk those lines and track whether they are inside the wanted section. Names from a caller are
 * normalised first, and an empty one never matches. The parsed names and values are views into the
 * caller's text, so they hold only while it stays unchanged. File writes run a whole list of edits
 * on the text inside one edit of the file.
 */
#include "platform/IniFile.h"

#include "platform/File.h"
#include "platform/Text.h"

namespace platform {
namespace {

// Every character the system trims around names and values; CR and LF end lines.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Narrows the view without copying, so the result still points into the original text;
// IniValueSpans relies on that to turn a value back into an offset.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Other covers blank lines, comments and text without "="; the lookups and writes skip such lines.
enum class LineKind { Other, Section, Key };

// One line of INI text: [begin, end) is its content, `next` where the following line
// starts (after CRLF, LF or a lone CR).
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    // Equals `end` only for a last line without a break, which is how WriteIniText knows that it
    // must add one.
    std::size_t next = 0;
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, blanks removed
    std::string_view value;  // raw text after "=" of a key line
};

// Holds a view of the text, not a copy. A caller that edits the text has to stop reading, since
// the position and the views in Line refer to the old bytes.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : m_text(text) {}

    bool Next(Line& line) {
        if (m_pos >= m_text.size())
            return false;
        line.begin = m_pos;
        std::size_t end = m_pos;
        while (end < m_text.size() && m_text[end] != '\n' && m_text[end] != '\r')
            ++end;
        line.end = end;
        if (end < m_text.size()) {
            // CRLF counts as one break. In "a\r\nb" the content ends at 1 and the next line starts
            // at 3; a lone CR or LF moves on by 1.
            end +=
                (m_text[end] == '\r' && end + 1 < m_text.size() && m_text[end + 1] == '\n') ? 2 : 1;
        }
        line.next = m_pos = end;
        Classify(line);
        return true;
    }

  private:
    void Classify(Line& line) const {
        const std::string_view content = Trim(m_text.substr(line.begin, line.end - line.begin));
        line.kind = LineKind::Other;
        // A semicolon makes a comment only as the first non-blank character, so "NAME=a;b" keeps
        // its whole value.
        if (content.empty() || content.front() == ';')
            return;
        if (content.front() == '[') {
            std::string_view name = content.substr(1);
            // Without a "]" find gives npos and substr keeps the rest, so "[RUN" names RUN; with
            // one, whatever follows it is dropped.
            name = name.substr(0, name.find(']'));
            line.kind = LineKind::Section;
            line.name = Trim(name);
            return;
        }
        // Splits at the first "=", so later ones belong to the value. A line "=2" is still a key
        // line, with an empty name.
        const std::size_t eq = content.find('=');
        if (eq == std::string_view::npos)
            return;
        line.kind = LineKind::Key;
        line.name = Trim(content.substr(0, eq));
        // Trailing blanks went with the trim of the content, leading ones are still here. For
        // "NAME=" this is an empty view that still points just past the "=", so its offset stays
        // usable.
        line.value = content.substr(eq + 1);
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Everything from a NUL on is invisible to a C-string interface.
std::string_view UpToNul(std::string_view s) {
    return s.substr(0, s.find('\0'));
}

// A name the caller passes loses its spaces only: a tab, vertical tab, CR or LF is part of
// the name looked for or written, as the system treats them.
std::string_view CallerName(std::string_view s) {
    s = UpToNul(s);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// A key line's value as a read gives it: blanks around it removed, then one matching
// pair of outer quotes.
std::string_view ValueAsRead(std::string_view raw) {
    std::string_view value = Trim(UpToNul(raw));
    // The size test keeps a lone quote from pairing with itself. Only one pair goes: ""in""
    // becomes "in" with its inner quotes.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// A break left in a value would start a new line that the reader could take for a header or a key.
// CRLF gives one space, two LFs give two.
std::string CleanValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

bool EndsLine(std::string_view text) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

}  // namespace

// The first matching key wins, and the next header of any name ends the search. The cut to
// kMaxProfileValue comes after the quotes are removed, so they don't use up the limit.
std::string ReadIniText(std::string_view text, std::string_view section, std::string_view key) {
    section = CallerName(section);
    key = CallerName(key);
    if (section.empty() || key.empty())
        return {};
    LineReader reader(text);
    Line line;
    bool inSection = false;
    bool seen = false;
    while (reader.Next(line)) {
        if (line.kind == LineKind::Section) {
            if (inSection)
                return {};
            // Only the first copy of a repeated section counts.
            inSection = !seen && EqualsNoCaseCp1251(line.name, section);
            seen = seen || inSection;
        } else if (inSection && line.kind == LineKind::Key && EqualsNoCaseCp1251(line.name, key)) {
            return std::string(ValueAsRead(line.value).substr(0, kMaxProfileValue));
        }
    }
    return {};
}

// The views handed to `visit` point into `text`; a visitor that keeps them longer than the text
// must copy them.
void ForEachIniLine(std::string_view text, const std::function<void(const IniLine&)>& visit) {
    LineReader reader(text);
    Line line;
    while (reader.Next(line)) {
        IniLine out;
        out.text = text.substr(line.begin, line.end - line.begin);
        out.name = line.name;
        switch (line.kind) {
            case LineKind::Section:
                out.kind = IniLine::Kind::Section;
                break;
            case LineKind::Key:
                out.kind = IniLine::Kind::Key;
                out.value = ValueAsRead(line.value);
                break;
            case LineKind::Other:
                break;
        }
        visit(out);
    }
}

// The name is copied but the offsets are plain positions, so an edit that changes the text's
// length makes later spans stale. In "[A]\r\nk= ab \r\n" the raw value is [7, 10), and skipping
// its leading blank gives [8, 10).
std::vector<IniValueSpan> IniValueSpans(std::string_view text, std::string_view section) {
    section = CallerName(section);
    std::vector<IniValueSpan> spans;
    LineReader reader(text);
    Line line;
    bool inSection = false;
    bool seen = false;
    while (!section.empty() && reader.Next(line)) {
        if (line.kind == LineKind::Section) {
            if (inSection)
                break;
            inSection = !seen && EqualsNoCaseCp1251(line.name, section);
            seen = seen || inSection;
        } else if (inSection && line.kind == LineKind::Key) {
            // The line's content ends before its trailing blanks; the value starts after
            // the "=" and the blanks that follow it.
            std::size_t begin = static_cast<std::size_t>(line.value.data() - text.data());
            std::size_t end = begin + line.value.size();
            while (begin < end && IsBlank(text[begin]))
                ++begin;
            spans.push_back({std::string(line.name), begin, end});
        }
    }
    return spans;
}

// Taking the first match among the section's spans gives the same line that ReadIniText stops at.
std::optional<IniValueSpan> FindIniValue(std::string_view text, std::string_view section,
                                         std::string_view key) {
    key = CallerName(key);
    if (key.empty())
        return std::nullopt;
    for (IniValueSpan& span : IniValueSpans(text, section)) {
        if (EqualsNoCaseCp1251(span.name, key))
            return std::move(span);
    }
    return std::nullopt;
}

// An empty name gives false even when the text has a "[]" header.
bool IniHasSection(std::string_view text, std::string_view section) {
    section = CallerName(section);
    LineReader reader(text);
    Line line;
    while (reader.Next(line)) {
        if (line.kind == LineKind::Section && !section.empty() &&
            EqualsNoCaseCp1251(line.name, section))
            return true;
    }
    return false;
}

std::vector<std::string> IniKeyNames(std::string_view text, std::string_view section) {
    section = CallerName(section);
    std::vector<std::string> names;
    LineReader reader(text);
    Line line;
    bool inSection = false;
    while (!section.empty() && reader.Next(line)) {
        if (line.kind == LineKind::Section) {
            if (inSection)
                break;
            inSection = EqualsNoCaseCp1251(line.name, section);
        } else if (inSection && line.kind == LineKind::Key) {
            names.emplace_back(UpToNul(line.name));
        }
    }
    return names;
}

// One pass either replaces the key's line and returns, or remembers where a new line belongs. The
// value keeps its outer blanks in the text; a read trims them.
bool WriteIniText(std::string& text, std::string_view section, std::string_view key,
                  std::string_view value) {
    section = CallerName(section);
    key = CallerName(key);
    if (section.empty() || key.empty())
        return false;
    const std::string clean = CleanValue(UpToNul(value));

    LineReader reader(text);
    Line line;
    bool inSection = false;
    std::size_t insertAfter = std::string::npos;  // offset where the section's last key line ends
    bool insertNeedsBreak = false;
    while (reader.Next(line)) {
        if (line.kind == LineKind::Section) {
            if (inSection)
                break;
            if (insertAfter == std::string::npos && EqualsNoCaseCp1251(line.name, section)) {
                inSection = true;
                // Starting just below the header gives a section without keys its first key there.
                insertAfter = line.next;
                insertNeedsBreak = line.next == line.end;
            }
        } else if (inSection && line.kind == LineKind::Key) {
            if (EqualsNoCaseCp1251(line.name, key)) {
                // Copied before the replace, because line.name is a view into the text about to
                // change. Using it keeps the file's spelling of the key.
                std::string replacement(line.name);
                replacement += '=';
                replacement += clean;
                if (line.next == line.end)
                    replacement += "\r\n";  // the last line had no end: it gets ours
                // The range covers the content but not its break, so an LF line stays LF while
                // blanks around the name and value go: "  Name \t= old " becomes "Name=v".
                text.replace(line.begin, line.end - line.begin, replacement);
                return true;
            }
            // Only key lines move this point, so blank lines and comments after the last key stay
            // below the added one. In "[A]\r\nk=1\r\n\r\n;note" the new key goes in at 10.
            insertAfter = line.next;
            insertNeedsBreak = line.next == line.end;
        }
    }

    std::string added;
    if (insertAfter == std::string::npos) {
        if (!text.empty() && !EndsLine(text))
            added += "\r\n";
        added += '[';
        added += section;
        added += "]\r\n";
        insertAfter = text.size();
    } else if (insertNeedsBreak) {
        added += "\r\n";  // the line we add after is the last one and has no end yet
    }
    added += key;
    added += '=';
    added += clean;
    added += "\r\n";
    text.insert(insertAfter, added);
    return true;
}

// A file that can't be read and a key that isn't there both give "", so the caller can't tell them
// apart.
std::string ReadProfileString(std::string_view path, std::string_view section,
                              std::string_view key) {
    auto bytes = ReadFileBytes(path);
    if (!bytes)
        return {};
    return ReadIniText(*bytes, section, key);
}

// Each write works on the text the earlier ones left, so a later write may find a section or key
// that an earlier one added.
bool ApplyProfileWrites(std::string& text, std::span<const ProfileWrite> writes) {
    for (const ProfileWrite& w : writes) {
        if (w.onlyIfSet && ReadIniText(text, w.section, w.key).empty()) {
            // The read gives "" for an absent key and for an empty name alike. Checking the names
            // here keeps the first a skip and makes the second a failure.
            if (CallerName(w.section).empty() || CallerName(w.key).empty())
                return false;
            continue;
        }
        if (!WriteIniText(text, w.section, w.key, w.value))
            return false;
    }
    return true;
}

// The callback applies the whole list to one text, so the file is edited once however many writes
// there are.
FileResult WriteProfileStrings(std::string_view path, std::span<const ProfileWrite> writes,
                               bool createOnly) {
    return EditFileAtomically(
        path,
        [&](std::string& text) -> FileResult {
            if (!ApplyProfileWrites(text, writes))
                return FileFailure{FileFailure::Reason::EmptyName};
            return {};
        },
        createOnly);
}

FileResult WriteProfileString(std::string_view path, std::string_view section, std::string_view key,
                              std::string_view value) {
    // The span refers to this local, which lives until the call returns.
    const ProfileWrite write{section, key, value};
    return WriteProfileStrings(path, std::span(&write, 1));
}

}  // namespace platform
