/*
 * Turns the admin tool's arguments into an AdminCommand that can run, or into a refusal worded in
 * both Russian and English. ParseAdminCommandLine hands the words to a Parser made for that one
 * call; its Parse looks for the language first, then sorts the words into options, the command and
 * positional arguments. Check runs last, because the options may stand before the command and can
 * be judged only once it is known. It is also Check that moves the positional arguments into
 * fields such as file, values and oldDir. The caller reads the outcome from the result's what.
 */
#include "admin/AdminCommandLine.h"

#include <algorithm>
#include <map>

#include "admin/Journal.h"
#include "platform/Text.h"

namespace {

using Kind = AdminCommandKind;

// Looked up by the exact word, so "List" is an unknown command. Check searches it the other way,
// from kind to word, for its messages, so each kind should stand here once.
const std::map<std::string, Kind, std::less<>> kCommands = {
    {"add-game", Kind::AddGame},  {"remove-game", Kind::RemoveGame}, {"set-game", Kind::SetGame},
    {"move-dir", Kind::MoveDir},  {"compare", Kind::Compare},        {"list", Kind::List},
    {"password", Kind::Password}, {"new-player", Kind::NewPlayer},   {"undo", Kind::Undo},
    {"history", Kind::History},
};

// The commands that work on a chosen set of players. They are a part of those ChangesFiles
// accepts: password, new-player and undo change files too, but refuse --all, --player and
// --except.
bool TakesTargets(Kind kind) {
    return kind == Kind::AddGame || kind == Kind::RemoveGame || kind == Kind::SetGame ||
           kind == Kind::MoveDir;
}

// The arguments are CP1251 and the messages UTF-8, so a user's word has to pass through here
// before it is joined to a message. AdminCommand keeps its own texts in CP1251.
std::string Utf8(const std::string& cp1251) {
    return platform::Cp1251ToUtf8(cp1251);
}

// The command's words as the journal and the log name it: a word with a blank in quotes.
std::string Words(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) {
        if (!text.empty())
            text += ' ';
        // An empty word is quoted as well, or it would vanish between two blanks: new-player,
        // --name and an empty name give new-player --name "".
        const bool quote = w.empty() || w.find_first_of(" \t") != std::string::npos;
        text += quote ? "\"" + w + "\"" : w;
    }
    return text;
}

// Reads one command line. The flags for the options seen are never cleared, so a Parser serves for
// a single Parse.
class Parser {
  public:
    // Keeps a reference, not a copy: the caller's vector has to outlive the Parser.
    explicit Parser(const std::vector<std::string>& args) : m_args(args) {}

    ParsedCommandLine Parse() {
        ParsedCommandLine parsed;
        AdminCommand& c = parsed.command;
        // The language first, so every error is said in it.
        for (std::size_t i = 0; i + 1 < m_args.size(); ++i) {
            // English alone is looked for, since Russian is the default. A --lang with another
            // value passes here unnoticed and is refused by the main loop below. Comparing i + 1
            // with the size, rather than i with size() - 1, keeps an empty argument list from
            // wrapping around.
            if (m_args[i] == "--lang" && m_args[i + 1] == "en")
                c.language = platform::Language::English;
        }
        std::vector<std::string> positional;
        // Options that choose the base, the language, the format or whether to apply are left out
        // of it.
        std::vector<std::string> words;  // the command's own, for its text
        bool hasCommand = false;
        for (std::size_t i = 0; i < m_args.size(); ++i) {
            const std::string& arg = m_args[i];
            const bool hasValue = i + 1 < m_args.size();
            // Help and version end the reading at once, before Check, so "list --version" succeeds
            // whatever else would follow. An error met in an earlier word still comes first.
            if (arg == "--help" || arg == "-h") {
                parsed.what = ParsedCommandLine::What::Help;
                return parsed;
            }
            if (arg == "--version") {
                parsed.what = ParsedCommandLine::What::Version;
                return parsed;
            }
            // Steps i onto the option's value and returns it, so the loop does not read that word
            // again as an argument. Call it once per option and only after hasValue is known to be
            // true. The value is taken as it stands, even when it begins with "--".
            const auto value = [&]() -> const std::string& { return m_args[++i]; };
            // Records an option with its value for the command's text. It can run after value()
            // has moved i, because arg stays bound to the option's own word.
            const auto own = [&](const std::string& v) {
                words.push_back(arg);
                words.push_back(v);
            };
            if (arg == "--base" && hasValue) {
                c.base = value();
            } else if (arg == "--lang" && hasValue &&
                       (m_args[i + 1] == "ru" || m_args[i + 1] == "en")) {
                // The first loop has already read the language; here the value is only stepped
                // over. With a value other than ru or en the branch is not taken, and the word
                // ends up as an unknown or incomplete argument.
                ++i;
            } else if (arg == "--format" && hasValue &&
                       (m_args[i + 1] == "text" || m_args[i + 1] == "json")) {
                c.json = value() == "json";
            } else if (arg == "--apply") {
                c.apply = true;
            } else if (arg == "--all") {
                c.targets.all = true;
                words.push_back(arg);
            } else if (arg == "--player" && hasValue) {
                // The option may be repeated and each use adds a player, while a repeated --from
                // or --find keeps the last value.
                c.targets.players.push_back(value());
                own(c.targets.players.back());
            } else if (arg == "--except" && hasValue) {
                c.targets.except.push_back(value());
                own(c.targets.except.back());
            } else if (arg == "--from" && hasValue) {
                c.from = value();
                // The flag is needed because from already holds "default": without it Check could
                // not tell a given --from default from none, and would miss it on a command that
                // does not take it.
                m_from = true;
                own(c.from);
            } else if (arg == "--replace") {
                c.replace = true;
                words.push_back(arg);
            } else if (arg == "--game" && hasValue) {
                c.file = value();
                m_game = true;
                own(c.file);
            } else if (arg == "--against" && hasValue) {
                c.against = value();
                own(*c.against);
            } else if (arg == "--find" && hasValue) {
                c.find = value();
                m_find = true;
                own(c.find);
            } else if (arg == "--name" && hasValue) {
                c.name = value();
                m_name = true;
                own(c.name);
            } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
                // Catches misspelt options and also known ones whose value is absent or not
                // accepted, such as a closing --player or --format xml. A word with a single "-"
                // is not stopped here and is read as a command or a positional argument.
                return Error(parsed, "неизвестный или неполный аргумент «" + Utf8(arg) + "»",
                             "unknown or incomplete argument \"" + Utf8(arg) + "\"");
            } else if (!hasCommand) {
                // The first word that is no option is the command; later ones are its arguments.
                const auto found = kCommands.find(arg);
                if (found == kCommands.end())
                    return Error(parsed, "неизвестная команда «" + Utf8(arg) + "»",
                                 "unknown command \"" + Utf8(arg) + "\"");
                c.kind = found->second;
                hasCommand = true;
                // The command goes to the front even when options came before it: "--all
                // remove-game race.ucfg" is recorded as "remove-game --all race.ucfg".
                words.insert(words.begin(), arg);
            } else {
                positional.push_back(arg);
                words.push_back(arg);
            }
        }
        if (!hasCommand)
            return Error(parsed, "не указана команда", "no command given");
        // Built from the words as typed, before Check normalises directories or the case of keys.
        c.text = Words(words);
        // The result's what starts as Error, and Check fills in the reason when it refuses, so Run
        // is set only after every check has passed.
        if (Check(parsed, positional))
            parsed.what = ParsedCommandLine::What::Run;
        return parsed;
    }

  private:
    // Fills both languages whatever --lang says, leaving the choice to the caller. It returns the
    // object it was given, so Parse can refuse in a single return statement.
    static ParsedCommandLine& Error(ParsedCommandLine& parsed, std::string ru, std::string en) {
        parsed.what = ParsedCommandLine::What::Error;
        parsed.error = {std::move(ru), std::move(en)};
        return parsed;
    }

    // Error for the checks that answer with a bool. The false it returns stops a chain of && at
    // the first reason, which a later check would otherwise overwrite.
    bool Fail(ParsedCommandLine& parsed, std::string ru, std::string en) {
        Error(parsed, std::move(ru), std::move(en));
        return false;
    }

    // Used for every name that stands for a player's directory: --player, --except, --from,
    // --against and the DIR arguments.
    bool CheckPlayer(ParsedCommandLine& parsed, const std::string& name) {
        if (IsPlayerName(name))
            return true;
        return Fail(parsed,
                    "«" + Utf8(name) + "»: игрок — это имя его каталога в users, без \\, /, * и ?",
                    "\"" + Utf8(name) +
                        "\": a player is named by its directory in users, without \\, /, * or ?");
    }

    bool CheckGameFile(ParsedCommandLine& parsed, const std::string& file) {
        if (IsGameFileName(file))
            return true;
        return Fail(parsed,
                    "«" + Utf8(file) +
                        "»: нужно простое имя файла игры в cfg, с расширением .ucfg (race.ucfg)",
                    "\"" + Utf8(file) +
                        "\": a plain name of a game file in cfg is needed, ending in .ucfg "
                        "(race.ucfg)");
    }

    // Refuses in a fixed order: options foreign to the command, then the choice of players, then
    // the number of positional arguments and their form. The first fault found is the one
    // reported.
    bool Check(ParsedCommandLine& parsed, const std::vector<std::string>& positional) {
        AdminCommand& c = parsed.command;
        const AdminTargets& t = c.targets;
        // The command's word, found again from its kind for use in the messages.
        const std::string name = [&] {
            for (const auto& [word, kind] : kCommands) {
                if (kind == c.kind)
                    return word;
            }
            return std::string();
        }();
        // Refuses an option that the command does not take; the result is always false, so it can
        // be returned directly.
        const auto wrong = [&](const char* what) {
            return Fail(parsed, std::string(what) + " не подходит к команде " + name,
                        std::string(what) + " does not go with " + name);
        };
        if (c.apply && !ChangesFiles(c.kind))
            return wrong("--apply");
        // When several of these were given, one is named, in the order --all, --player, --except.
        if (!TakesTargets(c.kind) && (t.all || !t.players.empty() || !t.except.empty()))
            return wrong(t.all ? "--all" : !t.players.empty() ? "--player" : "--except");
        if ((m_from || c.replace) && c.kind != Kind::AddGame)
            return wrong(m_from ? "--from" : "--replace");
        if (m_game && c.kind != Kind::MoveDir)
            return wrong("--game");
        // No flag is needed here: against is an optional, so having a value already means it was
        // given.
        if (c.against && c.kind != Kind::Compare)
            return wrong("--against");
        if (m_find && c.kind != Kind::List)
            return wrong("--find");
        if (m_name && c.kind != Kind::NewPlayer)
            return wrong("--name");

        if (TakesTargets(c.kind)) {
            // A change to many players has to say whom it is for; an omitted choice is refused and
            // does not stand for everyone.
            if (!t.all && t.players.empty())
                return Fail(parsed, "не указано, каких игроков менять: --all или --player КАТАЛОГ",
                            "no players named to change: --all or --player DIR");
            if (t.all && !t.players.empty())
                return Fail(parsed, "--all и --player вместе: укажите что-то одно",
                            "--all and --player together: name one of them");
            if (!t.except.empty() && !t.all)
                return Fail(parsed, "--except бывает только с --all",
                            "--except goes only with --all");
            for (const std::string& p : t.players) {
                if (!CheckPlayer(parsed, p))
                    return false;
            }
            for (const std::string& p : t.except) {
                if (!CheckPlayer(parsed, p))
                    return false;
            }
        }

        // Checks the number of positional arguments, both bounds included. It has to come before
        // any use of positional[0] or positional[1], which exist only if it returned true.
        const auto count = [&](std::size_t least, std::size_t most) {
            if (positional.size() >= least && positional.size() <= most)
                return true;
            return Fail(parsed,
                        positional.size() < least ? "команде " + name + " не хватает аргументов"
                                                  : "лишние аргументы у команды " + name,
                        positional.size() < least ? name + " is missing arguments"
                                                  : "too many arguments for " + name);
        };
        switch (c.kind) {
            case Kind::AddGame:
                // The file is stored while it is being checked; && makes sure that count has
                // passed first. The source player is checked too, and without --from it is
                // "default", which passes.
                return count(1, 1) && CheckGameFile(parsed, c.file = positional[0]) &&
                       CheckPlayer(parsed, c.from);
            case Kind::RemoveGame:
                return count(1, 1) && CheckGameFile(parsed, c.file = positional[0]);
            case Kind::SetGame:
                // The upper bound always exceeds the actual number, so only the lower one counts:
                // a file and at least one KEY=VALUE. With the file alone, 1 is below 2 and
                // arguments are missing.
                return count(2, positional.size() + 1) &&
                       CheckGameFile(parsed, c.file = positional[0]) &&
                       CheckValues(parsed, {positional.begin() + 1, positional.end()});
            case Kind::MoveDir:
                // Here the file is optional and comes from --game, so it is checked only if that
                // was given; otherwise it stays empty.
                if (!count(2, 2) || (m_game && !CheckGameFile(parsed, c.file)))
                    return false;
                // Both are normalised before they are compared, so a different slash or a closing
                // one does not make two directories out of one.
                c.oldDir = DirectoryPath(positional[0]);
                c.newDir = DirectoryPath(positional[1]);
                if (c.oldDir.empty() || c.newDir.empty())
                    return Fail(parsed, "старый и новый каталог не могут быть пустыми",
                                "the old and the new directory cannot be empty");
                // Case is ignored, so "D:\a" and "d:/A/" count as the same directory.
                if (platform::EqualsNoCaseCp1251(c.oldDir, c.newDir))
                    return Fail(parsed, "старый и новый каталог совпадают",
                                "the old and the new directory are the same");
                return true;
            case Kind::Compare:
                if (!count(0, 1))
                    return false;
                if (!positional.empty() && !CheckPlayer(parsed, c.player = positional[0]))
                    return false;
                // Without a DIR every player is compared, and --against has no single player to
                // apply to.
                if (c.against && positional.empty())
                    return Fail(parsed, "--against сравнивает одного игрока: укажите КАТАЛОГ",
                                "--against compares one player: name DIR");
                return !c.against || CheckPlayer(parsed, *c.against);
            case Kind::List:
            case Kind::History:
                return count(0, 0);
            case Kind::Password:
                return count(1, 1) && CheckPlayer(parsed, c.player = positional[0]);
            case Kind::NewPlayer:
                if (c.name.find_first_of("\r\n") != std::string::npos)
                    return Fail(parsed, "в имени игрока не может быть перевода строки",
                                "a player's name cannot hold a line break");
                return count(0, 0);
            case Kind::Undo:
                if (!count(0, 1))
                    return false;
                // Without an argument id stays empty, which stands for the last change.
                if (!positional.empty() && !IsChangeId(c.id = positional[0]))
                    return Fail(parsed,
                                "«" + Utf8(c.id) + "» — не номер изменения (их показывает history)",
                                "\"" + Utf8(c.id) + "\" is no change ID (history lists them)");
                return true;
        }
        // Each kind returns from its own case; this is reached only with a value outside the
        // enumeration.
        return false;
    }

    // Splits each pair at its first "=", so INFO=a=b gives the value "a=b", and INFO= gives an
    // empty value, which is accepted. The pairs are added to the command in the order given.
    bool CheckValues(ParsedCommandLine& parsed, const std::vector<std::string>& pairs) {
        AdminCommand& c = parsed.command;
        for (const std::string& pair : pairs) {
            const std::size_t eq = pair.find('=');
            // Without a "=" the key becomes empty; the test of eq below then refuses the pair.
            const std::string key =
                platform::LowerCp1251(pair.substr(0, eq == std::string::npos ? 0 : eq));
            const auto* known =
                std::find_if(std::begin(kGameGlobalKeys), std::end(kGameGlobalKeys),
                             [&](const char* k) { return platform::LowerCp1251(k) == key; });
            if (eq == std::string::npos || known == std::end(kGameGlobalKeys))
                return Fail(
                    parsed,
                    "«" + Utf8(pair) +
                        "»: нужно КЛЮЧ=ЗНАЧЕНИЕ, ключ один из NAME, INFO, SKIN, GAMEDIR, URL",
                    "\"" + Utf8(pair) +
                        "\": KEY=VALUE is needed, the key one of NAME, INFO, SKIN, GAMEDIR, "
                        "URL");
            const std::string value = pair.substr(eq + 1);
            if (value.find_first_of("\r\n") != std::string::npos)
                return Fail(parsed, "в значении не может быть перевода строки",
                            "a value cannot hold a line break");
            // Stored keys have the table's spelling, not the user's, so NAME=a followed by name=b
            // is found to be a repeat.
            if (std::any_of(c.values.begin(), c.values.end(),
                            [&](const KeyValue& kv) { return kv.key == *known; }))
                return Fail(parsed, "ключ " + std::string(*known) + " указан дважды",
                            "the key " + std::string(*known) + " is given twice");
            c.values.push_back({*known, value});
        }
        return true;
    }

    const std::vector<std::string>& m_args;
    // Which options were given, for those whose field cannot show it: from has a default, and
    // file, find and name may be given as empty words.
    bool m_from = false;
    bool m_game = false;
    bool m_find = false;
    bool m_name = false;
};

}  // namespace

ParsedCommandLine ParseAdminCommandLine(const std::vector<std::string>& args) {
    return Parser(args).Parse();
}

// Lists the commands that only read, so a kind added to the enumeration counts as changing files,
// and accepts --apply, until it is named here.
bool ChangesFiles(AdminCommandKind kind) {
    return kind != Kind::Compare && kind != Kind::List && kind != Kind::History;
}

// The special names need a test of their own because "." and ".." hold none of the refused
// characters, yet would lead to users itself or to the directory above it.
bool IsPlayerName(const std::string& name) {
    return !name.empty() && name.find_first_of("\\/*?") == std::string::npos && name != "." &&
           name != "..";
}

// The text is in English whatever --lang says. Its commands and options are written out by hand,
// so a change to kCommands or to Parse has to be repeated here.
std::string AdminUsage() {
    return "Usage: kestrovin-admin [--base DIR] [--lang ru|en] [--format text|json]\n"
           "                       COMMAND ARGUMENTS [--apply]\n"
           "\n"
           "Changes many players of a KestrovinConfig base directory at once. A command first\n"
           "shows its plan and changes nothing; with --apply it writes a journal under\n"
           "global\\backup, then the files, and logs each in the log \"admin\".\n"
           "\n"
           "Players to change: --all (every player but the template default, less each\n"
           "--except DIR) or --player DIR (again for more).\n"
           "\n"
           "  add-game FILE [--from DIR] [--replace]   users\\DIR\\cfg\\FILE (DIR: default) into\n"
           "                                           each player that lacks it; --replace\n"
           "                                           also over a copy that differs\n"
           "  remove-game FILE                         the game profile goes\n"
           "  set-game FILE KEY=VALUE...               NAME, INFO, SKIN, GAMEDIR or URL of\n"
           "                                           [GLOBAL], only those lines changed\n"
           "  move-dir OLD NEW [--game FILE]           a game directory moved: GAMEDIR and\n"
           "                                           the RUN and COPY paths below OLD\n"
           "  password DIR                             a new password, read from standard\n"
           "                                           input (no echo on a terminal)\n"
           "  new-player [--name NAME]                 a player made from the template, as the\n"
           "                                           login form makes one\n"
           "  undo [ID]                                takes back the last change (or ID)\n"
           "  history                                  the changes applied\n"
           "  compare [DIR] [--against DIR]            a player's games against the template\n"
           "                                           (or DIR); without DIR, every player\n"
           "  list [--find TEXT]                       the players\n"
           "\n"
           "  --base DIR     the base directory (default: SERVER of system\\kestrovin.ini in the\n"
           "                 current directory, as the editor finds it)\n"
           "  --lang         ru (default) or en\n"
           "  --format       text (default, in the terminal's encoding) or json (UTF-8)\n"
           "\n"
           "Exit status: 0 done (or nothing to do), 1 a player that needs the change did not\n"
           "get it (each named with why), 2 could not run (nothing written).\n";
}
