#pragma once
// A check of the whole store: every player, game profile and skin of a base directory,
// read with the editor's own rules and the store walk (store/StoreWalk.h), each file
// once. It says what is wrong, where and why, and writes nothing.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalog/CatalogScanner.h"
#include "check/FindingKinds.h"
#include "platform/FileFailure.h"
#include "player/PasswordScrambler.h"

// One finding. Texts are UTF-8.
struct Finding {
    FindingKind kind;
    std::string player;      // the player directory ("\users\anna"); "" for skins and the store
    std::string file;        // below the base directory, "\" between names
    std::string key;         // "[GLOBAL] NAME", or ""
    std::string detail;      // what the sentence names: a skin, a path, a name
    std::string other;       // a second thing it names (the other file of a duplicate)
    bool inherited = false;  // the template player's: every new player inherits it
    // How many places name what the finding is about, for the kinds that are one finding
    // however many profiles name their thing (IsNamedByPlaces); 1 for every other one.
    std::size_t places = 1;
    // Why a file that is there could not be read, in the words of every file failure.
    std::optional<platform::FileFailure> failure;
};

// True for a finding found once per thing it is about (a skin, a game directory, a
// program, a file to copy), however many profiles name that thing: it names the first
// place and counts the places, and comes after the players.
bool IsNamedByPlaces(const Finding& finding);

struct StoreCheckOptions {
    // Only these players (the names of their directories below "users"); none for the
    // whole store, its skins and its own places too.
    std::vector<std::string> players;
    PasswordAlphabets alphabets{std::string(kAlphabetPlain), std::string(kAlphabetStored)};
    CatalogWalk walk;
    // Called on the caller's thread as players are read: players read, players found.
    std::function<void(std::size_t, std::size_t)> progress;
};

// One cause behind many findings, as the summary groups them: a drive that is not there
// (on Linux: not in the drive table), named by game directories and programs.
struct FindingCause {
    char drive = 0;            // 'D'
    std::size_t findings = 0;  // the findings it explains
    std::size_t places = 0;    // the places that name them
};

struct StoreSummary {
    std::size_t findings = 0;
    std::map<FindingKind, std::size_t> kinds;  // findings of each kind found
    std::vector<FindingCause> causes;          // by drive letter
    std::size_t players = 0;
    std::size_t gameProfiles = 0;
    std::size_t skins = 0;
    std::chrono::steady_clock::duration elapsed{};
    // With CheckFailure::NoSuchPlayer: the named players that are not there.
    std::vector<std::string> playersNotFound;
};

// Why a check could not run.
enum class CheckFailure { None, NoBaseDirectory, NoUsersDirectory, NoSuchPlayer };

// Receives each finding once, on the caller's thread, in the report's order: the store's
// own place, the store and the skins, each player in list order, and last the findings
// of things several places may name, once all places are counted. What it throws ends
// the check and is thrown again from CheckStore.
using FindingSink = std::function<void(const Finding&)>;

// Checks the store below `baseDir` (a path text), handing each finding to `sink` as it is
// made; it keeps no finding itself beyond the things several places name. `failure`
// tells why nothing was checked.
StoreSummary CheckStore(const std::string& baseDir, const StoreCheckOptions& options,
                        const FindingSink& sink, CheckFailure& failure);

// The same with the findings kept, in the same order.
struct StoreReport {
    std::vector<Finding> findings;
    StoreSummary summary;
};
StoreReport CheckStore(const std::string& baseDir, const StoreCheckOptions& options,
                       CheckFailure& failure);
