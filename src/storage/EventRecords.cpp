/*
 * Builds the log name and the fixed text of each kind of event from the names passed in; nothing
 * is written here.
 */
#include "storage/EventRecords.h"

EventRecord PlayerSavedRecord(const std::string& playerName, const std::string& playerDir) {
    return {kMainLog,
            "[USER]:" + Quoted(playerName) + " saved [USER PROFILE]:" + Quoted(playerDir)};
}

EventRecord GameSavedRecord(const std::string& playerName, const std::string& gameFile) {
    return {kMainLog, "[USER]:" + Quoted(playerName) + " saved [GAME PROFILE]:" + Quoted(gameFile)};
}

EventRecord WrongPasswordRecord(const std::string& playerName) {
    return {kAccessLog, "[USER]:" + Quoted(playerName) + " enter wrong password."};
}

EventRecord PlayerOpenedRecord(const std::string& playerName, const std::string& playerDir) {
    return {kAccessLog, "[USER]:" + Quoted(playerName) + " opened [USER PROFILE]:" +
                            Quoted(playerDir) + " from the command line."};
}

// The directory stands without quotation marks, unlike in the records of a saved or opened player.
EventRecord NewPlayerRecord(const std::string& playerDir) {
    return {kNewUserLog, "[USER PROFILE]:" + playerDir};
}

// Both names are quoted, but the file stands bare in parentheses: `"Race 2" (race.ucfg)`.
EventRecord NewGameRecord(const std::string& playerName, const std::string& gameName,
                          const std::string& gameFile) {
    return {kNewProfileLog, "[USER]:" + Quoted(playerName) + " created new [GAME PROFILE]:" +
                                Quoted(gameName) + " (" + gameFile + ")"};
}
