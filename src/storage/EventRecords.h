#pragma once
// The records the program writes to its event logs: which log each event goes to and the
// text of its line, the same for the editor and for a program without a window.

#include <string>

// The logs, one file per log and day (LogFileName).
inline constexpr const char* kMainLog = "main";              // saved profiles
inline constexpr const char* kAccessLog = "access";          // wrong passwords, opened players
inline constexpr const char* kNewUserLog = "newuser";        // new players
inline constexpr const char* kNewProfileLog = "newprofile";  // new game profiles

// One event: the log it goes to and its text (WriteLog adds the time and the names).
struct EventRecord {
    std::string log;
    std::string text;
};

// A text between double quotation marks, as titles and records show names.
inline std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A player profile saved: its NAME and its directory ("\users\anna").
EventRecord PlayerSavedRecord(const std::string& playerName, const std::string& playerDir);

// A game profile saved: the player's NAME and the profile's file ("race.ucfg").
EventRecord GameSavedRecord(const std::string& playerName, const std::string& gameFile);

// A wrong password typed for the player of that NAME.
EventRecord WrongPasswordRecord(const std::string& playerName);

// A player profile opened from the command line ("user:anna"), which asks no password: the
// player's NAME and directory ("\users\anna"), so the log tells who edited it from where.
EventRecord PlayerOpenedRecord(const std::string& playerName, const std::string& playerDir);

// A new player made, in its directory as the program holds it then ("\users\user_...").
EventRecord NewPlayerRecord(const std::string& playerDir);

// A new game profile made by the player of that NAME: its NAME and its file.
EventRecord NewGameRecord(const std::string& playerName, const std::string& gameName,
                          const std::string& gameFile);
