#pragma once
// The command line of kestrovin-admin:
//   kestrovin-admin [--base DIR] [--lang ru|en] [--format text|json] COMMAND ARGUMENTS [--apply]
// read into what the command is to do, or why it cannot be done.

#include <optional>
#include <string>
#include <vector>

#include "admin/ProfileEdits.h"
#include "platform/FileFailure.h"

enum class AdminCommandKind {
    AddGame,
    RemoveGame,
    SetGame,
    MoveDir,
    Compare,
    List,
    Password,
    NewPlayer,
    Undo,
    History,
};

// The players a changing command is for.
struct AdminTargets {
    bool all = false;                  // every player but the template "default"
    std::vector<std::string> players;  // --player, as named
    std::vector<std::string> except;   // --except, with --all
};

struct AdminCommand {
    AdminCommandKind kind = AdminCommandKind::History;
    std::optional<std::string> base;  // --base
    platform::Language language = platform::Language::Russian;
    bool json = false;
    bool apply = false;
    AdminTargets targets;

    std::string file;                    // add-game, remove-game, set-game; move-dir --game
    std::string from = "default";        // add-game --from
    bool replace = false;                // add-game --replace
    std::vector<KeyValue> values;        // set-game, keys upper case
    std::string oldDir, newDir;          // move-dir, as DirectoryPath gives them
    std::string player;                  // compare DIR, password DIR
    std::optional<std::string> against;  // compare --against
    std::string find;                    // list --find
    std::string name;                    // new-player --name
    std::string id;                      // undo ID
    // The command as given from its name on, without --base, --lang, --format and
    // --apply (CP1251): what the journal and the log name.
    std::string text;
};

// Why a command line cannot run, in both languages (UTF-8).
struct CommandLineError {
    std::string russian;
    std::string english;
};

struct ParsedCommandLine {
    enum class What { Run, Help, Version, Error } what = What::Error;
    AdminCommand command;
    CommandLineError error;  // What::Error
};

// Reads the arguments after the program's name (CP1251).
ParsedCommandLine ParseAdminCommandLine(const std::vector<std::string>& args);

// True for the commands that change players' files (and take --apply).
bool ChangesFiles(AdminCommandKind kind);

// The usage text (UTF-8).
std::string AdminUsage();

// True for a name that names one directory below "users": not empty, no "\", "/", "*"
// or "?", not "." or "..".
bool IsPlayerName(const std::string& name);
