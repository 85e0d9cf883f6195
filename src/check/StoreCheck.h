#pragma once
// A check of the whole store: every player, game profile and skin of a base directory,
// read with the editor's own rules and the store walk (store/StoreWalk.h), each file
// once. It says what is wrong, where and why, and writes nothing.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "catalog/CatalogScanner.h"
#include "check/FindingKinds.h"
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
};

struct StoreCheckOptions {
    // Only these players (the names of their directories below "users"); none for the
    // whole store, its skins and its own places too.
    std::vector<std::string> players;
    PasswordAlphabets alphabets{std::string(kAlphabetPlain), std::string(kAlphabetStored)};
    CatalogWalk walk;
    // Called on the caller's thread as players are read: players read, players found.
    std::function<void(std::size_t, std::size_t)> progress;
};

struct StoreReport {
    std::vector<Finding> findings;  // the store, the skins, then each player in list order
    std::size_t players = 0;
    std::size_t gameProfiles = 0;
    std::size_t skins = 0;
    std::chrono::steady_clock::duration elapsed{};
    // With CheckFailure::NoSuchPlayer: the named players that are not there.
    std::vector<std::string> playersNotFound;
};

// Why a check could not run.
enum class CheckFailure { None, NoBaseDirectory, NoUsersDirectory, NoSuchPlayer };

// Checks the store below `baseDir` (a path text). `failure` tells why nothing was checked.
StoreReport CheckStore(const std::string& baseDir, const StoreCheckOptions& options,
                       CheckFailure& failure);
