#include "store/StoreWalk.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/File.h"
#include "platform/IniFile.h"
#include "platform/PathMap.h"
#include "platform/Text.h"
#include "storage/BasePaths.h"

namespace {

// Why a read gave no bytes: asked of the file only then, by its path, as every other
// reader of it would find it.
void Keep(StoreFile& file, std::optional<std::string> bytes) {
    file.bytes = std::move(bytes);
    if (file.bytes) {
        file.failure = ReadFailure::None;
        return;
    }
    const platform::FileBytes again = platform::ReadFileBytes(file.path);
    if (!again)
        file.why = again.Failure();
    file.failure = file.why && file.why->reason == platform::FileFailure::Reason::TooLarge
                       ? ReadFailure::TooLarge
                       : ReadFailure::Unreadable;
}

class PlayerReader {
  public:
    PlayerReader(const std::string& baseDir, const StoreWalkOptions& options)
        : m_base(baseDir), m_options(options) {}

    StorePlayer Read(std::size_t index, const platform::FoundEntry& entry) const {
        StorePlayer player;
        player.index = index;
        player.dirName = entry.GetFileName();
        player.playerDir = "\\users\\" + player.dirName;
        player.path = PlayerDirPath(m_base, player.playerDir);
        player.entry = entry;
        player.profile.path = SavedPlayerProfilePath(m_base, player.playerDir);
        std::string target;
        if (entry.IsLink() && !LeadsInside(entry, target))
            player.linkOut = StoreLink{player.path, entry, target};
        else if (entry.IsDirectory())
            ReadDirectory(player);
        return player;
    }

  private:
    // True when a link leads somewhere below the base directory; `target` is where it
    // leads.
    bool LeadsInside(const platform::FoundEntry& entry, std::string& target) const {
        const auto to = entry.CanonicalHostPath();
        target = to.value_or("");
        const std::optional<std::string>& canonicalBase = CanonicalBase();
        if (!to || !canonicalBase)
            return false;
        const std::string& base = *canonicalBase;
        return *to == base || (to->size() > base.size() && to->compare(0, base.size(), base) == 0 &&
                               (*to)[base.size()] == '/');
    }

    void ReadDirectory(StorePlayer& player) const {
        player.isDirectory = true;
        platform::FileFind find;
        std::optional<platform::FoundEntry> profile, cfg;
        if (find.FindFileIn(player.entry, "\\*.*")) {
            while (find.FindNextFile()) {
                if (find.IsDots())
                    continue;
                const std::string& name = find.GetFileName();
                std::string target;
                if (find.IsLink() && !LeadsInside(find.Current(), target)) {
                    player.linksOut.push_back({player.path + "\\" + name, find.Current(), target});
                    continue;
                }
                if (platform::EqualsNoCaseCp1251(name, "user.lcfg"))
                    profile = find.Current();
                else if (platform::EqualsNoCaseCp1251(name, "cfg") && find.IsDirectory())
                    cfg = find.Current();
                else if (!find.IsLink())
                    player.ownFiles.push_back(find.Current());
            }
        }
        for (const platform::LeftOutEntry& e : find.LeftOut())
            player.leftOut.push_back({player.path, e});
        if (profile) {
            // Named as it is on disk: in another letter case it is a finding of its own.
            player.profile.path = player.path + "\\" + profile->GetFileName();
            player.profile.entry = *profile;
            if (m_options.readProfiles)
                Keep(player.profile, profile->ReadBytes(platform::kMaxFileBytes));
            else
                player.profile.failure = ReadFailure::NotAsked;
        }
        if (cfg)
            player.cfg = m_options.gameFiles ? ReadNamedGames(player.playerDir, *cfg)
                                             : ReadCfg(player.playerDir, *cfg);
    }

    // Only the named files of "cfg": one listing, and a read of each that is there.
    StoreCfg ReadNamedGames(const std::string& playerDir, const platform::FoundEntry& entry) const {
        StoreCfg cfg;
        cfg.path = PlayerCfgDir(m_base, playerDir);
        cfg.entry = entry;
        platform::FileFind find;
        if (find.FindFileIn(entry, "\\*.*")) {
            while (find.FindNextFile()) {
                const std::string& name = find.GetFileName();
                const bool named =
                    std::any_of(m_options.gameFiles->begin(), m_options.gameFiles->end(),
                                [&](const std::string& file) {
                                    return platform::EqualsNoCaseCp1251(name, file);
                                });
                if (find.IsDots() || !named || (find.IsDirectory() && !find.IsLink()))
                    continue;
                StoreGameProfile game;
                game.file = name;
                game.profile.path = GameProfilePath(m_base, playerDir, name);
                game.profile.entry = find.Current();
                Keep(game.profile, find.Current().ReadBytes(platform::kMaxFileBytes));
                game.name = game.profile.bytes
                                ? platform::ReadIniText(*game.profile.bytes, "GLOBAL", "NAME")
                                : std::string();
                if (game.name.empty())
                    game.name = DefaultName();
                cfg.gameProfiles.push_back(std::move(game));
            }
        }
        for (const platform::LeftOutEntry& e : find.LeftOut())
            cfg.leftOut.push_back({cfg.path, e});
        return cfg;
    }

    // The game profiles by the game list's own walk, which reads each one for its NAME and
    // keeps the bytes.
    StoreCfg ReadCfg(const std::string& playerDir, const platform::FoundEntry& entry) const {
        StoreCfg cfg;
        cfg.path = PlayerCfgDir(m_base, playerDir);
        cfg.entry = entry;
        std::vector<std::string> catalog, listed, files;
        std::vector<std::optional<std::string>> bytes;
        std::vector<platform::FoundEntry> found;
        const CatalogTarget target{catalog, listed, playerDir,   &files,
                                   &bytes,  &found, &cfg.leftOut};
        // One thread: the players are walked side by side already.
        ScanCatalogIn(entry, "\\*.*", "ucfg", target, CatalogWalk{1, {}});
        for (std::size_t i = 0; i < files.size(); ++i) {
            StoreGameProfile game;
            game.file = files[i];
            // The list's entry is the name, "=" and the file; the name may hold "=" too.
            game.name = listed[i].substr(0, listed[i].size() - files[i].size() - 1);
            game.profile.path = cfg.path + "\\" + found[i].GetFileName();
            game.profile.entry = std::move(found[i]);
            Keep(game.profile, std::move(bytes[i]));
            cfg.gameProfiles.push_back(std::move(game));
        }
        return cfg;
    }

    // The base directory's host path, links resolved: asked when the first link is met,
    // as most stores have none and the question costs a round trip per name on a share.
    const std::optional<std::string>& CanonicalBase() const {
        std::call_once(m_canonicalOnce,
                       [this] { m_canonicalBase = platform::CanonicalHostPath(m_base); });
        return m_canonicalBase;
    }

    const std::string& m_base;
    const StoreWalkOptions& m_options;
    mutable std::once_flag m_canonicalOnce;
    mutable std::optional<std::string> m_canonicalBase;
};

// The named players' entries of "users", in list order: each name searched on its own
// (one lookup on a share, not a listing of every player), as the editor opens a player
// named on its command line.
std::vector<platform::FoundEntry> NamedPlayers(const std::string& users,
                                               const std::vector<std::string>& names,
                                               StoreWalkResult& result,
                                               std::vector<platform::LeftOutEntry>& leftOut) {
    std::vector<platform::FoundEntry> players;
    for (const std::string& name : names) {
        platform::FileFind find;
        bool found = false;
        if (find.FindFile(users + "\\" + name)) {
            while (find.FindNextFile()) {
                if (find.IsDots() || !(find.IsDirectory() || find.IsLink()))
                    continue;
                found = true;
                const bool twice =
                    std::any_of(players.begin(), players.end(), [&](const platform::FoundEntry& e) {
                        return e.GetFileName() == find.GetFileName();
                    });
                if (!twice)
                    players.push_back(find.Current());
            }
        }
        if (!found)
            result.notFound.push_back(name);
        if (leftOut.empty())
            leftOut = find.LeftOut();
    }
    std::stable_sort(players.begin(), players.end(),
                     [](const platform::FoundEntry& a, const platform::FoundEntry& b) {
                         return platform::ListedBefore(a.GetFileName(), b.GetFileName());
                     });
    return players;
}

std::vector<platform::FoundEntry> AllPlayers(const std::string& users,
                                             std::vector<platform::LeftOutEntry>& leftOut,
                                             std::vector<platform::FoundEntry>& files) {
    std::vector<platform::FoundEntry> players;
    platform::FileFind find;
    if (find.FindFile(users + "\\*.*")) {
        while (find.FindNextFile()) {
            if (find.IsDots())
                continue;
            if (find.IsDirectory() || find.IsLink())
                players.push_back(find.Current());
            else
                files.push_back(find.Current());
        }
    }
    leftOut = find.LeftOut();
    return players;
}

// The players read side by side and taken in order: what the walking threads and the
// caller's thread share.
class Pipeline {
  public:
    // At most `threads` walking threads wait for their turn at once, each for another
    // player, and those players follow one another: each waits on a signal of its own, so
    // a player taken wakes the one thread whose turn it makes and no other.
    Pipeline(std::size_t count, std::size_t ahead, std::size_t threads)
        : m_count(count), m_ahead(ahead), m_turns(std::max<std::size_t>(1, threads)) {}

    // A walking thread: waits until player `index` is within `ahead` of the next to be
    // taken; false when the walk has stopped.
    bool MayRead(std::size_t index) {
        std::unique_lock lock(m_mutex);
        // Players are claimed in order, so `index` is never below m_taken.
        m_turns[index % m_turns.size()].wait(
            lock, [&] { return m_stopped || index - m_taken < m_ahead; });
        return !m_stopped;
    }

    void Ready(std::size_t index, store_walk::Taking taking) {
        {
            const std::lock_guard lock(m_mutex);
            m_ready.emplace(index, std::move(taking));
            ++m_read;
        }
        m_readyChanged.notify_all();
    }

    // A walking thread failed: the walk stops at once, the threads waiting for their turn
    // too, and the caller sees the first failure.
    void Fail(std::exception_ptr failed) {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_failed)
                m_failed = std::move(failed);
            m_stopped = true;
        }
        NotifyEveryTurn();
        m_readyChanged.notify_all();
    }

    void WalkEnded() {
        {
            const std::lock_guard lock(m_mutex);
            m_walkEnded = true;
        }
        m_readyChanged.notify_all();
    }

    // The caller's thread: runs each player's taking in order and hands the count read
    // to `progress` as it grows, until every player is taken or the walk failed.
    void Deliver(const StoreWalkOptions& options) {
        std::size_t reported = 0;
        for (std::size_t next = 0; next < m_count;) {
            std::unique_lock lock(m_mutex);
            m_readyChanged.wait(lock, [&] {
                return m_failed || m_walkEnded || m_read != reported || m_ready.contains(next);
            });
            if (m_failed)
                return;
            const std::size_t read = m_read;
            auto taking = m_ready.extract(next);
            const bool walkEnded = m_walkEnded;
            lock.unlock();
            if (read != reported) {
                reported = read;
                if (options.progress)
                    options.progress(read, m_count);
            }
            if (taking.empty()) {
                if (walkEnded)
                    return;  // stopped before this player: nothing more comes
                continue;
            }
            taking.mapped()();
            taking = {};  // what it held goes before another may be read in its place
            lock.lock();
            m_taken = ++next;
            lock.unlock();
            // The player whose turn this makes: the one `ahead` after the last taken.
            if (m_ahead <= m_count)
                m_turns[(next - 1 + m_ahead) % m_turns.size()].notify_all();
        }
    }

    void Stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        NotifyEveryTurn();
    }

    std::exception_ptr Failed() {
        const std::lock_guard lock(m_mutex);
        return m_failed;
    }

  private:
    void NotifyEveryTurn() {
        for (std::condition_variable& turn : m_turns)
            turn.notify_all();
    }

    const std::size_t m_count;
    const std::size_t m_ahead;
    std::mutex m_mutex;
    std::vector<std::condition_variable> m_turns;  // by player, modulo their number
    std::condition_variable m_readyChanged;
    std::map<std::size_t, store_walk::Taking> m_ready;
    std::size_t m_taken = 0;
    std::size_t m_read = 0;
    bool m_stopped = false;
    bool m_walkEnded = false;
    std::exception_ptr m_failed;
};

}  // namespace

StoreWalkResult store_walk::Walk(const std::string& baseDir, const StoreWalkOptions& options,
                                 const std::function<void(const StoreListing&)>& listed,
                                 const std::function<Taking(StorePlayer&&)>& read) {
    StoreWalkResult result;
    if (!platform::IsDirectory(baseDir)) {
        result.failure = StoreWalkFailure::NoBaseDirectory;
        return result;
    }
    StoreListing listing;
    listing.usersDir = UsersDir(baseDir);
    if (!platform::IsDirectory(listing.usersDir)) {
        result.failure = StoreWalkFailure::NoUsersDirectory;
        return result;
    }
    const std::vector<platform::FoundEntry> players =
        options.players.empty()
            ? AllPlayers(listing.usersDir, listing.leftOut, listing.files)
            : NamedPlayers(listing.usersDir, options.players, result, listing.leftOut);
    if (!result.notFound.empty()) {
        result.failure = StoreWalkFailure::NoSuchPlayer;
        return result;
    }
    result.players = listing.players = players.size();
    if (listed)
        listed(listing);

    const PlayerReader reader(baseDir, options);
    const std::size_t ahead =
        options.ahead > 0 ? options.ahead : std::max<std::size_t>(1, 2 * options.walk.threads);
    Pipeline pipeline(players.size(), ahead, options.walk.threads);
    // The walk runs on a thread of its own and its helpers, so the caller's thread is free
    // to take each player as soon as it is read.
    std::jthread walk([&] {
        try {
            WalkSideBySide(players.size(), options.walk, [&](std::size_t i) {
                if (!pipeline.MayRead(i))
                    return;
                try {
                    pipeline.Ready(i, read(reader.Read(i, players[i])));
                } catch (...) {
                    pipeline.Fail(std::current_exception());
                    throw;
                }
            });
        } catch (...) {
            // Kept by Fail already.
        }
        pipeline.WalkEnded();
    });
    std::exception_ptr callerFailed;
    try {
        pipeline.Deliver(options);
    } catch (...) {
        callerFailed = std::current_exception();
    }
    pipeline.Stop();
    walk.join();
    if (callerFailed)
        std::rethrow_exception(callerFailed);
    if (const std::exception_ptr failed = pipeline.Failed())
        std::rethrow_exception(failed);
    return result;
}

StoreWalkResult WalkStore(const std::string& baseDir, const StoreWalkOptions& options,
                          const StoreVisitor& visitor) {
    return store_walk::Walk(baseDir, options, visitor.listed, [&](StorePlayer&& player) {
        if (visitor.examine)
            visitor.examine(player);
        auto held = std::make_shared<StorePlayer>(std::move(player));
        return store_walk::Taking([held, &visitor] {
            if (visitor.take)
                visitor.take(std::move(*held));
        });
    });
}
