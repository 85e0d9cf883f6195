/*
 * Judges bytes and path texts by their content alone, without asking the disk: the form of a
 * file's text, whether a value is Cyrillic in UTF-8, whether a name can be opened, and where a
 * path leads. The path questions rest on FoldNames, which yields both the folded names and a
 * verdict on climbing. StaysInside uses just the verdict; FoldedAbsolute and InSystemFolder use
 * just the names. No state is kept here between calls.
 */
#include "check/ReaderRules.h"

#include <vector>

#include "platform/Text.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The names of a path between its separators, "." and empty ones left out; false when
// ".." climbs above the first.
bool FoldNames(std::string_view path, std::vector<std::string>& names) {
    // A climb is remembered but the scan goes on with the surplus ".." dropped, so names still
    // hold the path as clamped at its root: "\a\..\..\b" returns false and leaves {b}.
    bool inside = true;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = at;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::string_view name = path.substr(at, end - at);
        if (name == "..") {
            if (names.empty())
                inside = false;
            else
                names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.emplace_back(name);
        }
        at = end + 1;
    }
    return inside;
}

bool StartsNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() &&
           platform::EqualsNoCaseCp1251(text.substr(0, start.size()), start);
}

}  // namespace

TextForm TextFormOf(std::string_view bytes) {
    if (bytes.size() >= 2 &&
        ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
        return TextForm::Utf16WithMark;
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return TextForm::Utf8WithMark;
    // Counting stops after 512 bytes, however long the file. A quarter of NULs is enough, not
    // half, because Cyrillic letters in UTF-16 have no NUL byte: "[GLOBAL]" has 8 in 16 bytes, and
    // mixed text has fewer.
    const std::string_view start = bytes.substr(0, 512);
    std::size_t nuls = 0;
    for (const char c : start)
        nuls += c == '\0' ? 1 : 0;
    // Text in UTF-16 has a NUL beside every ASCII character; a text file otherwise none.
    return start.size() >= 4 && nuls * 4 >= start.size() ? TextForm::Utf16 : TextForm::Other;
}

bool HoldsUtf8Cyrillic(std::string_view value) {
    bool cyrillic = false;
    for (std::size_t i = 0; i < value.size();) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length of the sequence. 0 marks bytes that cannot lead:
        // continuation bytes, and 0xC0 and 0xC1, which could only encode ASCII in overlong form.
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length == 0 || c > 0xF4 || i + length > value.size())
            return false;
        // The shift keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
        // D0 90 gives 0x10, then 0x10 << 6 | 0x10 = 0x410.
        char32_t point = c & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(value[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = point << 6 | (next & 0x3F);
        }
        // No early return here: a broken sequence further on must still make the whole value
        // false.
        cyrillic = cyrillic || (point >= 0x400 && point <= 0x4FF);
        i += length;
    }
    return cyrillic;
}

bool WindowsOpensName(std::string_view name) {
    if (name.empty() || name.back() == ' ' || name.back() == '.')
        return false;
    for (const char c : name) {
        // Without the cast, CP1251 letters above 0x7F would be negative where char is signed, and
        // be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            return false;
    }
    // The text before the first dot decides, less its trailing blanks, so "con.txt" and "nul .txt"
    // both count as devices.
    std::string stem = platform::LowerCp1251(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul")
        return false;
    return !(stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
             stem[3] >= '1' && stem[3] <= '9');
}

bool StaysInside(std::string_view path) {
    std::vector<std::string> names;
    return FoldNames(path, names);
}

std::optional<std::string> FoldedAbsolute(std::string_view path) {
    std::string root;
    if (path.size() >= 2 && path[1] == ':') {
        root = std::string(path.substr(0, 2));
        path.remove_prefix(2);
    } else if (path.empty() || !IsSeparator(path.front())) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    // The verdict is ignored on purpose: climbing above the root stays at the root, so
    // "D:\Games\..\..\.." ends as "D:\".
    FoldNames(path, names);
    std::string folded = root;
    for (const std::string& name : names)
        folded += "\\" + name;
    return folded.empty() || folded == root ? folded + "\\" : folded;
}

bool InSystemFolder(std::string_view path) {
    for (const char* variable : {"%SystemRoot%", "%windir%", "%ProgramFiles%",
                                 "%ProgramFiles(x86)%", "%ProgramW6432%", "%ProgramData%"}) {
        if (StartsNoCase(path, variable))
            return true;
    }
    std::string_view rest;
    if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) {
        rest = path.substr(2);
    } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // A network path: its first two names are the server and the share.
        std::vector<std::string> names;
        FoldNames(path, names);
        // Without a third name the path is just a server or share, and names[2] below would not
        // exist.
        if (names.size() < 3)
            return false;
        const std::string first = platform::LowerCp1251(names[2]);
        return first == "windows" || first == "program files" || first == "program files (x86)" ||
               first == "programdata";
    } else {
        return false;
    }
    std::vector<std::string> names;
    FoldNames(rest, names);
    // "C:\" and "C:\Games\.." fold to no names at all, and front() needs one.
    if (names.empty())
        return false;
    const std::string first = platform::LowerCp1251(names.front());
    return first == "windows" || first == "program files" || first == "program files (x86)" ||
           first == "programdata";
}
