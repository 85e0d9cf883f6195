// Times the player profile save: the seven keys of GLOBAL written in one replacement of
// user.lcfg, as the player page's Save writes them, without a dialog.
//
//   kestrovin-save <profile path text> [N=25] [--password TEXT]
//
// loads the profile's values once as the editor does, then saves them N times with the
// password typed as TEXT, and prints the median, fastest and slowest save and how many
// fsync calls, writes and renames one save made. The file keeps its values (only the
// stored password changes to that of TEXT).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/IniFile.h"
#include "platform/PathMap.h"
#include "player/PasswordScrambler.h"
#include "player/PlayerProfile.h"
#include "storage/BasePaths.h"
#include "storage/EventLog.h"
#include "storage/ProfileAccess.h"

namespace {

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: kestrovin-save <profile path text> [N] [--password TEXT]\n");
    std::exit(2);
}

// The player fields the save writes back.
struct Player {
    PlayerProfileData data;
    std::string playerDir;
};

Player Load(const std::string& path) {
    Player p{ParsePlayerProfile(IniSnapshot(path)), PlayerDirFromPath(path)};
    const std::string stamp = PlayerStamp(platform::Now(), QuerySystemName(0), QuerySystemName(1));
    if (p.data.lastLogon.empty())
        p.data.lastLogon = stamp;
    if (p.data.created.empty())
        p.data.created = stamp;
    return p;
}

bool Save(const std::string& baseDir, Player& p, const std::string& typed) {
    p.data.password = ScramblePassword(PasswordKeyText(typed, p.playerDir));
    return static_cast<bool>(platform::WriteProfileStrings(
        SavedPlayerProfilePath(baseDir, p.playerDir), BuildPlayerProfileWrites(p.data).writes));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args;
    std::string typed = "secret7";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--password") {
            if (++i >= argc)
                Usage();
            typed = argv[i];
        } else {
            args.push_back(arg);
        }
    }
    if (args.empty() || args.size() > 2)
        Usage();
    const int count = args.size() == 2 ? std::atoi(std::string(args[1]).c_str()) : 25;
    if (count < 1)
        Usage();

    // The editor forms the path from the base directory and the player's directory, so
    // both are taken from the full form of the path given.
    const auto full = platform::FullPathName(args[0]);
    const std::size_t base = full ? full->find("\\base") : std::string::npos;
    if (!full || base == std::string::npos || !platform::FileCanBeOpened(*full)) {
        std::fprintf(stderr, "kestrovin-save: no player profile at %s\n",
                     std::string(args[0]).c_str());
        return 1;
    }
    const std::string baseDir = full->substr(0, base + 5);
    Player player = Load(*full);

    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(count));
    platform::ResetFileOps();
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const bool saved = Save(baseDir, player, typed);
        const auto stop = std::chrono::steady_clock::now();
        if (!saved) {
            std::fprintf(stderr, "kestrovin-save: save %d failed\n", i + 1);
            return 1;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
    const double fsyncs = platform::FileOpCount(platform::FileOp::Fsync) / double(count);
    const double writes = platform::FileOpCount(platform::FileOp::Write) / double(count);
    const double renames = platform::FileOpCount(platform::FileOp::Rename) / double(count);

    // What was saved must read back, or the timing measured something else.
    if (platform::ReadProfileString(*full, "GLOBAL", "PASSWORD") != player.data.password ||
        platform::ReadProfileString(*full, "GLOBAL", "NAME") != player.data.name) {
        std::fprintf(stderr, "kestrovin-save: the saved values do not read back\n");
        return 1;
    }

    std::sort(micros.begin(), micros.end());
    const double median =
        count % 2 ? micros[count / 2] : (micros[count / 2 - 1] + micros[count / 2]) / 2;
    std::printf(
        "saves %d  median_us %.0f  min_us %.0f  max_us %.0f  "
        "fsyncs_per_save %.2f  writes_per_save %.2f  renames_per_save %.2f\n",
        count, median, micros.front(), micros.back(), fsyncs, writes, renames);
    return 0;
}
