#pragma once
// The game profile file (".ucfg" in a player's "cfg" directory): GLOBAL with five keys,
// the copy list in COPY (COPY0 ... COPY24) and the run list in RUN (RUN0 ... RUN4).

#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"
#include "storage/ProfileAccess.h"

inline constexpr int kMaxRunEntries = 5;
inline constexpr int kMaxCopyEntries = 25;
inline constexpr const char* kGameDirPlaceholder = "%GAMEDIR%";

struct GameProfileData {
    std::string name, info, skin, gameDir, url;
    std::vector<std::string> runList, copyList;
    // Equal values write equal keys: a profile whose values equal those last read or
    // written has nothing unsaved.
    bool operator==(const GameProfileData&) const = default;
};

// A list of the file: keys `prefix`0, 1, ... up to `limit` entries, ending at the first
// empty value or a value of one blank.
std::vector<std::string> ReadProfileList(const IniSnapshot& file, const std::string& section,
                                         int limit);

// What a profile file holds: GLOBAL's NAME, INFO, SKIN, GAMEDIR and URL, and both lists
// (run entries as the file holds them, with %GAMEDIR%).
GameProfileData ParseGameProfile(const IniSnapshot& file);

// A run entry as the file holds it: the game directory becomes %GAMEDIR% where a path
// begins with it (at the start of the entry, or after a blank, a tab, a double quote or
// "=") and it ends at a directory boundary ("\" or "/", a double quote, the entry's end,
// or a game directory that ends in a separator itself). Inside a longer path, as a
// relative game directory is in a full path, or as the start of a sibling's name
// (C:\Games in C:\GamesOld), it stays, so the entry still names its file. An empty
// game directory changes nothing.
std::string RunEntryAsSaved(std::string_view entry, std::string_view gameDir);

// The writes that save a profile, in order: GLOBAL's five keys, the copy entries
// unchanged and, when fewer than 25, an empty key after them, then the run entries as
// RunEntryAsSaved writes them and, when fewer than 5, an empty key. The list's later slots
// (up to 25 or 5) are emptied where the file holds an entry in them, so none stays behind
// the empty key. They point into `data`, which must outlive them.
ProfileWrites BuildGameProfileWrites(const GameProfileData& data);

// Writes a profile in one replacement; `createOnly` refuses an existing file (NameTaken).
platform::FileResult WriteGameProfile(const std::string& path, const GameProfileData& data,
                      bool createOnly = false);
