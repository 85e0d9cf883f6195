#pragma once
// A new game profile made from the open one.

#include <ctime>
#include <string>

#include "game/GameProfile.h"
#include "platform/FileFailure.h"

// The file of a game profile made at `when` (local time): "newgame_0502143015.ucfg". The
// year is not part of it.
std::string NewGameFileName(std::time_t when);

// What a new profile made from `open` holds: a NAME and an INFO that say which profile it
// was made from, and the open one's skin, game directory, web site and both lists.
GameProfileData NewGameProfileFrom(const GameProfileData& open);

// How making a new game profile ended.
enum class NewGameOutcome {
    Created,
    Exists,  // a profile of that file name exists already (made in the same second)
    Failed,  // the file could not be written
};

struct NewGame {
    NewGameOutcome outcome;
    std::string file;  // the new profile's file name in the player's cfg directory
    platform::FileFailure failure;  // why it was not made
};

// Writes the profile made from `open` into the cfg directory of `playerDir` under the
// name of `when`. An existing file is never replaced.
NewGame CreateNewGameProfile(const std::string& baseDir, const std::string& playerDir,
                             const GameProfileData& open, std::time_t when);
