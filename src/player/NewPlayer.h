#pragma once
// A new player made from the template player.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// At most this many names of files left out of a new player are listed; a count stands
// for the rest.
inline constexpr std::size_t kListedFailures = 10;

// The message of a template copy that left out `failed` (path texts, in the order met):
// `heading`, then a line per name, at most kListedFailures, and then a line of `more` and
// how many were not listed. A name below `baseDir` (the base directory's full path) is
// shown from there on, as a user finds it in the base directory; others whole.
std::string CopyFailureText(std::string_view heading, std::string_view more,
                            const std::string& baseDir, const std::vector<std::string>& failed);
