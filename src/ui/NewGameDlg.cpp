// The dialog's new game profile, made from the open one.

#include "game/GameProfile.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Text.h"
#include "storage/BasePaths.h"
#include "ui/ConfigDlg.h"
#include "ui/StringTable.h"

using platform::ui::SW_HIDE;

void CConfigDlg::OnClickedNewGame() {
    const std::string file = platform::FormatTime(platform::Now(), "newgame_%m%d%H%M%S.ucfg");
    const std::string path = GameProfilePath(m_baseDir, m_playerDir, file);
    GameProfileData data{platform::Utf8ToCp1251("новый игровой профайл на основе ") + m_gameName,
                         platform::Utf8ToCp1251("произведено создание нового профайла на основе ") +
                             m_gameName + platform::Utf8ToCp1251(" профайла. Измените этот текст."),
                         m_gameSkin,
                         m_gameDir,
                         m_gameUrl,
                         m_runList,
                         m_copyList};
    // A profile made in the same second (of any year) is never overwritten; when the new
    // file cannot be made, the open profile stays open with its edits.
    if (!WriteGameProfile(path, data, /*createOnly=*/true)) {
        ShowWarning(this,
                    LoadText(platform::PathExists(path) ? IDS_GAME_EXISTS : IDS_NEW_GAME_FAILED));
        return;
    }
    // The editor holds what the file holds: values come back as a read gives them.
    OpenGameProfile(file);
    WriteLog("newprofile", "[USER]:" + Quoted(m_playerName) + " created new [GAME PROFILE]:" +
                               Quoted(m_gameName) + " (" + m_gameFile + ")");
}
