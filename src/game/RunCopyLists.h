#pragma once
// The run and copy lists of a game profile: how their entries are shown, offered and
// edited.

#include <string>
#include <string_view>

// An entry as its list shows it: %GAMEDIR% replaced by the game directory.
std::string EntryAsShown(std::string_view entry, std::string_view gameDir);

// `text` without `prefix` at its start; unchanged when it does not begin with it. A
// candidate is shortened only so: a base or game directory written in another form than
// the full path the directory search reports (a relative one) leaves it whole.
std::string WithoutPrefix(std::string_view text, std::string_view prefix);

// The target of a copy entry ("from=%GAMEDIR%\to") as its path edit shows it: the text
// after the first "=", every %GAMEDIR% removed.
std::string CopyTargetOf(std::string_view entry);

// A copy entry with a new target typed by hand: the text before its first "=", "=",
// %GAMEDIR% and `target`.
std::string WithCopyTarget(std::string_view entry, std::string_view target);
