// Generates a synthetic base directory of the size a large club keeps, for timing the
// catalog walks and profile writes against plain tools reading the same files.
//
//   kestrovin-genbase <dir> [--players N] [--games G] [--files F] [--skins S]
//                           [--player-with-games NAME:COUNT] [--entries E] [--faults K]
//
// writes <dir>/system/kestrovin.ini and <dir>/base/..., replacing an earlier tree there:
// N player directories under base/users (the template player "default" among them),
// each with user.lcfg, G game profiles in cfg and F other files; the player NAME has
// COUNT game profiles instead; S skins under base/skins. The first game profile of NAME
// holds E more RUN and COPY entries (half each) after the lists' ends, and the first of
// every other player K more RUN entries: entries the editor does not show, a finding of
// the store check each. The same arguments always give the same tree. It prints the
// counts it wrote.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PathMap.h"
#include "platform/Text.h"
#include "platform/gfx/BitmapEncode.h"
#include "player/PasswordScrambler.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    fs::path root;
    int players = 20000;
    int games = 3;
    int files = 2;
    int skins = 10;
    std::string collector = "collector";
    int collectorGames = 200;
    int entries = 0;
    int faults = 0;
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "kestrovin-genbase: %s\n", what.c_str());
    std::exit(1);
}

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: kestrovin-genbase <dir> [--players N] [--games G] [--files F] "
                 "[--skins S] [--player-with-games NAME:COUNT] [--entries E] [--faults K]\n");
    std::exit(2);
}

// Reads a whole decimal count or ends in Usage. An empty text leaves end at text, and "12x" stops
// at the "x", so both are refused. The upper limit keeps the cast to int lossless, and errno is
// cleared first because strtol sets it only on failure.
int ParseCount(const char* text, int least) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < least || value > 10'000'000)
        Usage();
    return static_cast<int>(value);
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    if (argc < 2 || argv[1][0] == '-')
        Usage();
    o.root = fs::absolute(argv[1]).lexically_normal();
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc)
            Usage();
        const char* value = argv[++i];
        if (arg == "--players") {
            o.players = ParseCount(value, 2);
        } else if (arg == "--games") {
            o.games = ParseCount(value, 0);
        } else if (arg == "--files") {
            o.files = ParseCount(value, 0);
        } else if (arg == "--skins") {
            o.skins = ParseCount(value, 0);
        } else if (arg == "--entries") {
            o.entries = ParseCount(value, 0);
        } else if (arg == "--faults") {
            o.faults = ParseCount(value, 0);
        } else if (arg == "--player-with-games") {
            const std::string_view pair = value;
            const std::size_t colon = pair.rfind(':');
            if (colon == std::string_view::npos || colon == 0)
                Usage();
            o.collector = std::string(pair.substr(0, colon));
            o.collectorGames = ParseCount(value + colon + 1, 0);
            if (o.collector == "default" || o.collector.find_first_of("./\\") != std::string::npos)
                Usage();
        } else {
            Usage();
        }
    }
    return o;
}

// Plain POSIX writes: the tree has 10^5 files and the generator should not be what one
// waits for.
class Writer {
  public:
    // Makes one level only, so the parent must exist. A directory already there is accepted and
    // counted all the same.
    void Dir(const fs::path& path) {
        if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
            Fail("cannot make " + path.string());
        ++m_dirs;
    }

    // Creates the file or empties an old one, then writes all the bytes. The byte total is raised
    // before writing because the loop below consumes the view; a failure ends the process, so the
    // early count never gets printed.
    void File(const fs::path& path, std::string_view bytes) {
        m_bytes += static_cast<long long>(bytes.size());
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            Fail("cannot write " + path.string());
        // write may take only part of the bytes, so the view shrinks by what was taken until it is
        // empty. An interrupted call is tried again; a result of 0 counts as failure, since
        // repeating it might never end.
        while (!bytes.empty()) {
            const ssize_t n = write(fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                Fail("cannot write " + path.string());
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        close(fd);
        ++m_files;
    }

    long Files() const { return m_files; }
    long Dirs() const { return m_dirs; }
    long long Bytes() const { return m_bytes; }

  private:
    long m_files = 0;
    long m_dirs = 0;
    long long m_bytes = 0;
};

// File contents are CP1251 while the literals here are UTF-8, so Cyrillic text passes through this
// before it goes into an INI value. Directory names on disk stay UTF-8.
std::string Cp(const char* utf8) {
    return platform::Utf8ToCp1251(utf8);
}

// INI text as the launcher's Windows tools leave it: CRLF lines, "key=value".
class Ini {
  public:
    Ini& Section(std::string_view name) {
        if (!m_text.empty())
            m_text += "\r\n";
        m_text += '[';
        m_text += name;
        m_text += "]\r\n";
        return *this;
    }
    // Key and value go in as they are, with no quoting or escaping, so neither may hold a line
    // break.
    Ini& Key(std::string_view key, std::string_view value) {
        m_text += key;
        m_text += '=';
        m_text += value;
        m_text += "\r\n";
        return *this;
    }
    // Refers into the object. Run and Skin call it on a temporary Ini, which works because the
    // temporary lives until the File call around it has finished.
    const std::string& Text() const { return m_text; }

  private:
    std::string m_text;
};

class Generator {
  public:
    // Options is kept by reference and must outlive the generator.
    explicit Generator(const Options& o) : m_o(o), m_random(20061205) {}

    void Run() {
        const fs::path base = m_o.root / "base";
        std::error_code ec;
        // Only base is removed; system stays, and just its kestrovin.ini is overwritten.
        fs::remove_all(base, ec);
        if (ec)
            Fail("cannot remove " + base.string());
        // These directories bypass Writer and are missing from the printed count. With the default
        // options it is 40012: skins and users, 10 skin directories, and two for each of 20000
        // players.
        fs::create_directories(m_o.root / "system");
        fs::create_directories(base / "global" / "logs");
        m_w.File(
            m_o.root / "system" / "kestrovin.ini",
            Ini().Section("CLIENT").Key("SERVER", platform::HostToPathText(base.string())).Text());

        m_w.Dir(base / "skins");
        for (int s = 0; s < m_o.skins; ++s)
            Skin(base / "skins", s);

        m_w.Dir(base / "users");
        for (int p = 0; p < m_o.players; ++p)
            Player(base / "users", p);

        std::printf(
            "players %d  game profiles %ld  other files %ld  skins %d  files %ld  dirs %ld  "
            "bytes %lld\n",
            m_o.players, m_gameProfiles, m_otherFiles, m_o.skins, m_w.Files(), m_w.Dirs(),
            m_w.Bytes());
    }

  private:
    // Uniform over 0 to n - 1, so n must be at least 1. Callers that pick a skin test for zero
    // skins first.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::string Digits(int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + Pick(10));
        return s;
    }

    // A player stamp of some day in the club's history.
    std::string Stamp() {
        char text[64];
        // Days stop at 28 so that each date exists in any month; the years run from 2004 to 2007.
        std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d", 1 + Pick(28),
                      1 + Pick(12), 2004 + Pick(4), Pick(24), Pick(60), Pick(60));
        return std::string(text) + " on Computer:CLUB" + Digits(2) + " User:admin";
    }

    // Directory names: mostly those the editor makes for new players, some typed by hand,
    // some Cyrillic (UTF-8 on disk, as the platform names files).
    std::string PlayerDirName(int p) {
        if (p == 0)
            return "default";
        if (p == 1)
            return m_o.collector;
        char text[32];
        // The tests run in order, so 247, which fits both this one and the next, gets the Cyrillic
        // form. Number 13 becomes "club00013" and 14 becomes "user_0315000014". Each form carries
        // p itself, which keeps generated names distinct.
        if (p % 40 == 7) {
            std::snprintf(text, sizeof text, "%05d", p);
            return std::string("игрок_") + text;
        }
        if (p % 9 == 4) {
            std::snprintf(text, sizeof text, "club%05d", p);
            return text;
        }
        std::snprintf(text, sizeof text, "user_%02d%02d%06d", 1 + p % 12, 1 + p % 28, p);
        return text;
    }

    std::string DisplayName(int p) {
        static const char* const latin[] = {"Anna",   "Boris", "Viktor", "Gleb", "Dmitry", "Egor",
                                            "Zhanna", "Igor",  "Kirill", "Lena", "Maxim",  "Nina"};
        static const char* const cyrillic[] = {"Анна", "Борис", "Виктор", "Глеб",   "Дмитрий",
                                               "Егор", "Жанна", "Игорь",  "Кирилл", "Лёля"};
        // Tested before the empty name, so 108, which fits both, gets a Cyrillic name, while 11
        // gets the empty one. The Pick arguments here and below must match the array lengths.
        if (p % 5 == 3)
            return Cp(cyrillic[Pick(10)]) + " " + Cp("Ёжиков") + "-" + std::to_string(p);
        if (p % 97 == 11)
            return "";  // listed under the default name
        return std::string(latin[Pick(12)]) + " the " + std::to_string(p);
    }

    void Player(const fs::path& users, int p) {
        const std::string dirName = PlayerDirName(p);
        const fs::path dir = users / dirName;
        m_w.Dir(dir);
        const std::string playerDir = "\\users\\" + platform::Utf8ToCp1251(dirName);
        const std::string password = "pw" + Digits(6);
        const std::string created = Stamp();
        Ini lcfg;
        lcfg.Section("GLOBAL")
            .Key("NAME", DisplayName(p))
            .Key("PASSWORD", ScramblePassword(PasswordKeyText(password, playerDir)))
            .Key("SKIN_DEFAULT",
                 m_o.skins > 0 ? "\\skins\\skin" + std::to_string(Pick(m_o.skins)) : "")
            .Key("LASTLOGON", Stamp())
            .Key("CREATED", created)
            .Key("LOG", std::to_string(Pick(2)))
            .Key("ACCESS", p == 0 ? "1" : "0");
        // What the launcher keeps beside the editor's keys; the editor leaves it alone.
        lcfg.Section("STATS")
            .Key("SESSIONS", std::to_string(Pick(5000)))
            .Key("MINUTES", std::to_string(Pick(300000)))
            .Key("LAST_GAME", "\\users\\" + platform::Utf8ToCp1251(dirName) + "\\cfg\\race.ucfg");
        m_w.File(dir / "user.lcfg", lcfg.Text());

        m_w.Dir(dir / "cfg");
        const int games = p == 1 ? m_o.collectorGames : m_o.games;
        for (int g = 0; g < games; ++g)
            Game(dir / "cfg", dirName, g, p == 1, g == 0 ? (p == 1 ? m_o.entries : m_o.faults) : 0);

        static const char* const others[] = {"race.cfg",  "keys.ini",  "notes.txt", "save01.dat",
                                             "mouse.cfg", "video.cfg", "chat.log",  "team.txt"};
        for (int f = 0; f < m_o.files; ++f) {
            const std::string name = f < 8 ? others[f] : "extra" + std::to_string(f) + ".dat";
            std::string bytes;
            const int lines = 8 + Pick(40);
            for (int l = 0; l < lines; ++l)
                bytes += "option" + std::to_string(l) + "=" + Digits(12) + "\r\n";
            m_w.File(dir / name, bytes);
            ++m_otherFiles;
        }
    }

    // `unshown`: entries after the lists' ends, half in RUN and half in COPY for the
    // collector, all in RUN for any other player.
    void Game(const fs::path& cfg, const std::string& dirName, int g, bool collector,
              int unshown) {
        static const char* const titles[] = {"race", "rally", "tanks", "quest", "chess", "pilot"};
        const std::string stem =
            collector || g >= 6 ? "game" + std::to_string(1000 + g) : std::string(titles[g]);
        const std::string gameDir = "D:\\Games\\" + stem;
        Ini ucfg;
        ucfg.Section("GLOBAL")
            .Key("NAME", g % 4 == 1 ? Cp("Гонки по бездорожью ") + std::to_string(g)
                                    : "Game " + stem + " " + std::to_string(g))
            .Key("INFO", Cp("Описание игры: ") + std::string(40 + Pick(120), 'x'))
            .Key("SKIN", m_o.skins > 0 ? "\\skins\\skin" + std::to_string(Pick(m_o.skins)) : "")
            .Key("GAMEDIR", gameDir)
            .Key("URL", "http://games.example/" + stem);
        ucfg.Section("COPY")
            .Key("COPY0", "\\" + platform::Utf8ToCp1251(dirName) + "\\race.cfg=%GAMEDIR%\\race.cfg")
            .Key("COPY1", "\\" + platform::Utf8ToCp1251(dirName) + "\\keys.ini=%GAMEDIR%\\keys.ini")
            .Key("COPY2", "");
        const int copies = collector ? unshown / 2 : 0;
        for (int i = 0; i < copies; ++i)
            ucfg.Key("COPY" + std::to_string(10 + i), "\\" + platform::Utf8ToCp1251(dirName) +
                                                          "\\race.cfg=%GAMEDIR%\\race.cfg");
        ucfg.Section("RUN")
            .Key("RUN0", "%GAMEDIR%\\bin\\" + stem + ".exe")
            .Key("RUN1", "%GAMEDIR%\\tools\\patch.exe")
            .Key("RUN2", "");
        for (int i = 0; i < unshown - copies; ++i)
            ucfg.Key("RUN" + std::to_string(10 + i), "%GAMEDIR%\\tools\\patch.exe");
        m_w.File(cfg / (stem + ".ucfg"), ucfg.Text());
        ++m_gameProfiles;
    }

    // Draws nothing at random: image and name follow from s alone, so making the skins leaves the
    // players' random values untouched.
    void Skin(const fs::path& skins, int s) {
        const fs::path dir = skins / ("skin" + std::to_string(s));
        m_w.Dir(dir);
        m_w.File(dir / "title.bmp", Bitmap(160, 120, static_cast<unsigned>(s)));
        m_w.File(dir / "skin.ini",
                 Ini().Section("MAIN").Key("NAME", Cp("Скин ") + std::to_string(s)).Text());
    }

    // A 24-bit BMP with colours of its own per skin: a gradient across each row.
    static std::string Bitmap(int w, int h, unsigned seed) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Seed and column each set their own byte. The masks keep a wrapped value inside
                // its byte: seed 21 gives 200 - 210, which becomes 246. The middle byte runs from
                // 90 to 249 over 160 columns, so the gradient has no jump.
                pixels[static_cast<std::size_t>(y) * w + x] = ((200 - 10 * seed) & 0xFF) << 16 |
                                                              ((90 + x) & 0xFF) << 8 |
                                                              ((40 * seed) & 0xFF);
            }
        }
        return platform::EncodeBmp24(platform::Bitmap(w, h, std::move(pixels)));
    }

    const Options& m_o;
    std::mt19937 m_random;
    Writer m_w;
    long m_gameProfiles = 0;
    long m_otherFiles = 0;
};

}  // namespace

// All checks on the path come before Run, because Run begins by deleting the old base directory.
int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const std::string root = options.root.string();
    // The catalogs read an extension from the first "." of the whole path and find
    // relative paths after the first "\base", so the tree's own path may hold neither.
    if (root.find('.') != std::string::npos)
        Fail("the directory's path must hold no \".\": " + root);
    for (const fs::path& part : options.root) {
        // Matches the start of a name only: /srv/basement is refused, /srv/database is accepted.
        if (part.string().starts_with("base"))
            Fail("no directory on the path may begin with \"base\": " + root);
    }
    if (platform::HostToPathText(root).size() + 60 >= platform::kMaxPath)
        Fail("the directory's path is too long: " + root);
    fs::create_directories(options.root);
    Generator(options).Run();
    return 0;
}
