#pragma once
// What each command of the administrator's tool does to one player, as the part of a
// plan it gives: made from what the store walk read of the player, asking the disk only
// whether a file it would change may be changed (a link, a file this user may not write).
// Nothing is written.

#include <optional>
#include <string>
#include <vector>

#include "admin/Plan.h"
#include "admin/ProfileEdits.h"
#include "store/StoreWalk.h"

// The path below the base directory of a player's entry ("users\anna\cfg\race.ucfg"),
// with `rest` ("cfg\race.ucfg") after the player's directory; "" for the directory.
std::string PlayerFile(const StorePlayer& player, const std::string& rest = {});

// add-game: the template's (or another player's) game profile, byte for byte, where the
// player lacks it; over a copy that differs too with `replace`.
struct AddGameRequest {
    std::string file;  // the name in cfg ("race.ucfg")
    SharedBytes bytes;
    bool replace = false;
};
PlanPart PlanAddGame(const StorePlayer& player, const AddGameRequest& request);

// remove-game: the player's game profile of that name goes.
PlanPart PlanRemoveGame(const StorePlayer& player, const std::string& file);

// set-game: keys of [GLOBAL] of the player's game profile set, only their lines changed.
struct SetGameRequest {
    std::string file;
    std::vector<KeyValue> values;
};
PlanPart PlanSetGame(const StorePlayer& player, const SetGameRequest& request);

// move-dir: the game directory `from` moved to `to` (as DirectoryPath gives both) in the
// player's game profiles, or in `file` only.
struct MoveDirRequest {
    std::string from;
    std::string to;
    std::optional<std::string> file;
};
PlanPart PlanMoveDir(const StorePlayer& player, const MoveDirRequest& request);

// password: PASSWORD of the player's profile set to `stored` (the stored form for its
// directory), only that line changed.
PlanPart PlanPassword(const StorePlayer& player, const std::string& stored);

// Why a file the plan would change may not be changed (a link, not a regular file, one
// this user may not write, one past the read limit or that could not be read); nullopt
// when it may.
std::optional<Note> ChangeRefusal(const StoreFile& file, const std::string& name);
