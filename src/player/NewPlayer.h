#pragma once
// A new player made from the template player: its directory, the copy of the template,
// and its profile. The editor takes these steps with its window between them; a program
// without a window takes them all at once (MakeNewPlayer).

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ShellCopy.h"
#include "player/PasswordScrambler.h"
#include "player/PlayerProfile.h"
#include "storage/ProfileAccess.h"

// At most this many names of files left out of a new player are listed; a count stands
// for the rest.
inline constexpr std::size_t kListedFailures = 10;

// The message of a template copy that left out `failed` (path texts, in the order met):
// `heading`, then a line per name, at most kListedFailures, and then a line of `more` and
// how many were not listed. A name below `baseDir` (the base directory's full path) is
// shown from there on, as a user finds it in the base directory; others whole.
std::string CopyFailureText(std::string_view heading, std::string_view more,
                            const std::string& baseDir, const std::vector<std::string>& failed);

// The directory name of a player made at `when` (local time): "user_0502143015". The year
// is not part of it.
std::string NewPlayerDirName(std::time_t when);

// Makes the directory of a player made at `when` in <base>\users: NewPlayerDirName, or
// where something has that name already (another computer made a player in the same
// second), the first free one of "user_0502143015_2", "_3"... Its name, or none when it
// cannot be made (no users directory, no right to write); nothing is changed then.
std::optional<std::string> MakeNewPlayerDirectory(const std::string& baseDir, std::time_t when);

// Removes a new player whose profile could not be saved, as far as it is what this
// program made of it: in its directory `playerDir` ("\users\user_..."), every file that
// still holds what the copy of the template put there, then every directory left empty.
// True when the player's directory is gone; whatever else is in it stays, with it.
bool RemoveNewPlayer(const std::string& baseDir, const std::string& playerDir);

// What the editor asks of a new player's profile.
struct NewPlayerRequest {
    std::string name;      // NAME; empty: the directory's name
    std::string password;  // the password as typed
    PasswordAlphabets alphabets;
    std::string stamp;  // LASTLOGON and CREATED (PlayerStamp of the moment)
};

// The profile of a new player in `playerDir` ("\users\user_..." or "users\user_..."): the
// template copy's values (SKIN_DEFAULT, LOG, ACCESS) with the request's NAME, both stamps
// and its password stored for that directory.
PlayerProfileData NewPlayerProfile(PlayerProfileData copied, const std::string& playerDir,
                                   const NewPlayerRequest& request);

struct NewPlayerSave {
    CheckedSave save;
    PlayerProfileData data;  // what was (or was to be) written
};

// Writes the new player's profile over the template's copy in its directory: all seven
// keys, every other byte of the copy kept. A missing copy is made anew.
NewPlayerSave SaveNewPlayerProfile(const std::string& baseDir, const std::string& playerDir,
                                   const NewPlayerRequest& request);

// Copies the template's directory into a new player's: true when everything was copied;
// what was not is added to `failed`, with why.
using TemplateCopy =
    std::function<bool(const std::string& templateDir, const std::string& playerDir,
                       std::vector<platform::CopyFailure>* failed)>;

// The platform's copy for a program without a window (no shell window on Windows).
bool CopyTemplate(const std::string& templateDir, const std::string& playerDir,
                  std::vector<platform::CopyFailure>* failed);

struct NewPlayer {
    std::string playerDir;  // "\users\user_..."; empty when none could be made
    std::vector<platform::CopyFailure> copyFailed;  // template files left out, and why
    NewPlayerSave saved;
    // The profile could not be saved, and the player is gone again (RemoveNewPlayer);
    // false with a failed save: something was left in `playerDir`.
    bool removed = false;
};

// A whole new player made at `when`, as the editor makes one: the directory, every
// template file, the profile. The stamp of the request, when empty, is made of `when`. A
// player whose profile could not be saved is removed again (no copy of the template is
// left behind as a player nobody can log in as).
NewPlayer MakeNewPlayer(const std::string& baseDir, std::time_t when, NewPlayerRequest request,
                        const TemplateCopy& copy = CopyTemplate);
