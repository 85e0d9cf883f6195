/*
 * Carries one admin command from its parsed form to a finished AdminResult. RunAdminCommand picks
 * the handler, which gathers data from the store and either fills read-only results or builds a
 * Plan. A plan travels inside a PlanOutcome, which collects the change ID, the result of each
 * change and the failures while it is journaled and applied; StatusOf then turns the leftovers
 * into the exit status. The journal has to be written before the first file changes, because undo
 * works from it. Helpers that can stop a command return an optional AdminResult: nullopt means go
 * on, a value is the final answer.
 */
#include "admin/AdminCommands.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "admin/ApplyPlan.h"
#include "admin/PlanCommands.h"
#include "admin/Undo.h"
#include "game/GameProfile.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/FileFind.h"
#include "platform/IniFile.h"
#include "platform/Text.h"
#include "player/NewPlayer.h"
#include "player/PlayerProfile.h"
#include "storage/BasePaths.h"
#include "storage/EventLog.h"
#include "storage/EventRecords.h"
#include "store/StoreWalk.h"

namespace {

using Kind = AdminCommandKind;
using Reason = platform::FileFailure::Reason;

// Names from the command line and the store are CP1251 bytes; they have to pass through here
// before they are joined to message text.
std::string Utf8(const std::string& cp1251) {
    return platform::Cp1251ToUtf8(cp1251);
}

// The plan and the lists of the result stay empty, so a caller sees status 2 with a message in
// both languages and no half-made answer.
AdminResult CouldNotRun(std::string ru, std::string en) {
    AdminResult result;
    result.status = kCouldNotRun;
    result.error = {std::move(ru), std::move(en)};
    return result;
}

AdminResult FileCouldNotRun(std::string ru, std::string en, const platform::FileFailure& failure) {
    return CouldNotRun(ru + ": " + platform::FailureLine(failure, platform::Language::Russian),
                       en + ": " + platform::FailureLine(failure, platform::Language::English));
}

// Words a walk's failure as the final answer; nullopt means the walk went through. Callers that
// dereference the return value at once pass a failure built by Failed with a value other than
// None, so the optional is filled there.
std::optional<AdminResult> WalkFailure(const StoreWalkResult& walk, const std::string& baseDir) {
    const std::string base = Utf8(baseDir);
    switch (walk.failure) {
        case StoreWalkFailure::None:
            return std::nullopt;
        case StoreWalkFailure::NoBaseDirectory:
            return CouldNotRun("нет каталога базы " + base, "there is no base directory " + base);
        case StoreWalkFailure::NoUsersDirectory:
            return CouldNotRun("в базе " + base + " нет каталога users",
                               "the base directory " + base + " has no users directory");
        case StoreWalkFailure::NoSuchPlayer: {
            // Just the first unknown name is reported. at() throws on an empty list, so
            // NoSuchPlayer has to come with at least one name; a result made by Failed has none
            // and must not carry this failure.
            const std::string player = Utf8(walk.notFound.at(0));
            return CouldNotRun("нет игрока users\\" + player,
                               "there is no player users\\" + player);
        }
    }
    return std::nullopt;
}

// Lets a command that tests directories itself, before any walk, reuse the wording of WalkFailure.
StoreWalkResult Failed(StoreWalkFailure failure) {
    StoreWalkResult walk;
    walk.failure = failure;
    return walk;
}

// Compared without case, so "Default" and "DEFAULT" are the template too.
bool IsTemplate(const std::string& dirName) {
    return platform::EqualsNoCaseCp1251(dirName, "default");
}

// The plan of a command that changes each of its target players alike.
struct PlayersPlan {
    StoreWalkResult walk;
    Plan plan;
    // Names given to --except that the store lacks. When this is not empty, the walk was not run
    // and the plan is empty, so the caller has to refuse instead of reporting a plan with no
    // changes.
    std::vector<std::string> exceptNotFound;
};

// Walks the target players, asks planOne for each one's part and joins the parts into one plan.
// Nothing is written here. The caller must look at walk and at exceptNotFound before it uses the
// plan.
PlayersPlan PlanPlayers(const AdminContext& context, const AdminTargets& targets,
                        std::optional<std::vector<std::string>> gameFiles, bool readProfiles,
                        const std::function<PlanPart(const StorePlayer&)>& planOne) {
    PlayersPlan out;
    // A misspelt --except would change the player it meant to keep: refused first (where
    // there are players; a missing store is the walk's to say).
    const std::string users = UsersDir(context.baseDir);
    for (const std::string& e : targets.except) {
        // Without a users directory no name is collected, so the code goes on to the walk, which
        // reports the missing directory. PathExists accepts a plain file of that name as well as a
        // directory.
        if (platform::IsDirectory(users) && !platform::PathExists(users + "\\" + e))
            out.exceptNotFound.push_back(e);
    }
    if (!out.exceptNotFound.empty())
        return out;
    StoreWalkOptions options;
    options.readProfiles = readProfiles;
    options.players = targets.players;
    options.walk = context.walk;
    options.progress = context.walkProgress;
    options.gameFiles = std::move(gameFiles);
    // Gives the matching --except entry, or end() when the player is not excepted. The comparison
    // ignores case, so --except ANNA keeps the directory "anna".
    const auto excepted = [&](const std::string& dirName) {
        return std::find_if(
            targets.except.begin(), targets.except.end(),
            [&](const std::string& e) { return platform::EqualsNoCaseCp1251(e, dirName); });
    };
    // The first callback returns a player's part and leaves shared state alone; the second is the
    // one place that appends to out.plan. Keep that split when changing either.
    out.walk = WalkStore<std::optional<PlanPart>>(
        context.baseDir, options, {},
        [&](StorePlayer& player) -> std::optional<PlanPart> {
            // The template and the --except names are passed over just when all players are
            // targeted. A player named outright is planned even if it is "default". A player
            // passed over leaves no note, so it does not turn the exit status into kNotAllDone.
            if (targets.all &&
                (IsTemplate(player.dirName) || excepted(player.dirName) != targets.except.end()))
                return std::nullopt;
            return planOne(player);
        },
        [&](std::optional<PlanPart>&& part) {
            if (part)
                out.plan.part.Append(std::move(*part));
        });
    return out;
}

// A dry run has no failed changes, so there the skipped notes alone decide. A log that could not
// be written or an undo that could not be marked does not alter the status.
int StatusOf(const PlanOutcome& outcome) {
    return outcome.plan.part.skipped.empty() && outcome.failed.empty() ? kAllDone : kNotAllDone;
}

// Shared by the journal header and the taken-back mark, so both times read alike.
std::string TimeStamp(std::time_t when) {
    return platform::FormatTime(when, "%d-%m-%Y %H:%M:%S");
}

// Claims the change's ID and writes its journal; a journal that cannot be written stops
// the change before any file changes.
std::optional<AdminResult> JournalPlan(const AdminContext& context, PlanOutcome& outcome) {
    // Read once, so that the ID and the time in the header come from the same moment.
    const std::time_t now = platform::Now();
    const platform::FileOutcome<std::string> id = ClaimChangeId(context.baseDir, now);
    if (!id)
        return FileCouldNotRun("нельзя завести журнал изменения в global\\backup",
                               "cannot make the change's journal in global\\backup", id.Failure());
    // Set before the journal is written because the header and the failure message below both need
    // it.
    outcome.id = *id;
    JournalHeader header;
    header.id = outcome.id;
    header.time = TimeStamp(now);
    header.computer = QuerySystemName(kComputerName);
    header.user = QuerySystemName(kUserName);
    header.command = outcome.plan.command;
    header.newPlayerDir = outcome.plan.newPlayerDir;
    // The three counts are taken from the plan, so they tell what was intended, not what later
    // succeeded.
    header.added = outcome.plan.Count(ChangeAction::Add);
    header.changed = outcome.plan.Count(ChangeAction::Change);
    header.removed = outcome.plan.Count(ChangeAction::Remove);
    const platform::FileResult journaled =
        WriteJournal(context.baseDir, header, outcome.plan.part.changes);
    if (!journaled)
        return FileCouldNotRun(
            "журнал изменения " + outcome.id + " не записан, ничего не изменено",
            "the journal of change " + outcome.id + " could not be written; nothing was changed",
            journaled.Failure());
    return std::nullopt;
}

// Carries out the plan's changes, an undo's records marked as such.
void ApplyPlanned(const AdminContext& context, PlanOutcome& outcome, bool undo) {
    const std::vector<FileChange>& changes = outcome.plan.part.changes;
    // Set before the writes start: the outcome counts as applied even when each of its changes
    // then fails.
    outcome.applied = true;
    // These references point into outcome, which is still being filled below. That holds because
    // only results, log and failed are assigned; replacing outcome.plan or outcome.id here would
    // pull the data from under the callback.
    const std::string& id = outcome.id;
    const std::string& command = outcome.plan.command;
    ApplyOutcome applied = ApplyChanges(
        context.baseDir, changes,
        [&](const FileChange& change) { return AdminRecord(undo, id, command, change); },
        context.writes, context.applyProgress);
    // Results answer to changes by index. The loop below reads results[i] for each change without
    // a size check, so ApplyChanges has to return one result per change, in the same order.
    outcome.results = std::move(applied.results);
    outcome.log = applied.log;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (!outcome.results[i].done)
            outcome.failed.push_back(NoteOfFailure(changes[i], outcome.results[i].failure));
    }
}

// Used for new changes, not for undo, which applies under the ID of the change it reverses and
// writes no journal of its own. If journaling fails, applied is still false and no file was
// touched.
std::optional<AdminResult> CarryOut(const AdminContext& context, PlanOutcome& outcome) {
    if (auto failed = JournalPlan(context, outcome))
        return failed;
    ApplyPlanned(context, outcome, false);
    return std::nullopt;
}

AdminResult PlanResult(PlanOutcome outcome) {
    AdminResult result;
    // Has to come before the move on the next line, which empties the lists that StatusOf looks
    // at.
    result.status = StatusOf(outcome);
    result.plan = std::move(outcome);
    return result;
}

// The plan as the answer, carried out first with --apply when it changes anything.
AdminResult PlanOrApply(const AdminCommand& command, const AdminContext& context, Plan plan) {
    PlanOutcome outcome;
    outcome.plan = std::move(plan);
    // Needed before CarryOut, since both the journal header and the log records take the command
    // text from the plan.
    outcome.plan.command = command.text;
    // With nothing to change, no ID is claimed and no journal appears, even with --apply; applied
    // stays false, and skipped notes can still make the status kNotAllDone.
    if (command.apply && !outcome.plan.part.changes.empty()) {
        if (auto failed = CarryOut(context, outcome))
            return *failed;
    }
    return PlanResult(std::move(outcome));
}

// Each case below only prepares two things, the game files the walk should look at and the
// function that plans one player; the walk, the refusals and the applying are then the same for
// all four commands.
AdminResult RunPlayersCommand(const AdminCommand& command, const AdminContext& context) {
    std::optional<std::vector<std::string>> gameFiles;
    std::function<PlanPart(const StorePlayer&)> planOne;
    // Declared outside the switch because the planOne lambdas hold them by reference and are
    // called later, inside PlanPlayers. Moved into a case, they would be gone by then.
    AddGameRequest add;
    SetGameRequest set;
    MoveDirRequest move;
    switch (command.kind) {
        case Kind::AddGame: {
            const std::string sourcePlayer = "\\users\\" + command.from;
            const std::string source = GameProfilePath(context.baseDir, sourcePlayer, command.file);
            const std::string shown = "users\\" + command.from + "\\cfg\\" + command.file;
            // Checked from the outside in, base directory, then player, then file, so that the
            // message names the first thing that is missing instead of blaming the file for all
            // three.
            if (!platform::IsDirectory(context.baseDir))
                return *WalkFailure(Failed(StoreWalkFailure::NoBaseDirectory), context.baseDir);
            if (!platform::IsDirectory(PlayerDirPath(context.baseDir, sourcePlayer)))
                return CouldNotRun("нет игрока users\\" + Utf8(command.from),
                                   "there is no player users\\" + Utf8(command.from));
            // Read once before the walk; the bytes are then shared by the whole plan, so the
            // players get the same contents even if the source changes meanwhile.
            platform::FileBytes bytes = platform::ReadFileBytes(source);
            // A missing file gets its own plain message; other read failures go below with the
            // system's reason attached.
            if (!bytes && bytes.Failure().reason == Reason::MissingFile)
                return CouldNotRun("нет файла " + Utf8(shown), "there is no file " + Utf8(shown));
            if (!bytes)
                return FileCouldNotRun("файл " + Utf8(shown) + " не прочитан",
                                       "the file " + Utf8(shown) + " could not be read",
                                       bytes.Failure());
            add = {command.file, ShareBytes(std::move(*bytes)), command.replace};
            gameFiles = std::vector<std::string>{command.file};
            planOne = [&add](const StorePlayer& p) { return PlanAddGame(p, add); };
            break;
        }
        case Kind::RemoveGame:
            gameFiles = std::vector<std::string>{command.file};
            planOne = [&command](const StorePlayer& p) { return PlanRemoveGame(p, command.file); };
            break;
        case Kind::SetGame:
            set = {command.file, command.values};
            gameFiles = std::vector<std::string>{command.file};
            planOne = [&set](const StorePlayer& p) { return PlanSetGame(p, set); };
            break;
        // Stands for MoveDir, the one other kind RunAdminCommand sends here. A new kind routed to
        // this function without its own case would be planned as a directory move.
        default:
            move = {command.oldDir, command.newDir, std::nullopt};
            // Without a file name both move.file and gameFiles stay unset, so neither the walk nor
            // the plan is narrowed to one game.
            if (!command.file.empty()) {
                move.file = command.file;
                gameFiles = std::vector<std::string>{command.file};
            }
            planOne = [&move](const StorePlayer& p) { return PlanMoveDir(p, move); };
            break;
    }
    // The game profiles are what these commands change: the players' own profiles are only
    // looked for, not read (a round trip each on a share).
    PlayersPlan planned = PlanPlayers(context, command.targets, gameFiles, false, planOne);
    // Tested before the --except names, as a missing store explains more than an unknown name. If
    // several --except names are unknown, the first is the one reported.
    if (auto failed = WalkFailure(planned.walk, context.baseDir))
        return *failed;
    if (!planned.exceptNotFound.empty()) {
        const std::string player = Utf8(planned.exceptNotFound[0]);
        return CouldNotRun("нет игрока users\\" + player + " (--except)",
                           "there is no player users\\" + player + " (--except)");
    }
    return PlanOrApply(command, context, std::move(planned.plan));
}

// Why a password cannot be stored for a player directory; nullopt when it can.
std::optional<AdminResult> Unstorable(const std::string& password, const std::string& playerDir,
                                      const PasswordAlphabets& alphabets) {
    // StoredPasswordFor answers with the kUnformattedPassword marker when it cannot store the
    // password for this directory.
    if (StoredPasswordFor(password, playerDir, alphabets) != kUnformattedPassword)
        return std::nullopt;
    const std::string dir = Utf8(playerDir.substr(playerDir.rfind('\\') + 1));
    // Trying an empty password tells the two causes apart. If even that cannot be stored, the
    // directory name is to blame and another password would not help; otherwise the fault lies in
    // the characters of the password.
    if (StoredPasswordFor("", playerDir, alphabets) == kUnformattedPassword)
        return CouldNotRun("имя каталога " + dir +
                               " не даёт сохранить ни один пароль (в нём пробел или буква не "
                               "из латиницы): пароль не сохранён",
                           "the directory name " + dir +
                               " lets no password be stored (it holds a blank or a letter that "
                               "is not Latin): no password stored");
    return CouldNotRun(
        "в пароле есть знак, которого нет в алфавитах паролей (русская буква, пробел, \" ' = ? [ "
        "\\ ] ` ~): пароль не сохранён",
        "the password holds a character the password alphabets lack (a Cyrillic letter, a "
        "blank, \" ' = ? [ \\ ] ` ~): no password stored");
}

// An unset callback counts as no password given, so a context without one leads to a refusal, not
// to a call of an empty function.
std::optional<std::string> ReadPassword(const AdminContext& context) {
    return context.readPassword ? context.readPassword() : std::nullopt;
}

AdminResult NoPassword() {
    return CouldNotRun("пароль не прочитан: нужна строка на стандартном вводе",
                       "no password read: one line on standard input is needed");
}

AdminResult RunPassword(const AdminCommand& command, const AdminContext& context) {
    const std::string playerDir = "\\users\\" + command.player;
    // Both directories are checked before the password is asked for, so nobody types one for a
    // player that does not exist.
    if (!platform::IsDirectory(context.baseDir))
        return *WalkFailure(Failed(StoreWalkFailure::NoBaseDirectory), context.baseDir);
    if (!platform::IsDirectory(PlayerDirPath(context.baseDir, playerDir)))
        return CouldNotRun("нет игрока users\\" + Utf8(command.player),
                           "there is no player users\\" + Utf8(command.player));
    const std::optional<std::string> password = ReadPassword(context);
    if (!password)
        return NoPassword();
    // The stored form depends on the directory name as well as on the password, so the pair is
    // tested before a plan is made.
    if (auto refused = Unstorable(*password, playerDir, context.alphabets))
        return *refused;
    AdminTargets targets;
    targets.players = {command.player};
    // The reverse of the game commands: here the players' own profiles are read, since the
    // password plan needs them, and the list of game files is empty.
    PlayersPlan planned =
        PlanPlayers(context, targets, std::vector<std::string>{}, true, [&](const StorePlayer& p) {
            // The directory's own name, as typed or not.
            return PlanPassword(p, StoredPasswordFor(*password, p.playerDir, context.alphabets));
        });
    if (auto failed = WalkFailure(planned.walk, context.baseDir))
        return *failed;
    return PlanOrApply(command, context, std::move(planned.plan));
}

// A file of the template and its place below it ("cfg\race.ucfg").
struct TemplateFile {
    std::string rel;
    // Holds either the contents or the reason they could not be read, so an unreadable file still
    // gets an entry and can be named in the plan.
    platform::FileBytes bytes;
};

// Collects the files below dir, going down into subdirectories. Directories get no entry of their
// own, so an empty one does not show up in the plan.
void ListTemplate(const std::string& dir, const std::string& rel,
                  std::set<platform::DirectoryIdentity>& seen, std::vector<TemplateFile>& files) {
    platform::FileFind find;
    // The identity is taken from the opened search, so FindFile has to come first. insert().second
    // is false for a directory already visited, which ends the recursion when a link leads back to
    // one.
    if (!find.FindFile(dir + "\\*.*") || !seen.insert(find.SearchIdentity()).second)
        return;
    while (find.FindNextFile()) {
        if (find.IsDots())
            continue;
        // At the top rel is empty and the name stands alone, "cfg"; one level down it becomes
        // "cfg\race.ucfg".
        const std::string name = rel.empty() ? find.GetFileName() : rel + "\\" + find.GetFileName();
        if (find.IsDirectory())
            ListTemplate(find.GetFilePath(), name, seen, files);
        else
            files.push_back({name, platform::ReadFileBytes(find.GetFilePath())});
    }
}

// The bytes a new player's profile gets from the template's copy, as the new player's
// save writes it.
std::string NewProfileBytes(const std::string& copied, const std::string& playerDir,
                            const NewPlayerRequest& request) {
    const PlayerProfileData data =
        NewPlayerProfile(ParsePlayerProfile(IniSnapshot::OfBytes(copied)), playerDir, request);
    const ProfileWrites w = BuildPlayerProfileWrites(data);
    // The writes go onto a copy of the template's text, not onto an empty one, so what they do not
    // touch is kept from the template.
    std::string text = copied;
    platform::ApplyProfileWrites(text, w.writes);
    return text;
}

// A new player made as the login form makes one, after its journal: the directory, the
// template's files, the profile. Each file is then read back: done when it holds what the
// plan said.
std::optional<AdminResult> CarryOutNewPlayer(const AdminContext& context, PlanOutcome& outcome,
                                             std::time_t when, const NewPlayerRequest& request) {
    if (auto failed = JournalPlan(context, outcome))
        return failed;
    const std::string& base = context.baseDir;
    // Must get the same time from which RunNewPlayer named the directory. With another one, the
    // files would land beside the paths in the plan and the journal.
    const NewPlayer made = MakeNewPlayer(base, when, request);
    outcome.applied = true;
    const std::vector<FileChange>& changes = outcome.plan.part.changes;
    outcome.results.resize(changes.size());
    // No directory was made, which is taken as the name being in use. The directory gets one note
    // and each change the same reason. nullopt is still right: the command did run, and its
    // failure shows through the outcome's status. No log record is written on this path.
    if (made.playerDir.empty()) {
        outcome.failed.push_back(
            {outcome.plan.newPlayerDir, NoteKind::FileRefused, {Reason::NameTaken}});
        for (ChangeResult& r : outcome.results)
            r.failure = {Reason::NameTaken};
        return std::nullopt;
    }
    const std::string templateDir = TemplatePlayerDir(base);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const FileChange& change = changes[i];
        const platform::FileBytes now = platform::ReadFileBytes(BasePath(base, change.file));
        ChangeResult& r = outcome.results[i];
        // Judged by the bytes on disk, not by what MakeNewPlayer reported: a file with the planned
        // contents is done, whatever happened on the way.
        r.done = now && *now == *change.after;
        if (r.done)
            continue;
        // Why: the copy's reason for its source, the save's for the profile, else it was
        // changed since it was made.
        const std::string rel = change.file.substr(outcome.plan.newPlayerDir.size() + 1);
        // The fallback, replaced below when the copy or the save recorded a more exact reason.
        r.failure = {Reason::ChangedOnDisk};
        for (const platform::CopyFailure& f : made.copyFailed) {
            if (platform::EqualsNoCaseCp1251(f.path, templateDir + "\\" + rel))
                r.failure = f.failure;
        }
        // Comes after the copy failures so that, for the profile, a failed save outranks them as
        // the reason.
        if (platform::EqualsNoCaseCp1251(rel, "user.lcfg") &&
            made.saved.save.outcome == SaveOutcome::Failed)
            r.failure = made.saved.save.failure;
        outcome.failed.push_back({change.file, NoteKind::FileRefused, r.failure});
    }
    // Logged once the directory exists, even when some of its files failed.
    const EventRecord record = NewPlayerRecord(made.playerDir);
    outcome.log = WriteLog(base, record.log, record.text);
    return std::nullopt;
}

// Builds the complete plan, contents included, before anything is written, so the dry run and
// --apply share all steps but the last.
AdminResult RunNewPlayer(const AdminCommand& command, const AdminContext& context) {
    const std::string& base = context.baseDir;
    if (!platform::IsDirectory(base))
        return *WalkFailure(Failed(StoreWalkFailure::NoBaseDirectory), base);
    if (!platform::IsDirectory(UsersDir(base)))
        return *WalkFailure(Failed(StoreWalkFailure::NoUsersDirectory), base);
    if (!platform::FileCanBeOpened(TemplateProfilePath(base)))
        return CouldNotRun("нет шаблона: файла users\\default\\user.lcfg",
                           "no template: there is no file users\\default\\user.lcfg");
    // Asked before the clock is read below, so that time spent typing does not make the directory
    // name stale.
    const std::optional<std::string> password = ReadPassword(context);
    if (!password)
        return NoPassword();

    // A player made in the same second as another gets the next second's name, as a
    // second press of the form's button a second later would.
    std::time_t when = platform::Now();
    // The directory is named after the time, so a taken name calls for a later second. With
    // --apply the code really waits, 1.1 s to be sure the second has changed; a dry run just adds
    // one. If T, T+1 and T+2 are taken, a dry run ends on T+3 without testing it. With --apply, a
    // name still taken then comes back from MakeNewPlayer as an empty directory.
    for (int attempt = 0;
         attempt < 3 && platform::PathExists(NewPlayerDir(base, NewPlayerDirName(when)));
         ++attempt) {
        if (command.apply)
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        when = command.apply ? platform::Now() : when + 1;
    }
    const std::string dirName = NewPlayerDirName(when);
    const std::string playerDir = "\\users\\" + dirName;
    // Has to wait until the name is final, since whether the password can be stored depends on it.
    if (auto refused = Unstorable(*password, playerDir, context.alphabets))
        return *refused;
    NewPlayerRequest request{
        command.name, *password, context.alphabets,
        PlayerStamp(when, QuerySystemName(kComputerName), QuerySystemName(kUserName))};

    std::vector<TemplateFile> files;
    std::set<platform::DirectoryIdentity> seen;
    ListTemplate(TemplatePlayerDir(base), "", seen, files);
    PlanOutcome outcome;
    Plan& plan = outcome.plan;
    plan.command = command.text;
    plan.newPlayerDir = "users\\" + dirName;
    for (TemplateFile& f : files) {
        // One unreadable template file does not stop the command: it becomes a skipped note, the
        // rest is planned, and the status ends as kNotAllDone.
        if (!f.bytes) {
            plan.part.Add({"users\\default\\" + f.rel, NoteKind::FileRefused, f.bytes.Failure()});
            continue;
        }
        std::string bytes = std::move(*f.bytes);
        // rel is the whole path below the template, so this matches the profile at the top and not
        // a file of that name deeper down. The bytes made here are later compared with the file on
        // disk, so NewProfileBytes has to give exactly what the save writes.
        if (platform::EqualsNoCaseCp1251(f.rel, "user.lcfg"))
            bytes = NewProfileBytes(bytes, playerDir, request);
        plan.part.changes.push_back(
            {plan.newPlayerDir + "\\" + f.rel, ChangeAction::Add, nullptr, ShareBytes(bytes)});
    }
    // Up to here the store was only read; a dry run ends with the plan as its answer.
    if (!command.apply)
        return PlanResult(std::move(outcome));

    if (auto failed = CarryOutNewPlayer(context, outcome, when, request))
        return *failed;
    return PlanResult(std::move(outcome));
}

// Finds the change, refuses it unless its journal is whole and not yet taken back, then plans the
// reverse changes and, with --apply, carries them out and marks the change.
AdminResult RunUndo(const AdminCommand& command, const AdminContext& context) {
    const std::string& base = context.baseDir;
    if (!platform::IsDirectory(base))
        return *WalkFailure(Failed(StoreWalkFailure::NoBaseDirectory), base);
    std::string id = command.id;
    // Without an ID the command picks the last change that can still be taken back.
    if (id.empty()) {
        const std::optional<std::string> last = LastChangeToTakeBack(base);
        if (!last)
            return CouldNotRun("нечего отменять: все изменения из истории уже отменены",
                               "nothing to take back: every change in the history is taken back");
        id = *last;
    }
    const JournalRead read = ReadJournal(base, id);
    switch (read.failure) {
        case JournalFailure::None:
            break;
        case JournalFailure::Missing:
            return CouldNotRun("нет изменения " + id + " (их показывает history)",
                               "there is no change " + id + " (history lists them)");
        // A change starts after its whole journal is written, so an unfinished journal means that
        // no file was altered.
        case JournalFailure::Incomplete:
            return CouldNotRun(
                "журнал изменения " + id + " не дописан: изменение не начиналось, отменять нечего",
                "the journal of change " + id +
                    " is incomplete: the change never began, nothing to take back");
        case JournalFailure::Damaged:
            return CouldNotRun(
                "журнал изменения " + id + " повреждён: отмена невозможна",
                "the journal of change " + id + " is damaged: it cannot be taken back");
    }
    if (read.journal.takenBack)
        return CouldNotRun("изменение " + id + " уже отменено",
                           "change " + id + " is taken back already");

    PlanOutcome outcome;
    outcome.plan = PlanUndo(base, read.journal, context.walk);
    // The undo goes under the ID of the change it reverses, so its log records can be matched to
    // that change.
    outcome.id = id;
    if (!command.apply)
        return PlanResult(std::move(outcome));
    // Runs even when the plan is empty, unlike PlanOrApply: the steps below, clearing the player
    // directory and marking the change, may still be due.
    ApplyPlanned(context, outcome, true);
    // Has to follow the applying, as a new player's directory can be empty only after its files
    // are gone.
    PutAwayEmptyPlayer(base, read.journal);
    // Taken back once nothing is left that another undo could do: every file holds its old
    // bytes or was changed by someone since (and is named).
    const auto changedSince = [](const Note& n) {
        return n.kind == NoteKind::ChangedSinceChange || n.kind == NoteKind::ChangedSincePlan;
    };
    // all_of is true for an empty list, so a clean undo is marked. One file changed since is still
    // marked, though the status is kNotAllDone; one refused file, say a locked one, is not, so the
    // same undo can be run again.
    if (std::all_of(outcome.plan.part.skipped.begin(), outcome.plan.part.skipped.end(),
                    changedSince) &&
        std::all_of(outcome.failed.begin(), outcome.failed.end(), changedSince)) {
        const std::string by = TimeStamp(platform::Now()) + " " + QuerySystemName(kComputerName) +
                               " " + QuerySystemName(kUserName);
        // A mark that cannot be written leaves takenBack false; the files already restored stay
        // restored.
        outcome.takenBack = static_cast<bool>(MarkTakenBack(base, id, by));
    }
    return PlanResult(std::move(outcome));
}

AdminResult RunList(const AdminCommand& command, const AdminContext& context) {
    AdminResult result;
    StoreWalkOptions options;
    options.walk = context.walk;
    options.progress = context.walkProgress;
    const StoreWalkResult walk = WalkStore<std::optional<PlayerRow>>(
        context.baseDir, options, {},
        [&](StorePlayer& player) -> std::optional<PlayerRow> {
            // Entries that are not directories are dropped from the list.
            if (!player.isDirectory)
                return std::nullopt;
            PlayerRow row;
            row.dir = player.dirName;
            // A player whose profile has no bytes is still listed, with an empty name and empty
            // dates.
            if (player.profile.bytes) {
                const PlayerProfileData data =
                    ParsePlayerProfile(IniSnapshot::OfBytes(*player.profile.bytes));
                row.name = data.name;
                row.created = data.created;
                row.lastLogon = data.lastLogon;
            }
            row.games = player.cfg ? player.cfg->gameProfiles.size() : 0;
            // Comes after the row is filled because the search text may match the name as well as
            // the directory.
            if (!command.find.empty() && !RowMatches(row, command.find))
                return std::nullopt;
            return row;
        },
        [&](std::optional<PlayerRow>&& row) {
            if (row)
                result.players.push_back(std::move(*row));
        });
    if (auto failed = WalkFailure(walk, context.baseDir))
        return *failed;
    return result;
}

// A player's game profiles as compare weighs them: file (as the list finds it) and text.
struct GameTexts {
    std::vector<std::pair<std::string, std::string>> games;
};

// Walks the store twice: first for the one player that serves as the model, then for those weighed
// against it. Given a player, it fills comparison with details; without one, it fills gameCounts
// with totals for the store.
AdminResult RunCompare(const AdminCommand& command, const AdminContext& context) {
    AdminResult result;
    const std::string against = command.against.value_or("default");
    const auto gamesOf = [](const StorePlayer& player) {
        GameTexts texts;
        if (player.cfg) {
            // A game profile that has no bytes is kept with an empty text, so it counts as present
            // with blank keys and not as lacking.
            for (const StoreGameProfile& g : player.cfg->gameProfiles)
                texts.games.emplace_back(g.file, g.profile.bytes.value_or(std::string()));
        }
        return texts;
    };
    // Null means the game is absent; a game with empty text gives a valid pointer. The pointer
    // leads into texts and is good for as long as that object lives.
    const auto find = [](const GameTexts& texts, const std::string& file) -> const std::string* {
        for (const auto& [name, bytes] : texts.games) {
            if (platform::EqualsNoCaseCp1251(name, file))
                return &bytes;
        }
        return nullptr;
    };
    // The one the others are weighed against, first.
    GameTexts model;
    // Starts as typed and is replaced by the directory's own spelling once the walk finds it.
    std::string modelDir = against;
    {
        StoreWalkOptions options;
        options.players = {against};
        options.walk = context.walk;
        const StoreWalkResult walk =
            WalkStore(context.baseDir, options, StoreVisitor{{}, {}, [&](StorePlayer&& p) {
                                                                 modelDir = p.dirName;
                                                                 model = gamesOf(p);
                                                             }});
        if (auto failed = WalkFailure(walk, context.baseDir))
            return *failed;
    }
    StoreWalkOptions options;
    options.walk = context.walk;
    options.progress = context.walkProgress;
    if (!command.player.empty())
        options.players = {command.player};
    // Sized before the second walk because gameCounts[i] and model.games[i] belong together by
    // index; the visitor relies on that without checking.
    result.gameCounts.resize(model.games.size());
    for (std::size_t i = 0; i < model.games.size(); ++i) {
        result.gameCounts[i].file = model.games[i].first;
        result.gameCounts[i].name = platform::ReadIniText(model.games[i].second, "GLOBAL", "NAME");
    }
    const StoreWalkResult walk = WalkStore(
        context.baseDir, options,
        StoreVisitor{
            {}, {}, [&](StorePlayer&& player) {
                // Applies to the comparison of all players. A player named on the command line is
                // compared whatever it is, the template included.
                if (command.player.empty() && (IsTemplate(player.dirName) || !player.isDirectory))
                    return;
                const GameTexts mine = gamesOf(player);
                if (!command.player.empty()) {
                    PlayerComparison c;
                    c.player = player.dirName;
                    c.against = modelDir;
                    // Two passes are needed, as each side may hold games the other has not. If the
                    // model has race and chess and the player race and golf, this pass puts chess
                    // in lacks; the next puts golf in own and race in same or differ.
                    for (const auto& [file, bytes] : model.games) {
                        if (!find(mine, file))
                            c.lacks.push_back(file);
                    }
                    for (const auto& [file, bytes] : mine.games) {
                        const std::string* theirs = find(model, file);
                        if (!theirs) {
                            c.own.push_back(file);
                            continue;
                        }
                        std::vector<KeyDifference> keys = GameKeyDifferences(bytes, *theirs);
                        if (keys.empty())
                            ++c.same;
                        else
                            c.differ.push_back({file, std::move(keys)});
                    }
                    result.comparison = std::move(c);
                    return;
                }
                // Each model game raises exactly one of the three counters per player, so same +
                // differ + lack equals playersCompared. Games the model lacks are not counted. The
                // counters are plain numbers, so players have to arrive here one at a time.
                ++result.playersCompared;
                for (std::size_t i = 0; i < model.games.size(); ++i) {
                    const std::string* bytes = find(mine, model.games[i].first);
                    GameCount& count = result.gameCounts[i];
                    if (!bytes)
                        ++count.lack;
                    else if (GameKeyDifferences(*bytes, model.games[i].second).empty())
                        ++count.same;
                    else
                        ++count.differ;
                }
            }});
    // On failure the counts gathered so far are dropped with the result.
    if (auto failed = WalkFailure(walk, context.baseDir))
        return *failed;
    return result;
}

}  // namespace

// Compares the parsed profiles, not the bytes, so texts that differ just in something
// ParseGameProfile does not return count as alike.
std::vector<KeyDifference> GameKeyDifferences(const std::string& mine, const std::string& theirs) {
    const GameProfileData a = ParseGameProfile(IniSnapshot::OfBytes(mine));
    const GameProfileData b = ParseGameProfile(IniSnapshot::OfBytes(theirs));
    std::vector<KeyDifference> keys;
    // The comparison is exact, case included; x is the player's value and y the other's, and they
    // must be passed in that order.
    const auto key = [&keys](std::string name, const std::string& x, const std::string& y) {
        if (x != y)
            keys.push_back({std::move(name), x, y});
    };
    key("NAME", a.name, b.name);
    key("INFO", a.info, b.info);
    key("SKIN", a.skin, b.skin);
    key("GAMEDIR", a.gameDir, b.gameDir);
    key("URL", a.url, b.url);
    const auto list = [&key](const char* prefix, const std::vector<std::string>& x,
                             const std::vector<std::string>& y) {
        // Runs to the end of the longer list and takes "" for the missing entries. With {"a"}
        // against {"a", "b"}, RUN0 is equal and RUN1 is reported as "" against "b". An absent
        // entry and a blank one count as equal. Entries are matched by position, so one inserted
        // at the front can make all later ones differ.
        for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i)
            key(prefix + std::to_string(i), i < x.size() ? x[i] : "", i < y.size() ? y[i] : "");
    };
    list("RUN", a.runList, b.runList);
    list("COPY", a.copyList, b.copyList);
    return keys;
}

bool RowMatches(const PlayerRow& row, const std::string& text) {
    // Both sides are lowered before a plain substring search, so "NN" finds "anna". An empty text
    // matches any row.
    const std::string wanted = platform::LowerCp1251(text);
    return platform::LowerCp1251(row.dir).find(wanted) != std::string::npos ||
           platform::LowerCp1251(row.name).find(wanted) != std::string::npos;
}

AdminResult RunAdminCommand(const AdminCommand& command, const AdminContext& context) {
    switch (command.kind) {
        case Kind::AddGame:
        case Kind::RemoveGame:
        case Kind::SetGame:
        case Kind::MoveDir:
            return RunPlayersCommand(command, context);
        case Kind::Password:
            return RunPassword(command, context);
        case Kind::NewPlayer:
            return RunNewPlayer(command, context);
        case Kind::Undo:
            return RunUndo(command, context);
        case Kind::History: {
            // Checked here because history reads the journals without a store walk, which would
            // otherwise report a missing base directory.
            if (!platform::IsDirectory(context.baseDir))
                return *WalkFailure(Failed(StoreWalkFailure::NoBaseDirectory), context.baseDir);
            AdminResult result;
            result.history = ListJournals(context.baseDir);
            return result;
        }
        case Kind::List:
            return RunList(command, context);
        case Kind::Compare:
            return RunCompare(command, context);
    }
    // Each kind listed above returns, so this is reached with a value that has no case. A new kind
    // needs a case here, or it is refused as unknown.
    return CouldNotRun("неизвестная команда", "unknown command");
}
