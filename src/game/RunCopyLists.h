#pragma once
// The run and copy lists of a game profile: how their entries are shown, offered and
// edited.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// True when a copy target typed by hand (what follows %GAMEDIR%) names a place inside the
// game directory: its ".." components ("\" and "/" alike, a name of dots and blanks with
// two dots or more among them, as Windows drops trailing dots and blanks) never lead above
// where it begins. The first component counts as one too: a game directory written with a
// separator at its end makes it one.
bool CopyTargetStaysInGameDir(std::string_view target);

// How a change of a run or copy list ended.
enum class ListChange {
    Done,
    Full,     // the list holds its limit of entries already; nothing was added
    NoEntry,  // no entry has that index; nothing changed
    Outside,  // the copy target leaves the game directory; nothing changed
};

// Appends `entry` to a list of at most `limit` entries (kMaxRunEntries, kMaxCopyEntries).
ListChange AppendEntry(std::vector<std::string>& list, std::string entry, int limit);

// Removes the entry at `index`; the entries after it move up, so the list keeps no gap.
ListChange RemoveEntry(std::vector<std::string>& list, std::size_t index);

// Gives the copy entry at `index` the target typed by hand (WithCopyTarget), unless it
// leaves the game directory (CopyTargetStaysInGameDir).
ListChange SetCopyTarget(std::vector<std::string>& list, std::size_t index,
                         std::string_view target);
