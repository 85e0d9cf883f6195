/*
 * Matches names against wildcard patterns without regard to case, and steps a search that finds
 * its matches one at a time through Advance.
 */
#include "platform/FileFind.h"

#include "platform/Text.h"

namespace platform {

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
            // Only the latest star needs retrying, because an earlier one could gain nothing by
            // taking more.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool FileFind::FindNextFile() {
    if (!m_impl)
        return false;
    // A pending match is already current, so it is reported once without advancing; otherwise it
    // would be skipped.
    if (m_pending) {
        m_pending = false;
        return true;
    }
    return Advance();
}

}  // namespace platform
