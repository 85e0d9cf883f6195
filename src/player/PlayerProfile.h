#pragma once
// The player profile file "user.lcfg": section GLOBAL with seven keys.

#include <ctime>
#include <string>
#include <string_view>

#include "storage/ProfileAccess.h"

// LOG and ACCESS: the value of the run of digits at the very start; no sign, no blanks.
// "12abc" gives 12; "-1", "x5" and "" give 0. A run beyond the 32-bit range saturates.
int ParseLeadingNumber(std::string_view text);

// "05-02-2006 14:30:15 on Computer:CLUB07 User:admin".
std::string PlayerStamp(std::time_t when, const std::string& computer, const std::string& user);

// The player's directory relative to the base directory from a profile path: the text
// after the first "\base", cut before the first "\user.lcfg".
std::string PlayerDirFromPath(std::string_view path);

// The values of a player profile.
struct PlayerProfileData {
    std::string name, password, skin, lastLogon, created;
    int logFlag = 0;
    int access = 0;
    // Equal values write equal keys: a profile whose values equal those last read or
    // written has nothing unsaved.
    bool operator==(const PlayerProfileData&) const = default;
};

// What a profile file holds: NAME, PASSWORD (the stored form), SKIN_DEFAULT, LASTLOGON,
// CREATED, and LOG and ACCESS read by ParseLeadingNumber; "" (0) for a missing key.
PlayerProfileData ParsePlayerProfile(const IniSnapshot& file);

// The writes that save a profile, in order: NAME, PASSWORD, SKIN_DEFAULT, LASTLOGON,
// CREATED, LOG and ACCESS, the two numbers in decimal. They point into `data`, which must
// outlive them.
ProfileWrites BuildPlayerProfileWrites(const PlayerProfileData& data);
