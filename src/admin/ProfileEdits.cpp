/*
 * Edits profile texts in memory and checks names and paths, leaving bytes outside the edited
 * values as they were. WithValues sets keys one after another on a growing copy, while
 * WithGameDirMoved first collects its edits as offsets into the original text and applies them
 * afterwards. Both take the places of values from the INI reader, so quotes and neighbouring lines
 * survive. Directories are expected in the form DirectoryPath gives: backslashes, none at the end.
 */
#include "admin/ProfileEdits.h"

#include <algorithm>

#include "platform/File.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

bool IsGameFileName(std::string_view name) {
    if (name.empty() || name.size() > 200 || platform::IsTemporaryName(name))
        return false;
    for (const char c : name) {
        // The cast matters where char is signed: CP1251 letters would be negative there and fail
        // as control characters.
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    }
    const std::size_t dot = name.find('.');
    // Taken from the first dot, with letter case: race.ucfg passes, while race.old.ucfg, race.UCFG
    // and .ucfg do not.
    return dot != 0 && dot != std::string_view::npos && name.substr(dot + 1) == "ucfg";
}

namespace {

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

bool IsQuoted(std::string_view raw) {
    return raw.size() >= 2 && IsQuote(raw.front()) && raw.back() == raw.front();
}

// A value's text as a read takes it, but whole: without the one pair of outer quotes.
std::string_view Unquoted(std::string_view raw) {
    return IsQuoted(raw) ? raw.substr(1, raw.size() - 2) : raw;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Where a path may begin inside a value: its start, or after one of these.
bool StartsPath(char before) {
    return before == ' ' || before == '\t' || IsQuote(before) || before == '=';
}

// True for "RUN<digits>" and "COPY<digits>", letters without case.
bool IsListKey(std::string_view name, std::string_view prefix) {
    // At least one digit is needed, so plain RUN is no list key, but run1 is.
    if (name.size() <= prefix.size() ||
        !platform::EqualsNoCaseCp1251(name.substr(0, prefix.size()), prefix))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

struct Edit {
    std::size_t begin;
    std::size_t length;
    std::string text;
};

// The paths below `from` inside text[begin, end).
void MovePaths(std::string_view text, std::size_t begin, std::size_t end, std::string_view from,
               std::string_view to, std::vector<Edit>& edits) {
    for (std::size_t at = begin; at + from.size() <= end; ++at) {
        // Keeps a match from starting in the middle of another path: with from "Games", the text
        // "D:\Games" does not match.
        if (at != begin && !StartsPath(text[at - 1]))
            continue;
        const std::size_t after = at + from.size();
        if (!platform::EqualsNoCaseCp1251(text.substr(at, from.size()), from))
            continue;
        // The match must end where a directory name ends. With from "D:\Games\Race",
        // "D:\Games\Race\run.exe" matches but "D:\Games\Race2" does not.
        if (after != end && !IsSeparator(text[after]) && text[after] != '"')
            continue;
        edits.push_back({at, from.size(), std::string(to)});
        // The loop's own step then lands just behind the match, so edits never overlap.
        at = after - 1;
    }
}

}  // namespace

std::string WithValues(std::string_view text, std::string_view section,
                       const std::vector<KeyValue>& values) {
    std::string out(text);
    for (const KeyValue& kv : values) {
        // Searched again for each key in the current text, because an earlier replacement may have
        // shifted the offsets.
        const std::optional<platform::IniValueSpan> span =
            platform::FindIniValue(out, section, kv.key);
        if (!span) {
            platform::WriteIniText(out, section, kv.key, kv.value);
            continue;
        }
        const std::string_view raw =
            std::string_view(out).substr(span->begin, span->end - span->begin);
        if (Unquoted(raw) == kv.value)
            continue;
        std::string replacement = kv.value;
        if (IsQuoted(raw))
            replacement = raw.front() + replacement + raw.front();
        // The raw view points into the text changed here, so the quotes had to be taken from it
        // before.
        out.replace(span->begin, span->end - span->begin, replacement);
    }
    return out;
}

// "D:/Games/Race/" becomes "D:\Games\Race", a root "C:\" becomes "C:", and a path of slashes alone
// becomes empty.
std::string DirectoryPath(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '/', '\\');
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

bool LiesBelow(std::string_view path, std::string_view dir) {
    if (dir.empty() || path.size() < dir.size() ||
        !platform::EqualsNoCaseCp1251(path.substr(0, dir.size()), dir))
        return false;
    // The directory itself counts as below; "D:\Games2" is not below "D:\Games", as no separator
    // follows.
    return path.size() == dir.size() || IsSeparator(path[dir.size()]);
}

std::string WithGameDirMoved(std::string_view text, std::string_view from, std::string_view to) {
    // An empty match has no length to step over, so MovePaths could stay at one place without end.
    if (from.empty())
        return std::string(text);
    std::vector<Edit> edits;
    if (const auto gameDir = platform::FindIniValue(text, "GLOBAL", "GAMEDIR"))
        MovePaths(text, gameDir->begin, gameDir->end, from, to, edits);
    for (const char* section : {"RUN", "COPY"}) {
        for (const platform::IniValueSpan& span : platform::IniValueSpans(text, section)) {
            if (IsListKey(span.name, section))
                MovePaths(text, span.begin, span.end, from, to, edits);
        }
    }
    // Applied from the end of the text backwards, so a replacement of another length does not
    // shift the offsets still to be used.
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
    std::string out(text);
    for (const Edit& e : edits)
        out.replace(e.begin, e.length, e.text);
    return out;
}
