/*
 * Converts between the text of a player profile and its values: parsing reads the keys of a
 * snapshot into a struct, and building turns the struct into the list of writes for a save.
 * Helpers derive the numbers, the stamp and the player's directory.
 */
#include "player/PlayerProfile.h"

#include <climits>

#include "platform/Clock.h"
#include "platform/Text.h"

int ParseLeadingNumber(std::string_view text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the value is at most INT_MAX before the next step and ten
        // times that still fits in long long. "2147483648" passes the limit at its last digit and
        // gives INT_MAX.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

std::string PlayerStamp(std::time_t when, const std::string& computer, const std::string& user) {
    return platform::FormatTime(when, "%d-%m-%Y %H:%M:%S") + " on Computer:" + computer +
           " User:" + user;
}

std::string PlayerDirFromPath(std::string_view path) {
    return platform::SplitAt(TextAfterMarker(path, "\\base"), "\\user.lcfg",
                             platform::SplitPart::Before);
}

PlayerProfileData ParsePlayerProfile(const IniSnapshot& file) {
    PlayerProfileData data;
    data.skin = file.Value("GLOBAL", "SKIN_DEFAULT");
    data.name = file.Value("GLOBAL", "NAME");
    data.password = file.Value("GLOBAL", "PASSWORD");
    data.logFlag = ParseLeadingNumber(file.Value("GLOBAL", "LOG"));
    data.access = ParseLeadingNumber(file.Value("GLOBAL", "ACCESS"));
    data.lastLogon = file.Value("GLOBAL", "LASTLOGON");
    data.created = file.Value("GLOBAL", "CREATED");
    return data;
}

ProfileWrites BuildPlayerProfileWrites(const PlayerProfileData& data) {
    ProfileWrites out;
    // The writes hold views, so the number texts need an owner that is returned with them. The
    // first view is taken before the second text is added, so `texts` has to keep its elements in
    // place as it grows.
    const std::string_view log = out.texts.emplace_back(std::to_string(data.logFlag));
    const std::string_view access = out.texts.emplace_back(std::to_string(data.access));
    out.writes = {
        {"GLOBAL", "NAME", data.name},         {"GLOBAL", "PASSWORD", data.password},
        {"GLOBAL", "SKIN_DEFAULT", data.skin}, {"GLOBAL", "LASTLOGON", data.lastLogon},
        {"GLOBAL", "CREATED", data.created},   {"GLOBAL", "LOG", log},
        {"GLOBAL", "ACCESS", access},
    };
    return out;
}
