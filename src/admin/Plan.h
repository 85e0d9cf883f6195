#pragma once
// A change of many players' files, as a plan: per file what is to happen, with the bytes
// the walk read and the bytes to be written; the targets left out, and why; the targets
// that need nothing. A plan writes nothing; it is printed, journaled, carried out and
// taken back by the units beside it.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileFailure.h"

// Bytes many changes share (one template copied to every player): held once.
using SharedBytes = std::shared_ptr<const std::string>;
SharedBytes ShareBytes(std::string bytes);

enum class ChangeAction { Add, Change, Remove };

// "add", "change", "remove": the plan's JSON and the journal name actions so.
std::string_view ActionName(ChangeAction action);

// One file to change. `file` is its path below the base directory in the "\" form
// ("users\anna\cfg\race.ucfg").
struct FileChange {
    std::string file;
    ChangeAction action = ChangeAction::Change;
    SharedBytes before;  // what the file holds (Change, Remove); what a write expects there
    SharedBytes after;   // what it is to hold (Add, Change)
};

// Why a target is left out (it needs the change and will not get it) or needs nothing.
enum class NoteKind {
    // Left out.
    FileRefused,         // the file's own reason: a link, not a regular file, unreadable...
    NotWritable,         // read-only, or this user may not write it (or make files there)
    NoCfgDirectory,      // the player has no cfg directory to add a game to
    PlayerNotDirectory,  // the player's name is no directory
    PlayerLinkOut,       // the player directory is a link out of the base
    ChangedSincePlan,    // the file changed between the plan's read and its write
    ChangedSinceChange,  // undo: the file holds what neither the change read nor wrote
    // Needs nothing.
    NoProfile,     // a directory below users without user.lcfg: no player
    HasGame,       // the same file already
    HasOtherCopy,  // another file of that name (no --replace)
    NoGame,        // no such game to change or remove
    AlreadySet,    // the values are set already
    NothingBelow,  // no path lies below the old directory
    SamePassword,  // the password is stored so already
    AlreadyBack,   // undo: the file holds what the change read
    NeverReached,  // undo: the change never reached the file
};

// True for the kinds that leave out a target that needs the change.
bool IsLeftOut(NoteKind kind);

struct Note {
    std::string file;  // below the base directory, "\" form
    NoteKind kind = NoteKind::FileRefused;
    platform::FileFailure failure{};  // FileRefused: why
};

// A note's reason in a sentence (UTF-8).
std::string NoteText(const Note& note, platform::Language language);

// What one target (a player, or a journal's file) gives a plan.
struct PlanPart {
    std::vector<FileChange> changes;
    std::vector<Note> skipped;    // left out
    std::vector<Note> unchanged;  // nothing needed

    // Files a target's change must leave out, and those that need nothing, go by kind.
    void Add(Note note);
    void Append(PlanPart&& other);
};

struct Plan {
    std::string command;  // the command as given (CP1251), for the journal and the log
    PlanPart part;
    // new-player: the player directory it makes ("users\user_0502143015"); its files are
    // the changes.
    std::string newPlayerDir;

    std::size_t Count(ChangeAction action) const;
};

// How the carrying out of one change ended.
struct ChangeResult {
    bool done = false;
    platform::FileFailure failure{};  // when not done
};

// The note a change that was not carried out leaves: the file changed since the plan read
// it (it holds other bytes, is gone, or a file of its name appeared), or its own reason.
Note NoteOfFailure(const FileChange& change, const platform::FileFailure& failure);
