// The store walk on its own: which players it gives and in what order, what it gives of
// each, and how it hands them over: in list order, on the caller's thread, as soon as
// each is read, never more than its reading ahead allows at once.

#include "store/StoreWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/File.h"
#include "platform/IniFile.h"
#include "platform/Text.h"
#include "storage/BasePaths.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;
using testing_support::TempTree;

std::string Profile(const std::string& name) {
    return "[GLOBAL]\r\nNAME=" + name + "\r\n";
}

// What the walk gave of a player, as text to compare.
struct Seen {
    std::string dirName;
    bool isDirectory = false;
    std::string profile;             // the bytes, or why not
    std::vector<std::string> games;  // "file=name: bytes"
    std::vector<std::string> ownFiles;
    std::vector<std::string> leftOut;
    bool hasCfg = false;
    bool operator==(const Seen&) const = default;
};

std::string Why(const StoreFile& file) {
    switch (file.failure) {
        case ReadFailure::None:
            return file.bytes.value_or("(none)");
        case ReadFailure::Missing:
            return "(missing)";
        case ReadFailure::Unreadable:
            return "(unreadable)";
        case ReadFailure::TooLarge:
            return "(too large)";
        case ReadFailure::NotAsked:
            return "(not asked)";
    }
    return "?";
}

Seen SeenOf(const StorePlayer& p) {
    Seen seen{p.dirName, p.isDirectory, Why(p.profile), {}, {}, {}, p.cfg.has_value()};
    if (p.cfg) {
        for (const StoreGameProfile& g : p.cfg->gameProfiles)
            seen.games.push_back(g.file + "=" + g.name + ": " + Why(g.profile));
    }
    for (const platform::FoundEntry& f : p.ownFiles)
        seen.ownFiles.push_back(f.GetFileName());
    for (const LeftOutName& l : p.leftOut)
        seen.leftOut.push_back(l.entry.hostName);
    return seen;
}

struct Walked {
    StoreWalkResult result;
    bool listed = false;
    StoreListing listing;
    std::vector<StorePlayer> players;
};

Walked Walk(const std::string& base, StoreWalkOptions options = {}) {
    Walked w;
    StoreVisitor visitor;
    visitor.listed = [&](const StoreListing& listing) {
        w.listed = true;
        w.listing = listing;
    };
    visitor.take = [&](StorePlayer&& player) { w.players.push_back(std::move(player)); };
    w.result = WalkStore(base, options, visitor);
    return w;
}

std::vector<std::string> Names(const Walked& w) {
    std::vector<std::string> names;
    for (const StorePlayer& p : w.players)
        names.push_back(p.dirName);
    return names;
}

class StoreWalkTest : public ::testing::Test {
  protected:
    std::string Base() const { return m_tree.Text("base"); }

    TempTree m_tree;
};

// In the order of a listing on Windows' own disks, every directory of users, with or
// without a profile; files there are no players.
TEST_F(StoreWalkTest, GivesEveryPlayerDirectoryOnceInListOrder) {
    for (const char* dir : {"Яна", "boris", "Anna", "Ёж", "_x", "nofile", "zed"})
        m_tree.MakeDir(std::string("base/users/") + dir);
    m_tree.Write("base/users/Anna/user.lcfg", Profile("A"));
    m_tree.Write("base/users/notes.txt", "not a player");
    StoreWalkOptions options;
    options.walk = {4, {}};
    const Walked w = Walk(Base(), options);
    EXPECT_EQ(w.result.failure, StoreWalkFailure::None);
    const std::vector<std::string> expected = {"Anna", "boris",  "nofile", "zed",
                                               "_x",   Cp("Ёж"), Cp("Яна")};
    EXPECT_EQ(Names(w), expected);
    EXPECT_EQ(w.result.players, expected.size());
    EXPECT_EQ(w.listing.players, expected.size());
    for (std::size_t i = 0; i < w.players.size(); ++i) {
        EXPECT_EQ(w.players[i].index, i);
        EXPECT_EQ(w.players[i].playerDir, "\\users\\" + w.players[i].dirName);
    }
}

TEST_F(StoreWalkTest, GivesAPlayersProfileGameProfilesAndOwnFilesEachReadOnce) {
    m_tree.Write("base/users/anna/USER.LCFG", Profile("Anna"));
    m_tree.Write("base/users/anna/race.cfg", "x");
    m_tree.MakeDir("base/users/anna/saves");
    m_tree.Write("base/users/anna/cfg/race.ucfg", Profile("Race=1"));
    m_tree.Write("base/users/anna/cfg/quest.ucfg", "[GLOBAL]\r\nNAME=\r\n");
    m_tree.Write("base/users/anna/cfg/notes.txt", "not a game");
    m_tree.Write("base/users/anna/.kestrovin-1a-2-3", "half a save");
    // Without cfg; with a file named cfg; with a profile that is a directory.
    m_tree.Write("base/users/boris/user.lcfg", Profile("Boris"));
    m_tree.Write("base/users/cfgfile/user.lcfg", Profile("C"));
    m_tree.Write("base/users/cfgfile/cfg", "a file");
    m_tree.MakeDir("base/users/dirprofile/user.lcfg");
    m_tree.MakeDir("base/users/empty");

    const Walked w = Walk(Base());
    const std::vector<Seen> expected = {
        {"anna",
         true,
         Profile("Anna"),
         {"quest.ucfg=" + DefaultName() + ": [GLOBAL]\r\nNAME=\r\n",
          "race.ucfg=Race=1: " + Profile("Race=1")},
         {"race.cfg", "saves"},
         {".kestrovin-1a-2-3"},
         true},
        {"boris", true, Profile("Boris"), {}, {}, {}, false},
        {"cfgfile", true, Profile("C"), {}, {"cfg"}, {}, false},
        {"dirprofile", true, "(unreadable)", {}, {}, {}, false},
        {"empty", true, "(missing)", {}, {}, {}, false},
    };
    ASSERT_EQ(w.players.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(SeenOf(w.players[i]), expected[i]) << expected[i].dirName;

    const StorePlayer& anna = w.players[0];
    EXPECT_EQ(anna.profile.entry.GetFileName(), "USER.LCFG");
    EXPECT_EQ(anna.profile.path, Base() + "\\\\users\\anna\\USER.LCFG");
    ASSERT_TRUE(anna.cfg);
    EXPECT_EQ(anna.cfg->path, PlayerCfgDir(Base(), "\\users\\anna"));
    EXPECT_EQ(anna.cfg->gameProfiles[1].profile.entry.GetFileName(), "race.ucfg");
    EXPECT_TRUE(anna.leftOut[0].entry.temporary);
}

// A walk for named files reads those and no other game profile, by the names on disk in any
// letter case, also one the game list's rule leaves out; a directory is no file. Profiles
// not asked for are found, not read.
TEST_F(StoreWalkTest, NamedGameFilesAreTheOnlyGameProfilesRead) {
    m_tree.Write("base/users/anna/user.lcfg", Profile("Anna"));
    m_tree.Write("base/users/anna/cfg/race.ucfg", Profile("Race"));
    m_tree.Write("base/users/anna/cfg/quest.ucfg", Profile("Quest"));
    m_tree.Write("base/users/anna/cfg/Tanks.UCFG", "[GLOBAL]\r\n");
    m_tree.Write("base/users/anna/cfg/race.v2.ucfg", Profile("Two"));
    m_tree.MakeDir("base/users/anna/cfg/dir.ucfg");
    m_tree.Write("base/users/boris/user.lcfg", Profile("Boris"));
    StoreWalkOptions options;
    options.gameFiles = {"RACE.UCFG", "tanks.ucfg", "dir.ucfg", "race.v2.ucfg", "none.ucfg"};
    options.readProfiles = false;
    const Walked w = Walk(Base(), options);
    ASSERT_EQ(w.players.size(), 2u);
    const Seen anna = {"anna",
                       true,
                       "(not asked)",
                       {"race.ucfg=Race: " + Profile("Race"), "race.v2.ucfg=Two: " + Profile("Two"),
                        "Tanks.UCFG=" + DefaultName() + ": [GLOBAL]\r\n"},
                       {},
                       {},
                       true};
    EXPECT_EQ(SeenOf(w.players[0]), anna);
    EXPECT_EQ(w.players[0].cfg->gameProfiles[2].profile.path,
              GameProfilePath(Base(), "\\users\\anna", "Tanks.UCFG"));
    EXPECT_EQ(w.players[0].profile.entry.GetFileName(), "user.lcfg");
    EXPECT_EQ(SeenOf(w.players[1]), (Seen{"boris", true, "(not asked)", {}, {}, {}, false}));
}

TEST_F(StoreWalkTest, AProfilePastTheReadLimitIsToldApartFromAnUnreadableOne) {
    m_tree.Write("base/users/big/user.lcfg", "");
    m_tree.SetSize("base/users/big/user.lcfg", platform::kMaxFileBytes + 1);
    m_tree.Write("base/users/big/cfg/huge.ucfg", "");
    m_tree.SetSize("base/users/big/cfg/huge.ucfg", platform::kMaxFileBytes + 1);
    const Walked w = Walk(Base());
    ASSERT_EQ(w.players.size(), 1u);
    EXPECT_EQ(w.players[0].profile.failure, ReadFailure::TooLarge);
    EXPECT_FALSE(w.players[0].profile.bytes);
    ASSERT_TRUE(w.players[0].cfg);
    ASSERT_EQ(w.players[0].cfg->gameProfiles.size(), 1u);
    EXPECT_EQ(w.players[0].cfg->gameProfiles[0].profile.failure, ReadFailure::TooLarge);
}

// Names code page 1251 cannot hold are no player and no file of one: they are said to be
// left out, with the temporaries, which are never given either.
TEST_F(StoreWalkTest, NamesCodePage1251CannotHoldAndTemporariesAreLeftOutAndSaidSo) {
    m_tree.Write("base/users/玩家/user.lcfg", Profile("Far"));
    m_tree.Write("base/users/.kestrovin-9z-8-7/user.lcfg", Profile("Half"));
    m_tree.Write("base/users/anna/user.lcfg", Profile("Anna"));
    m_tree.Write("base/users/anna/名前.cfg", "x");
    m_tree.Write("base/users/anna/cfg/ゲーム.ucfg", Profile("G"));
    const Walked w = Walk(Base());
    ASSERT_EQ(Names(w), std::vector<std::string>{"anna"});
    std::vector<std::string> usersLeftOut;
    for (const platform::LeftOutEntry& e : w.listing.leftOut)
        usersLeftOut.push_back(e.hostName + (e.temporary ? " (temporary)" : ""));
    std::sort(usersLeftOut.begin(), usersLeftOut.end());
    EXPECT_EQ(usersLeftOut, (std::vector<std::string>{".kestrovin-9z-8-7 (temporary)", "玩家"}));
    const StorePlayer& anna = w.players[0];
    EXPECT_TRUE(anna.ownFiles.empty());
    ASSERT_EQ(anna.leftOut.size(), 1u);
    EXPECT_EQ(anna.leftOut[0].entry.hostName, "名前.cfg");
    EXPECT_EQ(anna.leftOut[0].dir, anna.path);
    ASSERT_TRUE(anna.cfg);
    EXPECT_TRUE(anna.cfg->gameProfiles.empty());
    ASSERT_EQ(anna.cfg->leftOut.size(), 1u);
    EXPECT_EQ(anna.cfg->leftOut[0].entry.hostName, "ゲーム.ucfg");
}

TEST_F(StoreWalkTest, NamedPlayersComeInListOrderWhateverTheOrderAndCaseOfTheirNames) {
    for (const char* dir : {"anna", "boris", "viktor", "Яна"})
        m_tree.Write(std::string("base/users/") + dir + "/user.lcfg", Profile(dir));
    m_tree.Write("base/users/file", "no player");
    struct Case {
        std::vector<std::string> named;
        StoreWalkFailure failure;
        std::vector<std::string> players;
        std::vector<std::string> notFound;
    } cases[] = {
        {{"viktor"}, StoreWalkFailure::None, {"viktor"}, {}},
        {{Cp("яна"), "ANNA", "boris", "anna"},
         StoreWalkFailure::None,
         {"anna", "boris", Cp("Яна")},
         {}},
        {{"boris", "nobody", "file"}, StoreWalkFailure::NoSuchPlayer, {}, {"nobody", "file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.front());
        StoreWalkOptions options;
        options.players = c.named;
        const Walked w = Walk(Base(), options);
        EXPECT_EQ(w.result.failure, c.failure);
        EXPECT_EQ(Names(w), c.players);
        EXPECT_EQ(w.result.notFound, c.notFound);
        // A walk that cannot be made reads nothing.
        EXPECT_EQ(w.listed, c.failure == StoreWalkFailure::None);
    }
}

TEST_F(StoreWalkTest, AWalkWithoutBaseOrUsersSaysWhyAndGivesNothing) {
    m_tree.MakeDir("nousers/base");
    EXPECT_EQ(Walk(m_tree.Text("nowhere/base")).result.failure, StoreWalkFailure::NoBaseDirectory);
    const Walked w = Walk(m_tree.Text("nousers/base"));
    EXPECT_EQ(w.result.failure, StoreWalkFailure::NoUsersDirectory);
    EXPECT_FALSE(w.listed);
}

// Players read side by side come to the caller in list order, one by one on its own
// thread, each as soon as it and those before it are read; no more than `ahead` are read
// before the caller has taken what comes first.
TEST_F(StoreWalkTest, PlayersComeInOrderOnTheCallersThreadWithAtMostAheadHeld) {
    constexpr std::size_t kPlayers = 40, kAhead = 3, kSlow = 5;
    for (std::size_t i = 0; i < kPlayers; ++i) {
        const std::string dir = "base/users/p" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        m_tree.Write(dir + "/user.lcfg", Profile("P"));
    }
    const auto caller = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<std::string> events;
    std::atomic<std::size_t> examined{0}, taken{0}, mostHeld{0};
    std::size_t lastRead = 0;
    bool progressInOrder = true, progressOnCaller = true;

    StoreWalkOptions options;
    options.walk = {6, {}};
    options.ahead = kAhead;
    options.progress = [&](std::size_t read, std::size_t found) {
        progressOnCaller = progressOnCaller && std::this_thread::get_id() == caller;
        progressInOrder = progressInOrder && read > lastRead && read <= found && found == kPlayers;
        lastRead = read;
    };
    StoreVisitor visitor;
    std::vector<std::thread::id> examiners;
    visitor.examine = [&](StorePlayer& player) {
        const std::size_t held = ++examined - taken;
        for (std::size_t most = mostHeld;
             held > most && !mostHeld.compare_exchange_weak(most, held);)
            ;
        // The slow one holds up the players after it, not those before it.
        if (player.index == kSlow)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::lock_guard lock(mutex);
        events.push_back("read " + std::to_string(player.index));
        examiners.push_back(std::this_thread::get_id());
    };
    std::vector<std::size_t> order;
    bool takenOnCaller = true;
    visitor.take = [&](StorePlayer&& player) {
        takenOnCaller = takenOnCaller && std::this_thread::get_id() == caller;
        order.push_back(player.index);
        {
            const std::lock_guard lock(mutex);
            events.push_back("take " + std::to_string(player.index));
        }
        // A caller that writes as it goes takes its time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++taken;
    };
    const StoreWalkResult result = WalkStore(Base(), options, visitor);
    ASSERT_EQ(result.failure, StoreWalkFailure::None);

    std::vector<std::size_t> expected(kPlayers);
    for (std::size_t i = 0; i < kPlayers; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(takenOnCaller);
    EXPECT_TRUE(progressOnCaller);
    EXPECT_TRUE(progressInOrder);
    EXPECT_EQ(lastRead, kPlayers);
    // Held: read and not yet taken, the one being taken included.
    EXPECT_LE(mostHeld.load(), kAhead);
    EXPECT_GE(mostHeld.load(), 2u) << "the players were not read side by side";
    const auto at = [&](const std::string& event) {
        return std::find(events.begin(), events.end(), event) - events.begin();
    };
    EXPECT_LT(at("take " + std::to_string(kSlow - 1)), at("read " + std::to_string(kSlow)))
        << "the players before the slow one waited for it";
    EXPECT_EQ(std::count(examiners.begin(), examiners.end(), caller), 0)
        << "players were read on the caller's thread";
}

// A failure on either side ends the walk: the threads waiting for their turn stop, and the
// caller gets the failure.
TEST_F(StoreWalkTest, AFailureInExamineOrTakeEndsTheWalkAndReachesTheCaller) {
    for (int i = 0; i < 30; ++i)
        m_tree.Write("base/users/p" + std::to_string(100 + i) + "/user.lcfg", Profile("P"));
    for (const bool inTake : {false, true}) {
        SCOPED_TRACE(inTake ? "take" : "examine");
        StoreWalkOptions options;
        options.walk = {4, {}};
        options.ahead = 2;
        std::atomic<std::size_t> examined{0};
        std::size_t taken = 0;
        StoreVisitor visitor;
        visitor.examine = [&](StorePlayer& player) {
            ++examined;
            if (!inTake && player.index == 7)
                throw std::runtime_error("examine failed");
        };
        visitor.take = [&](StorePlayer&& player) {
            if (inTake && player.index == 7)
                throw std::runtime_error("take failed");
            ++taken;
        };
        EXPECT_THROW(WalkStore(Base(), options, visitor), std::runtime_error);
        // What comes after the failure is never taken; what comes before may be, until
        // the failure is seen.
        EXPECT_LE(taken, 7u);
        EXPECT_GE(taken, inTake ? 7u : 7u - options.ahead);
        EXPECT_LT(examined.load(), 30u) << "the walk went on after the failure";
    }
}

// The same walk with a result per player: each result comes in its player's turn, and the
// players themselves are gone by then.
TEST_F(StoreWalkTest, AResultMadeOnAWalkingThreadComesInItsPlayersTurn) {
    for (int i = 0; i < 20; ++i)
        m_tree.Write("base/users/p" + std::to_string(10 + i) + "/user.lcfg",
                     Profile("N" + std::to_string(10 + i)));
    StoreWalkOptions options;
    options.walk = {5, {}};
    options.ahead = 3;
    std::atomic<std::size_t> examined{0};
    std::size_t taken = 0, mostAhead = 0;
    std::vector<std::string> pairs;
    const StoreWalkResult result = WalkStore<std::string>(
        Base(), options, {},
        [&](StorePlayer& player) {
            ++examined;
            return player.dirName + "=" +
                   platform::ReadIniText(*player.profile.bytes, "GLOBAL", "NAME");
        },
        [&](std::string&& pair) {
            mostAhead = std::max(mostAhead, examined - taken);
            pairs.push_back(std::move(pair));
            ++taken;
        });
    ASSERT_EQ(result.failure, StoreWalkFailure::None);
    ASSERT_EQ(pairs.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pairs[i], "p" + std::to_string(10 + i) + "=N" + std::to_string(10 + i));
    EXPECT_LE(mostAhead, 3u);
}

}  // namespace
