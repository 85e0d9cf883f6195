#pragma once
// The one recursive directory walk that fills every list offered from disk: players,
// game profiles, skins, program files and files to copy. Entries are appended to the
// caller's arrays, never sorted or removed, in the order the directory search yields
// them, so line n of a list is entry n of its array.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileFind.h"

// How a walk uses threads. Up to `threads` branches below the start's entries are walked
// at once, so the round trips of a network share overlap: enough requests in flight to
// hide a LAN share's latency behind one another, few enough not to flood its server.
// The helpers start once the walk has taken `helpersAfter`; a walk over sooner (a local
// disk) stays on the caller's thread alone.
struct CatalogWalk {
    unsigned threads = 32;
    std::chrono::microseconds helpersAfter{10'000};
};

// Runs work(0) ... work(count - 1), each once: on the caller's thread in order and, once
// the work has taken walk.helpersAfter, also on up to walk.threads threads side by side,
// as a walk takes its branches. The first exception a call throws stops the calls not yet
// begun and is thrown again once every thread has stopped.
void WalkSideBySide(std::size_t count, const CatalogWalk& walk,
                    const std::function<void(std::size_t)>& work);

// An entry a directory search of a walk left out (see platform::LeftOutEntry), with the
// full path of the directory it is in.
struct LeftOutName {
    std::string dir;
    platform::LeftOutEntry entry;
};

// The name stored for an entry whose NAME is empty or missing.
std::string DefaultName();

// Where a scan appends: "bmp", "exe" and "copy" to catalogPaths, "lcfg" and "ucfg" to
// gameFiles. `playerDir` ("\users\anna") places a game profile below the player's "cfg".
struct CatalogTarget {
    std::vector<std::string>& catalogPaths;
    std::vector<std::string>& gameFiles;
    const std::string& playerDir;
    // When given, receives the file of each "ucfg" entry, in step with gameFiles: a name
    // and a file may both hold "=", so the entry's text alone cannot tell them apart.
    std::vector<std::string>* gameFileNames = nullptr;
    // When given, receives the bytes of each "lcfg" and "ucfg" entry's file as it was read
    // for its NAME (nullopt when it could not be read), in step with gameFiles, so a
    // caller that needs more of the profile reads no file twice.
    std::vector<std::optional<std::string>>* gameFileBytes = nullptr;
    // When given, receives each "lcfg" and "ucfg" entry's file as the search found it, in
    // step with gameFiles, for more questions asked of it where it is.
    std::vector<platform::FoundEntry>* gameFileEntries = nullptr;
    // When given, receives what the walk's directory searches left out, in walk order.
    std::vector<LeftOutName>* leftOut = nullptr;
};

// Searches `dir` + `pattern` ("\*.*") and examines each entry by the rule of `kind`:
//   "bmp"  a directory with "title.bmp" and "skin.ini": "Name=<full path>"
//   "exe"  every entry whose extension is "exe": "<full path>"
//   "copy" every entry with an extension that is not "lcfg" or "ucfg" (those are skipped
//          with everything below): "<full path>=%GAMEDIR%\<name>"
//   "ucfg" every ".ucfg" file: "Name=<path below the player's cfg directory>"
//   "lcfg" every ".lcfg" file: "\<path below the base directory>=Name"
// and descends: "exe" and "copy" through the whole tree, the others with "\*.lcfg". The
// extension is the text after the first "." of the whole full path. Each directory is
// searched at most once per walk (by device and inode), however many links lead to it;
// a symbolic link that leads out of `dir` is examined as an entry but not descended.
// Entries whose names code page 1251 cannot hold are not examined. Any other kind
// appends nothing. True when the first search could be started.
// However many threads `walk` allows, the result is that of one walk taking one entry
// after another (threads 1).
bool ScanCatalog(const std::string& dir, const std::string& pattern, const std::string& kind,
                 const CatalogTarget& target, const CatalogWalk& walk = {});

// The same walk from a directory another search found, searched where it was found (one
// lookup on a share instead of one per name of its path).
bool ScanCatalogIn(const platform::FoundEntry& dir, const std::string& pattern,
                   const std::string& kind, const CatalogTarget& target,
                   const CatalogWalk& walk = {});
