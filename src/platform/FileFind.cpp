/*
 * Splits a search text into directory and pattern, matches names against wildcards, and sorts and
 * hands out the entries found. A backend takes the parts from PartsOf, opens the directory and
 * adds each match through AddFound. Start then sorts m_found and sets m_next to its beginning, and
 * FindNextFile moves entries one by one into m_current. Start must therefore run after the last
 * AddFound and before the first FindNextFile.
 */
#include "platform/FileFind.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/PathMap.h"
#include "platform/Text.h"

namespace platform {

// An entry is a value: a copy has its own copy of what the backend knows of it.
FoundEntry::FoundEntry(const FoundEntry& other)
    : m_name(other.m_name), m_impl(other.m_impl ? CopyPart(*other.m_impl) : nullptr) {}

FoundEntry& FoundEntry::operator=(const FoundEntry& other) {
    if (this != &other) {
        m_name = other.m_name;
        // The copy is made before reset frees the old part; a source without a part leaves this
        // entry without one.
        m_impl.reset(other.m_impl ? CopyPart(*other.m_impl) : nullptr);
    }
    return *this;
}

// The returned reference stays good when m_found grows, since a moved entry keeps its pointer to
// the same part.
FoundEntry::Impl& FileFind::AddFound(std::string name) {
    FoundEntry& found = m_found.emplace_back();
    found.m_name = std::move(name);
    found.m_impl.reset(NewPart<FoundEntry::Impl>());
    return *found.m_impl;
}

// dirPart and pattern are views into `search`, so its text must outlive them. "D:\base\*.*" gives
// "D:\base\" and "*.*"; a text without a separator is all pattern.
std::optional<FileFind::SearchParts> FileFind::PartsOf(std::string_view search) {
    if (search.size() >= kMaxPath)
        return std::nullopt;
    SearchParts parts;
    const std::size_t sep = search.find_last_of("\\/");
    parts.dirPart = sep == std::string_view::npos ? "." : search.substr(0, sep + 1);
    parts.pattern = sep == std::string_view::npos ? search : search.substr(sep + 1);
    auto dirText = FullPathName(parts.dirPart);
    if (!dirText)
        return std::nullopt;
    parts.dirText = std::move(*dirText);
    // GetFilePath adds its own separator, so one left here would be doubled.
    if (parts.dirText.back() == '\\')
        parts.dirText.pop_back();
    return parts;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*" || pattern == "*.*")
        return true;
    // Iterative wildcard match with one backtrack point, linear for a single "*".
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || LowerCp1251(pattern[p]) == LowerCp1251(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last "*" takes one more character. For "abc" and "a*c*", "c" fails
            // against "b", so the star swallows "b" and matching resumes at "c".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern may only be stars, which match an empty
    // run.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

namespace {

// A character of a CP1251 name as the listing compares it: its upper case, as a UTF-16
// code unit.
struct ListingTable {
    char16_t unit[256];
    ListingTable() {
        char upper[256];
        for (int b = 0; b < 256; ++b)
            upper[b] = static_cast<char>(b);
        // Inverts LowerCp1251: a byte that is its own lower case adds nothing, so characters
        // without case keep themselves.
        for (int b = 0; b < 256; ++b) {
            const auto lower = static_cast<unsigned char>(LowerCp1251(static_cast<char>(b)));
            if (lower != b)
                upper[lower] = static_cast<char>(b);
        }
        for (int b = 0; b < 256; ++b)
            unit[b] = Cp1251ToUtf16(std::string_view(&upper[b], 1)).front();
    }
};

const ListingTable& Listing() {
    static const ListingTable table;
    return table;
}

int DotsRank(std::string_view name) {
    return name == "." ? 0 : name == ".." ? 1 : 2;
}

// What ListedBefore compares, made once per entry of a search.
std::u16string ListingKey(std::string_view name) {
    const ListingTable& table = Listing();
    std::u16string key(name.size() + 1, u'\0');
    // The rank leads the key, so the dots precede even names whose characters sort below "."; "ab"
    // becomes 2, "A", "B".
    key[0] = static_cast<char16_t>(DotsRank(name));
    for (std::size_t i = 0; i < name.size(); ++i)
        key[i + 1] = table.unit[static_cast<unsigned char>(name[i])];
    return key;
}

bool ListedBeforeByKey(const std::u16string& keyA, std::string_view a, const std::u16string& keyB,
                       std::string_view b) {
    // Equal keys mean names differing at most in case; the unfolded text then decides, so "ANNA"
    // precedes "anna".
    if (keyA != keyB)
        return keyA < keyB;
    return Cp1251ToUtf16(a) < Cp1251ToUtf16(b);
}

}  // namespace

bool ListedBefore(std::string_view a, std::string_view b) {
    return ListedBeforeByKey(ListingKey(a), a, ListingKey(b), b);
}

bool FileFind::Start() {
    // Keys are built once per entry, not at every comparison.
    std::vector<std::pair<std::u16string, FoundEntry>> keyed;
    keyed.reserve(m_found.size());
    for (FoundEntry& entry : m_found)
        keyed.emplace_back(ListingKey(entry.GetFileName()), std::move(entry));
    std::sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) {
        return ListedBeforeByKey(x.first, x.second.GetFileName(), y.first, y.second.GetFileName());
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        m_found[i] = std::move(keyed[i].second);
    m_next = 0;
    if (m_found.empty()) {
        Close();
        return false;
    }
    return true;
}

// The entry is moved out, so each is yielded once; at the end m_current keeps the last match.
bool FileFind::FindNextFile() {
    if (m_next >= m_found.size())
        return false;
    m_current = std::move(m_found[m_next++]);
    return true;
}

// m_leftOut is deliberately not cleared, as it outlives the search.
void FileFind::Close() {
    m_impl.reset();
    m_found.clear();
    m_next = 0;
    m_current = FoundEntry();
}

}  // namespace platform
