#pragma once
// The commands of kestrovin-admin run on a base directory: each walks the store (the walk
// the store check uses), makes its plan, and with --apply journals and carries it out;
// the read-only commands say what the store holds. What a command gives is printed by
// AdminReport; nothing here prints.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "admin/AdminCommandLine.h"
#include "admin/ApplyPlan.h"
#include "admin/Journal.h"
#include "admin/Plan.h"
#include "catalog/CatalogScanner.h"
#include "player/PasswordScrambler.h"

// Exit statuses.
inline constexpr int kAllDone = 0;
inline constexpr int kNotAllDone = 1;
inline constexpr int kCouldNotRun = 2;

struct AdminContext {
    std::string baseDir;
    PasswordAlphabets alphabets{std::string(kAlphabetPlain), std::string(kAlphabetStored)};
    CatalogWalk walk;                       // the store walk's
    CatalogWalk writes{kApplyThreads, {}};  // carrying out a plan
    // Told the players read of all as the walk goes, and the files written of all as a
    // plan is carried out (from any thread, one call at a time).
    std::function<void(std::size_t, std::size_t)> walkProgress;
    std::function<void(std::size_t, std::size_t)> applyProgress;
    // One line of standard input: the new password; nullopt when none came.
    std::function<std::optional<std::string>()> readPassword;
};

// A plan, and with --apply what became of it.
struct PlanOutcome {
    Plan plan;
    bool applied = false;
    std::string id;                     // the change's ID, once journaled
    std::vector<ChangeResult> results;  // applied: per change
    std::vector<Note> failed;           // applied: the changes not carried out, and why
    platform::FileResult log;           // applied: a log write that failed
    bool takenBack = false;             // an undo applied: the change is marked taken back
};

// list: one player as the login list and the player page show it.
struct PlayerRow {
    std::string dir;  // "anna"
    std::string name, created, lastLogon;
    std::size_t games = 0;
};

// compare: a key of a game profile whose values differ ("NAME", "RUN0", "COPY3").
struct KeyDifference {
    std::string key;
    std::string value;    // the player's
    std::string against;  // the template's (or the other player's)
};

struct GameDifference {
    std::string file;
    std::vector<KeyDifference> keys;
};

// compare DIR: the player's games against the template's (or --against's).
struct PlayerComparison {
    std::string player, against;
    std::vector<std::string> lacks;  // the other's games the player lacks
    std::vector<std::string> own;    // the player's games the other lacks
    std::vector<GameDifference> differ;
    std::size_t same = 0;  // games alike in every key
};

// compare: how many players have a template game as the template has it, differ, lack it.
struct GameCount {
    std::string file, name;
    std::size_t same = 0, differ = 0, lack = 0;
};

struct AdminResult {
    int status = kAllDone;
    CommandLineError error;  // kCouldNotRun: why
    std::optional<PlanOutcome> plan;
    std::vector<PlayerRow> players;              // list
    std::optional<PlayerComparison> comparison;  // compare DIR
    std::vector<GameCount> gameCounts;           // compare
    std::size_t playersCompared = 0;             // compare
    std::vector<Journal> history;                // history
};

AdminResult RunAdminCommand(const AdminCommand& command, const AdminContext& context);

// The keys of two game profiles' texts whose values differ, as the editor reads them:
// GLOBAL's five keys, then RUN<n> and COPY<n> of the lists.
std::vector<KeyDifference> GameKeyDifferences(const std::string& mine, const std::string& theirs);

// True when `row` holds `text` in its directory or NAME, letters without case (CP1251).
bool RowMatches(const PlayerRow& row, const std::string& text);
