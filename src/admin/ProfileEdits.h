#pragma once
// The edits the administrator's tool makes to a profile's text. Each touches only the
// values it changes, in their lines: the key's spelling, the blanks around "=", quotes,
// values past the read limit and every other byte stay.

#include <string>
#include <string_view>
#include <vector>

// A plain name of a file directly in a player's "cfg" that the game list shows: no
// separator, wildcard, quote, colon or control character, no temporary's name, and the
// text after its first "." exactly "ucfg" (the list's rule).
bool IsGameFileName(std::string_view name);

// The keys of [GLOBAL] a game profile holds, as the editor writes them.
inline constexpr const char* kGameGlobalKeys[] = {"NAME", "INFO", "SKIN", "GAMEDIR", "URL"};

struct KeyValue {
    std::string key;
    std::string value;
};

// `text` with each key of `section` set to its value: the value that a read takes is
// replaced in place (quoted again when it was quoted), or the key is added as a save adds
// it. A key whose value reads as the given one already is left as it is.
std::string WithValues(std::string_view text, std::string_view section,
                       const std::vector<KeyValue>& values);

// A directory path as the tool compares and writes it: "/" taken as "\", and without the
// separators at its end (a drive's root "D:\" becomes "D:").
std::string DirectoryPath(std::string_view path);

// True when `path` is `dir` or lies below it on a whole-name boundary ("\", "/" or the
// path's end after it), letters compared as Windows compares them (CP1251 case rules):
// D:\Games\raceOld is not below D:\Games\race. `dir` as DirectoryPath gives it.
bool LiesBelow(std::string_view path, std::string_view dir);

// `text`, a game profile, with the game directory `from` moved to `to` (both as
// DirectoryPath gives them): where a path begins (at a value's start, or after a blank,
// a tab, a quote or "=") in GLOBAL's GAMEDIR or in a RUN<n> or COPY<n> entry and lies
// below `from`, `from` is replaced by `to`, the rest of the path kept. Entries written
// with %GAMEDIR% need no change and get none.
std::string WithGameDirMoved(std::string_view text, std::string_view from, std::string_view to);
