/*
 * Builds a player on disk in steps that depend on each other: a free directory is claimed, the
 * template is copied into it, and the copied profile is rewritten with the new player's values.
 * The directory must be settled first, because its path goes into the stored password and its name
 * can become NAME; the copy must precede the save, which parses the copied profile. MakeNewPlayer
 * runs this order and gathers each step's result in one NewPlayer. A save that does not end as
 * Saved leads to the removal of what the copy made.
 */
#include "player/NewPlayer.h"

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/FileFind.h"
#include "platform/ShellCopy.h"
#include "storage/BasePaths.h"
#include "storage/EventLog.h"

std::string CopyFailureText(std::string_view heading, std::string_view more,
                            const std::string& baseDir, const std::vector<std::string>& failed) {
    std::string text(heading);
    for (std::size_t i = 0; i < failed.size() && i < kListedFailures; ++i) {
        const std::string& name = failed[i];
        const bool below = name.size() > baseDir.size() &&
                           name.compare(0, baseDir.size(), baseDir) == 0 &&
                           name[baseDir.size()] == '\\';
        text += "\n" + (below ? name.substr(baseDir.size()) : name);
    }
    if (failed.size() > kListedFailures)
        text += "\n" + std::string(more) + std::to_string(failed.size() - kListedFailures);
    return text;
}

std::string NewPlayerDirName(std::time_t when) {
    return platform::FormatTime(when, "user_%m%d%H%M%S");
}

std::optional<std::string> MakeNewPlayerDirectory(const std::string& baseDir, std::time_t when) {
    const std::string first = NewPlayerDirName(when);
    if (first.empty())
        return std::nullopt;
    // Far more than the computers of a venue make players in one second.
    constexpr int kNames = 1000;
    for (int n = 1; n <= kNames; ++n) {
        std::string name = n == 1 ? first : first + "_" + std::to_string(n);
        const std::string dir = NewPlayerDir(baseDir, name);
        // A name taken in another letter case is taken: the launcher's Windows finds that
        // one under it.
        if (platform::PathExists(dir))
            continue;
        // Two computers can both find the name free above; this creation decides between them. The
        // one that gets NameTaken goes on to the next number, and any other failure ends the
        // search.
        const platform::FileResult made = platform::CreateOneDirectory(dir);
        if (made)
            return name;
        if (made.Failure().reason != platform::FileFailure::Reason::NameTaken)
            return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// Removes below the directory `made` what still holds what the copy from `copiedFrom`
// put there (path texts), and the directories left empty; true when `made` is gone.
bool RemoveCopy(const std::string& copiedFrom, const std::string& made) {
    // Names are gathered and the search closed before anything is removed, so the listing is not
    // walked while it changes.
    std::vector<std::string> files, dirs;
    platform::FileFind find;
    bool more = find.FindFile(made + "\\*.*");
    while (more) {
        // The entry fetched here is handled even when the call returns false, so the last one is
        // not lost.
        more = find.FindNextFile();
        if (find.IsDots())
            continue;
        (find.IsDirectory() ? dirs : files).push_back(find.GetFileName());
    }
    find.Close();
    for (const std::string& name : files) {
        const platform::FileBytes copied = platform::ReadFileBytes(copiedFrom + "\\" + name);
        if (copied)
            platform::RemoveFileIfUnchanged(made + "\\" + name, *copied);
    }
    for (const std::string& name : dirs)
        RemoveCopy(copiedFrom + "\\" + name, made + "\\" + name);
    // Anything left inside makes this fail, so a remainder deep down shows in the outermost result
    // without the inner calls' results being read.
    return static_cast<bool>(platform::RemoveEmptyDirectory(made));
}

}  // namespace

bool RemoveNewPlayer(const std::string& baseDir, const std::string& playerDir) {
    return RemoveCopy(TemplatePlayerDir(baseDir), PlayerDirPath(baseDir, playerDir));
}

PlayerProfileData NewPlayerProfile(PlayerProfileData copied, const std::string& playerDir,
                                   const NewPlayerRequest& request) {
    // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the whole text becomes the
    // name.
    copied.name = request.name.empty() ? playerDir.substr(playerDir.rfind('\\') + 1) : request.name;
    copied.lastLogon = request.stamp;
    copied.created = request.stamp;
    // The template's stored form is bound to the template's directory: the new player's
    // is always made anew, from what was typed.
    copied.password = StoredPasswordFor(request.password, playerDir, request.alphabets);
    return copied;
}

NewPlayerSave SaveNewPlayerProfile(const std::string& baseDir, const std::string& playerDir,
                                   const NewPlayerRequest& request) {
    const std::string path = SavedPlayerProfilePath(baseDir, playerDir);
    const IniSnapshot copy(path);
    NewPlayerSave result{{}, NewPlayerProfile(ParsePlayerProfile(copy), playerDir, request)};
    const ProfileWrites w = BuildPlayerProfileWrites(result.data);
    result.save = WriteIniValuesIfUnchanged(path, w.writes, copy.Bytes());
    return result;
}

bool CopyTemplate(const std::string& templateDir, const std::string& playerDir,
                  std::vector<platform::CopyFailure>* failed) {
    return platform::CopyDirectoryQuietly(templateDir, playerDir, failed);
}

NewPlayer MakeNewPlayer(const std::string& baseDir, std::time_t when, NewPlayerRequest request,
                        const TemplateCopy& copy) {
    NewPlayer made;
    const std::optional<std::string> name = MakeNewPlayerDirectory(baseDir, when);
    if (!name)
        return made;
    made.playerDir = "\\users\\" + *name;
    // The copy's result is not looked at: files left out are reported in copyFailed, and the
    // profile is still saved.
    copy(TemplatePlayerDir(baseDir), PlayerDirPath(baseDir, made.playerDir), &made.copyFailed);
    if (request.stamp.empty()) {
        request.stamp =
            PlayerStamp(when, QuerySystemName(kComputerName), QuerySystemName(kUserName));
    }
    made.saved = SaveNewPlayerProfile(baseDir, made.playerDir, request);
    if (made.saved.save.outcome != SaveOutcome::Saved)
        made.removed = RemoveNewPlayer(baseDir, made.playerDir);
    return made;
}
