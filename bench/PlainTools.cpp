// The plain tools the administrator's tool is timed against: what a script with 32 workers
// would do to every player's directory, by full paths, with nothing of the program's rules.
//
//   kestrovin-plain read <users dir>            reads every player's user.lcfg, 32 at once
//   kestrovin-plain write <users dir> <file>    per player, 32 at once: checks that
//                                               cfg/<name of file> is not there, writes the
//                                               file's bytes aside in cfg, flushes them and
//                                               links them to the name
//   kestrovin-plain unwrite <users dir> <file>  removes what write made (untimed reset)
//
// Each prints "entries N": the players it read or wrote.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWorkers = 32;

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: kestrovin-plain read <users dir> | write|unwrite <users dir> <file>\n");
    std::exit(2);
}

std::vector<std::string> Players(const std::string& users) {
    std::vector<std::string> players;
    DIR* dir = opendir(users.c_str());
    if (dir == nullptr)
        return players;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && e->d_type == DT_DIR && name != "default")
            players.push_back(users + "/" + name);
    }
    closedir(dir);
    return players;
}

bool ReadWhole(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
    }
    close(fd);
    return n == 0;
}

bool WriteAsideAndLink(const std::string& cfg, const std::string& name, const std::string& bytes,
                       int worker) {
    const std::string target = cfg + "/" + name;
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 || errno != ENOENT)
        return false;
    const std::string aside = cfg + "/.plain-" + std::to_string(worker);
    const int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written =
        write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        fsync(fd) == 0;
    close(fd);
    const bool linked = written && link(aside.c_str(), target.c_str()) == 0;
    unlink(aside.c_str());
    return linked;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        Usage();
    const std::string mode = argv[1];
    const std::string users = argv[2];
    if ((mode != "read" && mode != "write" && mode != "unwrite") ||
        (mode != "read") != (argc == 4) || argc > 4)
        Usage();
    std::string bytes, name;
    if (argc == 4) {
        const std::string file = argv[3];
        name = file.substr(file.rfind('/') + 1);
        FILE* in = std::fopen(file.c_str(), "rb");
        if (in == nullptr)
            Usage();
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.append(buffer, n);
        std::fclose(in);
    }
    const std::vector<std::string> players = Players(users);
    std::atomic<std::size_t> next{0}, done{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (std::size_t i; (i = next++) < players.size();) {
                bool ok = false;
                if (mode == "read")
                    ok = ReadWhole(players[i] + "/user.lcfg");
                else if (mode == "write")
                    ok = WriteAsideAndLink(players[i] + "/cfg", name, bytes, w);
                else if (mode == "unwrite")
                    ok = unlink((players[i] + "/cfg/" + name).c_str()) == 0;
                if (ok)
                    ++done;
            }
        });
    }
    for (std::thread& t : workers)
        t.join();
    std::printf("entries %zu\n", done.load());
    return 0;
}
