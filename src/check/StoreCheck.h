#pragma once
// A check of the whole store: every player, game profile and skin of a base directory,
// read with the editor's own rules and walk, each file once. It says what is wrong, where
// and why, and writes nothing.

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
    // Only this player (the name of its directory below "users"); "" for the whole store.
    std::string player;
    PasswordAlphabets alphabets{std::string(kAlphabetPlain), std::string(kAlphabetStored)};
    CatalogWalk walk;
    // Called from the walking threads as players are done: players done, players found.
    std::function<void(std::size_t, std::size_t)> progress;
};

struct StoreReport {
    std::vector<Finding> findings;  // the store, the skins, then each player in list order
    std::size_t players = 0;
    std::size_t gameProfiles = 0;
    std::size_t skins = 0;
    std::chrono::steady_clock::duration elapsed{};
};

// Why a check could not run.
enum class CheckFailure { None, NoBaseDirectory, NoUsersDirectory, NoSuchPlayer };

// Checks the store below `baseDir` (a path text). `failure` tells why nothing was checked.
StoreReport CheckStore(const std::string& baseDir, const StoreCheckOptions& options,
                       CheckFailure& failure);
