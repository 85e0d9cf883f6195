// Runs one catalog walk, as the editor starts it, and nothing else, so that a timed run
// of this process is the walk plus process start.
//
//   kestrovin-scan <kind> <dir> [playerDir] [--rss] [--list] [--threads N]
//
// scans <dir> (a path text, "\" or "/") with "\*.*" and prints the number of entries.
// playerDir ("\users\anna") places the game profiles of a "ucfg" walk. --rss adds the
// process's peak resident memory; --list prints the entries themselves (CP1251 bytes),
// to compare two builds' walks. --threads sets how many branches are walked at once (the
// editor's default otherwise; 1 is the walk of one request at a time).

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogScanner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    bool rss = false;
    bool list = false;
    unsigned threads = CatalogWalk().threads;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--threads" && i + 1 < argc) {
            threads = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
            if (threads == 0 || threads > 1024) {
                std::fprintf(stderr, "kestrovin-scan: --threads takes 1 to 1024\n");
                return 2;
            }
        } else if (arg == "--rss") {
            rss = true;
        } else if (arg == "--list") {
            list = true;
        } else {
            args.emplace_back(arg);
        }
    }
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(
            stderr,
            "usage: kestrovin-scan <kind> <dir> [playerDir] [--rss] [--list] [--threads N]\n");
        return 2;
    }
    const std::string& kind = args[0];
    if (kind != "bmp" && kind != "exe" && kind != "copy" && kind != "ucfg" && kind != "lcfg") {
        std::fprintf(stderr, "kestrovin-scan: unknown kind \"%s\"\n", kind.c_str());
        return 2;
    }
    const std::string playerDir = args.size() == 3 ? args[2] : std::string();

    std::vector<std::string> catalogPaths;
    std::vector<std::string> gameFiles;
    const bool started = ScanCatalog(args[1], "\\*.*", kind, {catalogPaths, gameFiles, playerDir},
                                     {threads, CatalogWalk().helpersAfter});
    if (!started) {
        std::fprintf(stderr, "kestrovin-scan: cannot search %s\n", args[1].c_str());
        return 1;
    }

    if (list) {
        for (const auto* entries : {&catalogPaths, &gameFiles}) {
            for (const std::string& entry : *entries)
                std::printf("%s\n", entry.c_str());
        }
    }
    std::printf("entries %zu\n", catalogPaths.size() + gameFiles.size());
    if (rss) {
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("maxrss_kib %ld\n", usage.ru_maxrss);  // Linux reports kibibytes
    }
    return 0;
}
