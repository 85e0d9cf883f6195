#pragma once
// One walk of the store: the players below a base directory's "users", each with its
// profile, its game profiles and its own files, every file read once, the players read
// side by side and handed to the caller one at a time in list order. It judges nothing
// of what it reads and writes nothing; the store check and the administrator's tool take
// their players from it.
//
// Memory: the walk keeps the list of players (one found entry each) and at most
// `StoreWalkOptions::ahead` players read but not yet taken (each with its bytes and the
// open directories of its entries); a player is dropped once the caller's take returns.
// A caller that keeps nothing of a player beyond its take (it writes as it goes) holds
// that much and no more, however large the store.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/CatalogScanner.h"
#include "platform/FileFailure.h"
#include "platform/FileFind.h"

struct StoreWalkOptions {
    // Only the players whose directories below "users" have these names (letter case
    // aside, as a directory search matches a name); empty: every player.
    std::vector<std::string> players;
    // How many players are read at once, as the catalog walks take their branches.
    CatalogWalk walk;
    // How many players may be read ahead of the one the caller takes next; 0: twice
    // walk.threads. More keeps the threads busy behind a slow player and holds more.
    std::size_t ahead = 0;
    // Called on the caller's thread as players are read: players read, players found.
    std::function<void(std::size_t, std::size_t)> progress;
    // False: each player's profile is found but not read (failure NotAsked), for a caller
    // that needs only to know it is there.
    bool readProfiles = true;
    // Which game profiles are read: none given, every one the game list shows; given, only
    // the entries of "cfg" with these names (letter case aside), whatever the list's rule,
    // found in one listing of "cfg" without reading the others, for a caller that asks
    // about named files only.
    std::optional<std::vector<std::string>> gameFiles;
};

// Why a walk could not start.
enum class StoreWalkFailure { None, NoBaseDirectory, NoUsersDirectory, NoSuchPlayer };

// Why a file's bytes are not there.
enum class ReadFailure {
    None,
    Missing,     // no such file
    Unreadable,  // not a regular file, no permission, held by another program
    TooLarge,    // past the read limit (platform::kMaxFileBytes)
    NotAsked,    // there, and not read: the caller did not ask for its bytes
};

// A file the walk read, once.
struct StoreFile {
    std::string path;                  // its path text (CP1251)
    platform::FoundEntry entry;        // as the search of its directory found it
    std::optional<std::string> bytes;  // nullopt: see failure
    ReadFailure failure = ReadFailure::Missing;
    // The platform's reason, for a file that is there but was not read (none: it read on
    // a second try).
    std::optional<platform::FileFailure> why;
};

// A game profile as the editor's game list finds it in the player's "cfg".
struct StoreGameProfile {
    std::string file;  // below "cfg" ("race.ucfg"), as the game list keeps it
    std::string name;  // NAME as the list shows it (the default name for an empty one)
    // Its path is the one of its entry in "cfg", whatever the list's rules made of `file`
    // (a base directory not named "base" gives them another text).
    StoreFile profile;
};

// A link the walk did not follow: it leads out of the base directory.
struct StoreLink {
    std::string path;            // the link's path text
    platform::FoundEntry entry;  // as the search of its directory found it
    std::string target;          // the host path it leads to; "" when it leads nowhere
};

struct StoreCfg {
    std::string path;
    platform::FoundEntry entry;
    std::vector<StoreGameProfile> gameProfiles;  // in list order
    std::vector<LeftOutName> leftOut;            // what the game list's walk left out
};

// One player, as the walk read it.
struct StorePlayer {
    std::size_t index = 0;       // its place in the list of players
    std::string dirName;         // "anna" (CP1251)
    std::string playerDir;       // "\users\anna", as the editor keeps it
    std::string path;            // the directory's path text
    platform::FoundEntry entry;  // as the search of "users" found it
    // The player directory itself is a link out of the base: nothing below it was read.
    std::optional<StoreLink> linkOut;
    // False when nothing below it was read: a link out, or something that is no directory.
    bool isDirectory = false;
    // user.lcfg, found without regard to letter case; its path names it as it is on disk.
    StoreFile profile;
    std::optional<StoreCfg> cfg;
    // The entries of the directory that are neither the profile nor "cfg", nor links: the
    // player's own files and directories, as the copy list's sources are looked up.
    std::vector<platform::FoundEntry> ownFiles;
    std::vector<StoreLink> linksOut;   // links in the directory that lead out of the base
    std::vector<LeftOutName> leftOut;  // what the search of the directory left out
};

// What the walk found before it read any player.
struct StoreListing {
    std::string usersDir;  // the path text of "users"
    std::size_t players = 0;
    // What the search of "users" left out (temporaries, names code page 1251 cannot
    // hold), whatever the limit to named players.
    std::vector<platform::LeftOutEntry> leftOut;
    // The entries of "users" that are neither directories nor links (the login list
    // examines those too); none when the walk is limited to named players.
    std::vector<platform::FoundEntry> files;
};

struct StoreWalkResult {
    StoreWalkFailure failure = StoreWalkFailure::None;
    std::size_t players = 0;
    // With failure NoSuchPlayer: the named players that are not there, as named.
    std::vector<std::string> notFound;
};

// What a caller does with the walk: `listed` on the caller's thread once "users" is
// listed, before any player is read; `examine` on the walking threads as soon as a player
// is read (questions of its own to the disk, asked side by side as the walk's are; it
// must be safe to call from several threads at once); `take` on the caller's thread, once
// per player, in list order, as soon as that player and those before it are read. Any may
// be empty.
struct StoreVisitor {
    std::function<void(const StoreListing&)> listed;
    std::function<void(StorePlayer&)> examine;
    std::function<void(StorePlayer&&)> take;
};

// Walks the players below `baseDir` (a path text) in the order a directory search lists
// "users": every directory and every link there (a link out of the base is given with
// linkOut set and not followed). Below a player: its directory is searched once, its
// profile and each game profile the game list shows read once, links out of the base
// given and not followed. A player that takes long holds up the take of those after it,
// and at most `ahead` of them are read meanwhile. The first exception a call throws ends
// the walk and is thrown again here once every thread has stopped.
StoreWalkResult WalkStore(const std::string& baseDir, const StoreWalkOptions& options,
                          const StoreVisitor& visitor);

// The same for a caller that needs of a player only what it makes of it: `examine` makes
// a result on the walking threads, the player (its bytes, and the open directories its
// entries hold) is dropped there, and `take` gets the result on the caller's thread in
// list order. What waits for its turn is the results, at most `ahead` of them.
template <typename Result>
StoreWalkResult WalkStore(const std::string& baseDir, const StoreWalkOptions& options,
                          const std::function<void(const StoreListing&)>& listed,
                          const std::function<Result(StorePlayer&)>& examine,
                          const std::function<void(Result&&)>& take);

// ---- How the two are made -------------------------------------------------------------

namespace store_walk {

// What waits on the walking threads for its turn to be taken.
using Taking = std::function<void()>;

// The walk: `read` on the walking threads turns each player into what the caller's thread
// runs in list order.
StoreWalkResult Walk(const std::string& baseDir, const StoreWalkOptions& options,
                     const std::function<void(const StoreListing&)>& listed,
                     const std::function<Taking(StorePlayer&&)>& read);

}  // namespace store_walk

template <typename Result>
StoreWalkResult WalkStore(const std::string& baseDir, const StoreWalkOptions& options,
                          const std::function<void(const StoreListing&)>& listed,
                          const std::function<Result(StorePlayer&)>& examine,
                          const std::function<void(Result&&)>& take) {
    return store_walk::Walk(baseDir, options, listed, [&](StorePlayer&& player) {
        auto result = std::make_shared<Result>(examine(player));
        return store_walk::Taking([result, &take] { take(std::move(*result)); });
    });
}
