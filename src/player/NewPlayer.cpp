#include "player/NewPlayer.h"

#include "platform/Clock.h"
#include "platform/File.h"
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
    std::string name = NewPlayerDirName(when);
    if (name.empty() || !platform::CreateOneDirectory(NewPlayerDir(baseDir, name)))
        return std::nullopt;
    return name;
}

PlayerProfileData NewPlayerProfile(PlayerProfileData copied, const std::string& playerDir,
                                   const NewPlayerRequest& request) {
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
    copy(TemplatePlayerDir(baseDir), PlayerDirPath(baseDir, made.playerDir), &made.copyFailed);
    if (request.stamp.empty()) {
        request.stamp =
            PlayerStamp(when, QuerySystemName(kComputerName), QuerySystemName(kUserName));
    }
    made.saved = SaveNewPlayerProfile(baseDir, made.playerDir, request);
    return made;
}
