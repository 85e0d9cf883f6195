#pragma once
// What a change does to a file's text, line by line, as a person reads a diff.

#include <cstddef>
#include <string>
#include <string_view>

// Lines of context kept around each changed run.
inline constexpr std::size_t kDiffContext = 1;

// The lines of `before` (CP1251) that go with a "-", those of `after` that come with a
// "+", and up to kDiffContext unchanged lines around each run with a " "; runs apart are
// separated by "@@ -line +line @@" (the first line of each side, counted from 1). Line
// ends are not shown; every line of the result ends in "\n". The text is UTF-8. An added
// file (`before` empty) is all "+", a removed one all "-"; the same texts give "".
std::string LineDiff(std::string_view before, std::string_view after);
