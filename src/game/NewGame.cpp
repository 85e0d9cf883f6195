#include "game/NewGame.h"

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Text.h"
#include "storage/BasePaths.h"

std::string NewGameFileName(std::time_t when) {
    return platform::FormatTime(when, "newgame_%m%d%H%M%S.ucfg");
}

GameProfileData NewGameProfileFrom(const GameProfileData& open) {
    GameProfileData made = open;
    made.name = platform::Utf8ToCp1251("новый игровой профайл на основе ") + open.name;
    made.info = platform::Utf8ToCp1251("произведено создание нового профайла на основе ") +
                open.name + platform::Utf8ToCp1251(" профайла. Измените этот текст.");
    return made;
}

NewGame CreateNewGameProfile(const std::string& baseDir, const std::string& playerDir,
                             const GameProfileData& open, std::time_t when) {
    NewGame result{NewGameOutcome::Created, NewGameFileName(when), {}};
    const std::string path = GameProfilePath(baseDir, playerDir, result.file);
    const platform::FileResult written =
        WriteGameProfile(path, NewGameProfileFrom(open), /*createOnly=*/true);
    if (!written) {
        result.failure = written.Failure();
        // Whatever holds the name already (a profile, a link), the next second's is free.
        result.outcome = result.failure.reason == platform::FileFailure::Reason::NameTaken ||
                                 platform::PathExists(path)
                             ? NewGameOutcome::Exists
                             : NewGameOutcome::Failed;
    }
    return result;
}
