/*
 * Works out how to reverse a recorded change and finds which change to reverse. Each file's
 * present bytes are compared with those the journal holds from before and after the change, and
 * the outcome is either a reversing step or a note saying why there is none. Nothing is written
 * while planning. Moving away a new player's directory is a separate step that belongs after the
 * plan is carried out, since until then the files the change added still keep the directory from
 * counting as empty.
 */
#include "admin/Undo.h"

#include "admin/ApplyPlan.h"
#include "platform/File.h"
#include "platform/FileFind.h"

namespace {

using Reason = platform::FileFailure::Reason;

// What taking back one change of a file needs, given what the file holds now.
PlanPart TakeBack(const FileChange& done, const platform::FileBytes& now) {
    PlanPart part;
    // A missing file is an answer here, not a failure: it may mean that an addition never happened
    // or that a removal did. Any other read failure leaves the content unknown, so only a note is
    // made.
    const bool missing = !now && now.Failure().reason == Reason::MissingFile;
    if (!now && !missing) {
        part.Add({done.file, NoteKind::FileRefused, now.Failure()});
        return part;
    }
    // In each step made here the first content is what the file holds now and the second what it
    // shall hold, with null standing for no file. Reversing a change therefore swaps the journal's
    // pair.
    switch (done.action) {
        case ChangeAction::Add:
            if (missing)
                part.Add({done.file, NoteKind::NeverReached});
            else if (*now == *done.after)
                part.changes.push_back({done.file, ChangeAction::Remove, done.after, nullptr});
            else
                part.Add({done.file, NoteKind::ChangedSinceChange});
            break;
        case ChangeAction::Change:
            if (!missing && *now == *done.after)
                part.changes.push_back({done.file, ChangeAction::Change, done.after, done.before});
            else if (!missing && *now == *done.before)
                part.Add({done.file, NoteKind::AlreadyBack});
            else
                part.Add({done.file, NoteKind::ChangedSinceChange});
            break;
        case ChangeAction::Remove:
            if (missing)
                part.changes.push_back({done.file, ChangeAction::Add, nullptr, done.before});
            else if (*now == *done.before)
                part.Add({done.file, NoteKind::NeverReached});
            else
                part.Add({done.file, NoteKind::ChangedSinceChange});
            break;
    }
    return part;
}

// True when `dir` holds directories only, at any depth.
bool HoldsNoFile(const std::string& dir) {
    platform::FileFind find;
    // A directory that cannot be searched counts as holding a file, so it stays where it is.
    if (!find.FindFile(dir + "\\*.*"))
        return false;
    while (find.FindNextFile()) {
        if (find.IsDots())
            continue;
        // A link counts as a file even when it leads to a directory, so the search never follows
        // one out of the tree.
        if (find.IsLink() || !find.IsDirectory() || !HoldsNoFile(find.GetFilePath()))
            return false;
    }
    // Entries the search had to leave out may be files, so they also keep the directory in place.
    return find.LeftOut().empty();
}

}  // namespace

Plan PlanUndo(const std::string& baseDir, const Journal& journal, const CatalogWalk& walk) {
    // One slot for each change, made beforehand, lets the walk fill them in whatever order it
    // likes while the plan keeps the journal's order.
    std::vector<PlanPart> parts(journal.changes.size());
    WalkSideBySide(journal.changes.size(), walk, [&](std::size_t i) {
        const FileChange& done = journal.changes[i];
        parts[i] = TakeBack(done, platform::ReadFileBytes(BasePath(baseDir, done.file)));
    });
    Plan plan;
    plan.command = "undo " + journal.header.id;
    for (PlanPart& part : parts)
        plan.part.Append(std::move(part));
    return plan;
}

std::optional<std::string> LastChangeToTakeBack(const std::string& baseDir) {
    const std::vector<Journal> journals = ListJournals(baseDir);
    for (auto it = journals.rbegin(); it != journals.rend(); ++it) {
        if (!it->takenBack)
            return it->header.id;
    }
    return std::nullopt;
}

bool PutAwayEmptyPlayer(const std::string& baseDir, const Journal& journal) {
    const std::string& playerDir = journal.header.newPlayerDir;
    // Empty when the change made no new player, so there is nothing to move.
    if (playerDir.empty())
        return false;
    const std::string dir = BasePath(baseDir, playerDir);
    if (!platform::IsDirectory(dir) || !HoldsNoFile(dir))
        return false;
    // Takes the last name of the path, "anna" from "users\anna"; without a separator the whole
    // text is the name, as npos + 1 is 0.
    const std::string name = playerDir.substr(playerDir.rfind('\\') + 1);
    return static_cast<bool>(
        platform::RenameDirectory(dir, JournalDir(baseDir, journal.header.id) + "\\" + name));
}
