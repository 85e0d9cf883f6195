/*
 * Turns one player, as the store walk read it, and one command into a PlanPart of changes and
 * notes. The planners first ask PlayerRefusal whether this is a player at all, then find the file,
 * and then let ChangeRefusal decide whether it may be changed. That order matters: once
 * ChangeRefusal returns nothing, the file's bytes are known to be there, and the code after it
 * dereferences them without another check. A refusal ends up as a note in the part, so one bad
 * target does not stop the others.
 */
#include "admin/PlanCommands.h"

#include "platform/File.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

// For a directory named anna, "cfg\race.ucfg" gives "users\anna\cfg\race.ucfg" and an empty rest
// gives "users\anna".
std::string PlayerFile(const StorePlayer& player, const std::string& rest) {
    std::string file = "users\\" + player.dirName;
    if (!rest.empty())
        file += "\\" + rest;
    return file;
}

namespace {

// A target that is no player the tool may change: the note that says why.
std::optional<Note> PlayerRefusal(const StorePlayer& player) {
    // Asked first, so that a link out of the base is named as such, whatever it points to.
    if (player.linkOut)
        return Note{PlayerFile(player), NoteKind::PlayerLinkOut};
    if (!player.isDirectory)
        return Note{PlayerFile(player), NoteKind::PlayerNotDirectory};
    // Only a missing profile makes the directory no player. One that is there but could not be
    // read passes, and is refused only by a command that changes the profile itself.
    if (player.profile.failure == ReadFailure::Missing)
        return Note{PlayerFile(player), NoteKind::NoProfile};
    return std::nullopt;
}

std::string GameFile(const StorePlayer& player, const std::string& file) {
    return PlayerFile(player, "cfg\\" + file);
}

// The player's game profile of that name, letter case aside, as the walk found it.
const StoreGameProfile* FindGame(const StorePlayer& player, const std::string& file) {
    // No cfg directory means no games, so callers see the same null as for an unknown name.
    if (!player.cfg)
        return nullptr;
    for (const StoreGameProfile& game : player.cfg->gameProfiles) {
        // The pointer leads into the player's own list and is good only as long as the player is.
        if (platform::EqualsNoCaseCp1251(game.file, file))
            return &game;
    }
    return nullptr;
}

// A change of a file the walk read: `after` of its bytes, or a note when it may not be
// changed or needs nothing.
void ChangeFile(const StoreFile& file, const std::string& name, const std::string& after,
                NoteKind unchanged, PlanPart& part) {
    // Must come before the comparison below, which dereferences bytes that are absent when the
    // file could not be read.
    if (auto refused = ChangeRefusal(file, name)) {
        part.Add(std::move(*refused));
        return;
    }
    if (after == *file.bytes) {
        part.Add({name, unchanged});
        return;
    }
    part.changes.push_back(
        {name, ChangeAction::Change, ShareBytes(*file.bytes), ShareBytes(after)});
}

}  // namespace

// Returns a note whenever the file has no bytes; ChangeFile and PlanMoveDir rely on that.
std::optional<Note> ChangeRefusal(const StoreFile& file, const std::string& name) {
    using Reason = platform::FileFailure::Reason;
    // Asked before the bytes, so a link is refused even when the walk could read through it.
    if (file.entry.IsLink())
        return Note{name, NoteKind::FileRefused, {Reason::Link}};
    if (!file.bytes) {
        if (file.failure == ReadFailure::TooLarge)
            return Note{name, NoteKind::FileRefused, {Reason::TooLarge}};
        // Why, asked again of the file only now: the walk keeps no reason.
        const platform::FileBytes again = platform::ReadFileBytes(file.path);
        // If the second read succeeds, the file is not as the walk found it, so it is reported as
        // changed on disk and not planned from the new bytes.
        return Note{name, NoteKind::FileRefused,
                    again ? platform::FileFailure{Reason::ChangedOnDisk} : again.Failure()};
    }
    if (!file.entry.MayBeWritten())
        return Note{name, NoteKind::NotWritable};
    return std::nullopt;
}

PlanPart PlanAddGame(const StorePlayer& player, const AddGameRequest& request) {
    PlanPart part;
    if (auto refused = PlayerRefusal(player)) {
        part.Add(std::move(*refused));
        return part;
    }
    if (!player.cfg) {
        part.Add({PlayerFile(player, "cfg"), NoteKind::NoCfgDirectory});
        return part;
    }
    const StoreGameProfile* game = FindGame(player, request.file);
    if (game == nullptr) {
        // Whether files may be made in cfg is left to the write, which says why not: asking
        // every player's cfg first would cost the plan a round trip per player on a share.
        part.changes.push_back(
            {GameFile(player, request.file), ChangeAction::Add, nullptr, request.bytes});
        return part;
    }
    // Named as the player's own file is spelled, not as requested: a request for race.ucfg that
    // finds Race.ucfg works on Race.ucfg.
    const std::string name = GameFile(player, game->file);
    // An unreadable copy cannot be called the same. It goes on as another copy, and with replace
    // it is refused just below. The request's bytes must not be null.
    if (game->profile.bytes && *game->profile.bytes == *request.bytes) {
        part.Add({name, NoteKind::HasGame});
        return part;
    }
    if (!request.replace) {
        part.Add({name, NoteKind::HasOtherCopy});
        return part;
    }
    if (auto refused = ChangeRefusal(game->profile, name)) {
        part.Add(std::move(*refused));
        return part;
    }
    // The old bytes are copied for this player, while the new ones are shared among all who get
    // them.
    part.changes.push_back(
        {name, ChangeAction::Change, ShareBytes(*game->profile.bytes), request.bytes});
    return part;
}

PlanPart PlanRemoveGame(const StorePlayer& player, const std::string& file) {
    PlanPart part;
    if (auto refused = PlayerRefusal(player)) {
        part.Add(std::move(*refused));
        return part;
    }
    const StoreGameProfile* game = FindGame(player, file);
    if (game == nullptr) {
        part.Add({GameFile(player, file), NoteKind::NoGame});
        return part;
    }
    const std::string name = GameFile(player, game->file);
    if (auto refused = ChangeRefusal(game->profile, name)) {
        part.Add(std::move(*refused));
        return part;
    }
    // The bytes are kept as the state before, and null after says that no file is to remain.
    part.changes.push_back({name, ChangeAction::Remove, ShareBytes(*game->profile.bytes), nullptr});
    return part;
}

PlanPart PlanSetGame(const StorePlayer& player, const SetGameRequest& request) {
    PlanPart part;
    if (auto refused = PlayerRefusal(player)) {
        part.Add(std::move(*refused));
        return part;
    }
    const StoreGameProfile* game = FindGame(player, request.file);
    if (game == nullptr) {
        part.Add({GameFile(player, request.file), NoteKind::NoGame});
        return part;
    }
    const std::string name = GameFile(player, game->file);
    // Without bytes the empty string is only a filler: ChangeFile refuses such a file before it
    // looks at the new text.
    const std::string after =
        game->profile.bytes ? WithValues(*game->profile.bytes, "GLOBAL", request.values) : "";
    ChangeFile(game->profile, name, after, NoteKind::AlreadySet, part);
    return part;
}

PlanPart PlanMoveDir(const StorePlayer& player, const MoveDirRequest& request) {
    PlanPart part;
    if (auto refused = PlayerRefusal(player)) {
        part.Add(std::move(*refused));
        return part;
    }
    // A named game the player lacks is reported at once; without a name, a missing cfg directory
    // ends in the NothingBelow note at the end.
    if (request.file && FindGame(player, *request.file) == nullptr) {
        part.Add({GameFile(player, *request.file), NoteKind::NoGame});
        return part;
    }
    // Set once a profile has given a change or a note of its own, which makes the closing note for
    // the whole player needless.
    bool below = false;
    if (player.cfg) {
        for (const StoreGameProfile& game : player.cfg->gameProfiles) {
            if (request.file && !platform::EqualsNoCaseCp1251(game.file, *request.file))
                continue;
            const std::string name = GameFile(player, game.file);
            if (!game.profile.bytes) {
                // What cannot be read may hold a path below the directory: said so.
                below = true;
                // Dereferenced unchecked because ChangeRefusal has a note for any file without
                // bytes.
                part.Add(*ChangeRefusal(game.profile, name));
                continue;
            }
            const std::string after =
                WithGameDirMoved(*game.profile.bytes, request.from, request.to);
            if (after == *game.profile.bytes)
                continue;
            below = true;
            // The text is known to differ here, so the NothingBelow passed along is never used; a
            // file that may not be written still gives its refusal.
            ChangeFile(game.profile, name, after, NoteKind::NothingBelow, part);
        }
    }
    // A player none of whose profiles names the directory needs nothing: one note for it.
    if (!below)
        part.Add({request.file ? GameFile(player, *request.file) : PlayerFile(player, "cfg"),
                  NoteKind::NothingBelow});
    return part;
}

PlanPart PlanPassword(const StorePlayer& player, const std::string& stored) {
    PlanPart part;
    if (auto refused = PlayerRefusal(player)) {
        part.Add(std::move(*refused));
        return part;
    }
    // The name comes from the entry the walk found, so the profile keeps its spelling on disk.
    const std::string name = PlayerFile(player, player.profile.entry.GetFileName());
    const std::string after =
        player.profile.bytes ? WithValues(*player.profile.bytes, "GLOBAL", {{"PASSWORD", stored}})
                             : "";
    // The stored form is compared through the whole text: if WithValues changes nothing, the
    // password was already so.
    ChangeFile(player.profile, name, after, NoteKind::SamePassword, part);
    return part;
}
