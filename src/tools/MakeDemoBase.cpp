// Makes a demo base directory for trying the editor: three players and the template
// player with known passwords, two skins with pictures, game profiles with run and copy
// lists, files to copy and a game directory with programs.
//
//   kestrovin-demo <directory>
//
// writes <directory>/system/kestrovin.ini and <directory>/base/..., replacing an earlier
// demo there, and prints the players and their passwords.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameProfile.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/IniFile.h"
#include "platform/PathMap.h"
#include "platform/Text.h"
#include "platform/gfx/BitmapEncode.h"
#include "player/PasswordScrambler.h"
#include "player/PlayerProfile.h"
#include "storage/EventLog.h"
#include "storage/ProfileAccess.h"

namespace fs = std::filesystem;

namespace {

// Lays out a small editor store below one root directory. main checks its arguments, clears the
// earlier base, then uses one Demo object to write the settings, skins, game files and players.
// Demo's writers take paths relative to that root and make the parent directories themselves;
// those for INI files and profiles end the program with status 1 when a write fails. Text shown to
// users passes through Cp before it reaches them, while directory names stay UTF-8 for the host
// file system. Break comes last, because it copies and alters files that main has already written.
std::string Cp(const char* utf8) {
    return platform::Utf8ToCp1251(utf8);
}

struct Demo {
    fs::path root;
    std::string baseText;  // the base directory as a path text, "\" form

    std::string Text(const fs::path& p) const { return platform::HostToPathText(p.string()); }

    // The path must stay relative: joining an absolute one would discard root and write outside
    // the demo. Binary mode keeps the "\r\n" given by callers as it is, and an existing file is
    // replaced.
    void WriteFile(const fs::path& rel, const std::string& bytes) const {
        const fs::path path = root / rel;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    void Ini(const fs::path& rel, const std::string& section,
             std::initializer_list<IniValue> values) const {
        fs::create_directories((root / rel).parent_path());
        if (!WriteIniValues(Text(root / rel), section, values)) {
            std::fprintf(stderr, "kestrovin-demo: cannot write %s\n", (root / rel).c_str());
            std::exit(1);
        }
    }

    // Expects name already in code page 1251 but dir in UTF-8, since dir serves both as a host
    // path and, converted here, as part of the password text.
    void Player(const std::string& dir, const std::string& name, const std::string& password,
                const std::string& skin) const {
        const std::string playerDir = "\\users\\" + platform::Utf8ToCp1251(dir);
        const std::string stamp = PlayerStamp(platform::Now(), QuerySystemName(kComputerName),
                                              QuerySystemName(kUserName));
        // The values go in by position, so their order must match the fields of PlayerProfileData.
        // Both stamps are the same value, and the last number is 1 only for the template player
        // "default".
        const PlayerProfileData data{name,
                                     ScramblePassword(PasswordKeyText(password, playerDir)),
                                     skin,
                                     stamp,
                                     stamp,
                                     0,
                                     dir == "default" ? 1 : 0};
        const fs::path rel = "base/users/" + dir + "/user.lcfg";
        fs::create_directories((root / rel).parent_path());
        if (!platform::WriteProfileStrings(Text(root / rel),
                                           BuildPlayerProfileWrites(data).writes)) {
            std::fprintf(stderr, "kestrovin-demo: cannot write %s\n", (root / rel).c_str());
            std::exit(1);
        }
    }

    // Here game is a directory name below games, also used as the end of the profile's web
    // address. Name and info must already be in code page 1251.
    void Game(const std::string& dir, const std::string& file, const std::string& name,
              const std::string& info, const std::string& skin, const std::string& game,
              std::vector<std::string> run, std::vector<std::string> copy) const {
        const fs::path rel = "base/users/" + dir + "/cfg/" + file;
        fs::create_directories((root / rel).parent_path());
        const GameProfileData data{name,
                                   info,
                                   skin,
                                   Text(root / "games" / game),
                                   "http://kestrovin.example/" + game,
                                   std::move(run),
                                   std::move(copy)};
        if (!WriteGameProfile(Text(root / rel), data)) {
            std::fprintf(stderr, "kestrovin-demo: cannot write %s\n", (root / rel).c_str());
            std::exit(1);
        }
    }

    // A skin picture: a sky gradient over hills, with the skin's own colours.
    void Skin(const std::string& dir, const std::string& name, std::uint32_t sky,
              std::uint32_t ground) const {
        constexpr int w = 160, h = 120;
        std::vector<std::uint32_t> pixels(w * h);
        // Blends each 8-bit channel on its own: t = 0 gives a, t = 1 gives b, and 0 to 255 at 0.5
        // gives 127, as the fraction is cut off. t must stay within 0 to 1, or a channel could
        // spill into its neighbour; the calls below reach at most about 0.85.
        auto mix = [](std::uint32_t a, std::uint32_t b, double t) {
            std::uint32_t out = 0;
            for (int shift : {16, 8, 0}) {
                const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
                out |= static_cast<std::uint32_t>(ca + (cb - ca) * t) << shift;
            }
            return out;
        };
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The two waves keep the hill line between rows 60 and 100, so each column of the
                // 120 rows shows both sky and ground.
                const double hill = 80 + 14 * std::sin(x / 17.0) + 6 * std::sin(x / 5.3);
                // Distance from the sun's centre at column 118, row 30. With a radius of 14 its
                // lowest row is 43, clear of the highest possible hill at row 60.
                const double sun = std::hypot(x - 118.0, y - 30.0);
                // The top row is the plain sky colour; the blend towards white would reach
                // 119/140, about 85 percent, at the bottom row.
                std::uint32_t c = mix(sky, 0xFFFFFF, y / 140.0);
                if (sun < 14)
                    c = 0xFFE070;
                if (y > hill)
                    c = mix(ground, 0x000000, (y - hill) / 90.0);
                // Rows lie one after another from the top: column 118 of row 30 is element 30 *
                // 160 + 118 = 4918.
                pixels[y * w + x] = c;
            }
        }
        WriteFile("base/skins/" + dir + "/title.bmp",
                  platform::EncodeBmp24(platform::Bitmap(w, h, pixels)));
        Ini("base/skins/" + dir + "/skin.ini", "MAIN", {{"NAME", name}});
    }
};

}  // namespace

// The cases of what the editor and the launcher read otherwise than a person expects.
template <typename MakeGame>
void BreakMore(const Demo& demo, const MakeGame& game) {
    const fs::path base = demo.root / "base";
    const std::string race = demo.Text(demo.root / "games" / "Race");
    const auto profile = [&](const std::string& dir, const std::string& name,
                             const std::string& password) { demo.Player(dir, name, password, ""); };
    // Copy entries the launcher cannot or must not carry out, one of each.
    profile("copybad", "Copybad", "copybad");
    demo.WriteFile("base/users/copybad/race.cfg", "[Race]\r\n");
    fs::create_directories(base / "users" / "copybad" / "saves");
    game("copybad", "game.ucfg", "Copybad", race, {},
         {"\\copybad\\race.cfg", "\\copybad\\..\\..\\secret.cfg=%GAMEDIR%\\secret.cfg",
          "\\copybad\\saves=%GAMEDIR%\\saves",
          "\\copybad\\race.cfg=", "\\copybad\\race.cfg=%GAMEDIR%race.cfg",
          "\\copybad\\race.cfg=%GAMEDIR%\\..\\..\\Windows\\race.cfg",
          "\\copybad\\race.cfg=C:\\Windows\\race.cfg"});
    // Game profiles the game list never shows, a player the login list never shows, a
    // file it shows as a player of its own, a profile it does not find by its name.
    profile("hidden", "Hidden", "hidden");
    game("hidden", "race.v2.ucfg", "Race 2", race, {}, {});
    game("hidden", "Race.UCFG", "Race upper", race, {}, {});
    game("hidden", "old/race.ucfg", "Race old", race, {}, {});
    profile("boris.old", Cp("Борис (старый)"), "boris");
    profile("extra", "Extra", "extra");
    demo.Ini("base/users/extra/notes.lcfg", "GLOBAL", {{"NAME", "Notes"}});
    profile("upper", "Upper", "upper");
    fs::rename(base / "users" / "upper" / "user.lcfg", base / "users" / "upper" / "User.lcfg");
    // Text the launcher reads otherwise: Cyrillic in UTF-8, a profile in UTF-16.
    profile("utf8", "", "utf8");
    platform::WriteProfileString(demo.Text(base / "users" / "utf8" / "user.lcfg"), "GLOBAL", "NAME",
                                 "\xD0\x90\xD0\xBD\xD1\x8F");  // "Аня" in UTF-8
    profile("utf16", "Utf16", "utf16");
    const std::string narrow =
        platform::ReadFileBytes(demo.Text(base / "users" / "utf16" / "user.lcfg")).value_or("");
    std::string wide = "\xFF\xFE";
    for (const char c : narrow)
        wide += std::string{c, '\0'};
    demo.WriteFile("base/users/utf16/user.lcfg", wide);
    // Two players the login list shows under one name; two players' game profiles that
    // are one file; a name Windows cannot open.
    profile("namesake", Cp("Анна"), "namesake");
    // (a directory copied with links: cp -al)
    fs::create_directories(base / "users" / "linked" / "cfg");
    for (const char* file : {"user.lcfg", "cfg/race.ucfg"})
        fs::create_hard_link(base / "users" / "anna" / file, base / "users" / "linked" / file);
    profile("an:na", "Anna colon", "anna");
    // Advice that must be right: a password never stored, one past the read limit, a
    // link to itself, a broken [GLOBAL] header; a game directory on a drive not there.
    profile("typed", "Typed", "pass word");
    profile("longpw", "Longpw", std::string(250, 'p'));
    std::error_code ec;
    fs::create_symlink("loop", base / "users" / "anna" / "loop", ec);
    demo.WriteFile("base/users/header/user.lcfg",
                   "GLOBAL]\r\nNAME=Header\r\nPASSWORD=" +
                       ScramblePassword(PasswordKeyText("header", "\\users\\header")) + "\r\n");
    profile("nodrive", "Nodrive", "nodrive");
    game("nodrive", "game.ucfg", "Nodrive", "Q:\\Games\\Race", {"%GAMEDIR%\\bin\\race.exe"}, {});
}

// What kestrovin-check must find: the demo, and beside it one case of each thing that
// can be wrong in a store, each once (the store check's tests list them).
void Break(const Demo& demo) {
    const fs::path base = demo.root / "base";
    auto game = [&](const std::string& dir, const std::string& file, const std::string& name,
                    const std::string& gameDir, std::vector<std::string> run,
                    std::vector<std::string> copy) {
        const fs::path rel = "base/users/" + dir + "/cfg/" + file;
        fs::create_directories((demo.root / rel).parent_path());
        const GameProfileData data{name, "", "", gameDir, "", std::move(run), std::move(copy)};
        if (!WriteGameProfile(demo.Text(demo.root / rel), data))
            std::exit(1);
        return demo.Text(demo.root / rel);
    };
    const std::string race = demo.Text(demo.root / "games" / "Race");
    // A player directory without a profile, one whose profile is a directory, one too
    // large to read, one that is no INI file.
    fs::create_directories(base / "users" / "nofile" / "saves");
    fs::create_directories(base / "users" / "dirprofile" / "user.lcfg");
    demo.Player("big", "Big", "big", "");
    fs::resize_file(base / "users" / "big" / "user.lcfg", platform::kMaxFileBytes + 1);
    demo.WriteFile("base/users/notini/user.lcfg", "just some text\r\n");
    // Names and passwords: empty NAME; a Cyrillic directory, which no password can be
    // made for; a directory copied by hand; the template naming a skin that is gone.
    demo.Player("noname", "", "pw", "");
    demo.Player("Вася", Cp("Вася"), "vasya", "");
    demo.Player("copied", Cp("Анна (копия)"), "anna123", "");
    fs::copy_file(base / "users" / "anna" / "user.lcfg", base / "users" / "copied" / "user.lcfg",
                  fs::copy_options::overwrite_existing);
    platform::WriteProfileString(demo.Text(base / "users" / "copied" / "user.lcfg"), "GLOBAL",
                                 "NAME", Cp("Анна (копия)"));
    demo.Player("default", Cp("Шаблон"), "admin", "\\skins\\gone");
    // Skins: a picture the preview refuses, a skin without its skin.ini.
    demo.WriteFile("base/skins/badpic/title.bmp", "BM this is no picture");
    demo.Ini("base/skins/badpic/skin.ini", "MAIN", {{"NAME", "Bad"}});
    demo.WriteFile("base/skins/noini/title.bmp",
                   platform::EncodeBmp24(platform::Bitmap(2, 2, {0, 0, 0, 0})));
    // Game profiles: two of one name, a game directory that is not there, a sixth program,
    // a program and a file to copy that are gone.
    demo.Player("twins", "Twins", "twins", "");
    for (const char* file : {"a.ucfg", "b.ucfg"}) {
        const std::string path =
            game("twins", file, Cp("Гонки"), race, {"%GAMEDIR%\\bin\\race.exe"}, {});
        // One picture the preview refuses, named by two profiles: one finding.
        platform::WriteProfileString(path, "GLOBAL", "SKIN", "\\skins\\badpic");
    }
    demo.Player("nodir", "Nodir", "nodir", "");
    game("nodir", "game.ucfg", "Nowhere", demo.Text(demo.root / "games" / "Nowhere"), {}, {});
    demo.Player("many", "Many", "many", "");
    const std::string many = game("many", "many.ucfg", "Many", race,
                                  std::vector<std::string>(5, "%GAMEDIR%\\bin\\race.exe"), {});
    platform::WriteProfileString(many, "RUN", "RUN5", "%GAMEDIR%\\tools\\setup.exe");
    demo.Player("norun", "Norun", "norun", "");
    game("norun", "game.ucfg", "Norun", race, {"%GAMEDIR%\\gone.exe"}, {});
    demo.Player("nocopy", "Nocopy", "nocopy", "");
    game("nocopy", "game.ucfg", "Nocopy", race, {}, {"\\nocopy\\gone.cfg=%GAMEDIR%\\gone.cfg"});
    // The store: a temporary an interrupted save left an hour ago, a name code page 1251
    // cannot hold, a link out of the base, a profile nobody may write.
    demo.WriteFile("base/users/anna/.kestrovin-crashed", "half a profile");
    fs::last_write_time(base / "users" / "anna" / ".kestrovin-crashed",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    fs::create_directories(base / "users" / fs::path(u8"名前"));
    std::error_code ec;
    fs::create_directory_symlink("/", base / "users" / "anna" / "outside", ec);
    fs::permissions(base / "users" / "boris" / "cfg" / "quest.ucfg",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    BreakMore(demo, game);
}

constexpr const char* kUsage =
    "Usage: kestrovin-demo [--broken] <directory>\n"
    "\n"
    "Makes a demo base directory for trying the editor in <directory>: system/kestrovin.ini\n"
    "and base/ (an earlier demo base there is replaced). Prints the players and their\n"
    "passwords. A directory whose name begins with \"-\" is given as ./-name.\n"
    "With --broken the base also holds one case of each thing kestrovin-check finds.\n";

int main(int argc, char** argv) {
    // Accepted only with a directory after it; "--broken" alone is refused below as an unknown
    // option. Dropping it shifts argv, so argv[1] is the directory in both forms, while argv[0] no
    // longer holds the program's name.
    const bool broken = argc == 3 && std::string_view(argv[1]) == "--broken";
    if (broken) {
        --argc;
        ++argv;
    }
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && !broken && (first == "--help" || first == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2 || first.empty() || first.front() == '-') {
        if (argc == 2)
            std::fprintf(stderr, "kestrovin-demo: unknown option: %s\n", argv[1]);
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Normalising comes before the test for dots, so "./-demo" run in /tmp becomes /tmp/-demo and
    // passes, whereas /tmp/v1.2/demo is refused.
    Demo demo{fs::absolute(argv[1]).lexically_normal(), {}};
    if (demo.root.string().find('.') != std::string::npos) {
        std::fprintf(stderr, "kestrovin-demo: the directory's path must hold no \".\": %s\n",
                     demo.root.c_str());
        return 2;
    }
    std::error_code ec;
    // Removes links themselves without following them, so the "outside" link of an earlier broken
    // demo does not lead the deletion to "/". Only base is cleared; files under system and games
    // are written over.
    fs::remove_all(demo.root / "base", ec);
    fs::create_directories(demo.root / "system");
    fs::create_directories(demo.root / "base" / "global" / "logs");
    demo.baseText = demo.Text(demo.root / "base");
    demo.Ini("system/kestrovin.ini", "CLIENT", {{"SERVER", demo.baseText}});

    demo.Skin("winter", Cp("Зима"), 0x4A78C8, 0xF0F4FF);
    demo.Skin("summer", Cp("Лето"), 0x2E8BEF, 0x3C9A3C);

    // These paths must match the run lists below: with games/Race as the game directory,
    // %GAMEDIR%\bin\race.exe is this file.
    demo.WriteFile("games/Race/bin/race.exe", "MZ");
    demo.WriteFile("games/Race/tools/setup.exe", "MZ");
    demo.WriteFile("games/Race/readme.txt", "Race");
    demo.WriteFile("games/Quest/quest.exe", "MZ");

    // The names stay UTF-8 here and are converted only when stored, so the list at the end prints
    // them unconverted.
    struct P {
        const char* dir;
        const char* name;
        const char* password;
        const char* skin;
    };
    const P players[] = {{"default", "Шаблон", "admin", "\\skins\\winter"},
                         {"anna", "Анна", "anna123", "\\skins\\summer"},
                         {"boris", "Борис", "boris", "\\skins\\winter"},
                         {"viktor", "Виктор", "viktor!", ""}};
    for (const P& p : players) {
        demo.Player(p.dir, Cp(p.name), p.password, p.skin);
        const std::string dir = p.dir;
        // This file is the source in the copy list of the race profile below, so its name and
        // place must agree with that entry.
        demo.WriteFile("base/users/" + dir + "/race.cfg", "[Race]\r\nPlayer=" + dir + "\r\n");
        demo.WriteFile("base/users/" + dir + "/saves/slot1.sav", "save");
        demo.Game(dir, "race.ucfg", Cp("Гонки"), Cp("Гонки по ночному городу."), "\\skins\\winter",
                  "Race", {"%GAMEDIR%\\bin\\race.exe"},
                  {"\\" + dir + "\\race.cfg=%GAMEDIR%\\race.cfg"});
        demo.Game(dir, "quest.ucfg", Cp("Квест"), Cp("Приключения в старом замке."),
                  "\\skins\\summer", "Quest", {"%GAMEDIR%\\quest.exe"}, {});
    }

    if (broken)
        Break(demo);

    std::printf("Demo base directory: %s\n", (demo.root / "base").c_str());
    std::printf("Players (directory, name, password):\n");
    for (const P& p : players)
        std::printf("  %-8s %-8s %s\n", p.dir, p.name, p.password);
    return 0;
}
