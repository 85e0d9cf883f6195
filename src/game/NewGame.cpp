/*
 * Writes the open game profile's values, under a new name and description, to a file named after
 * the current time, and moves the dialog's members and controls over to that file only once the
 * write has succeeded.
 */
#include "game/GameProfile.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Text.h"
#include "ui/ConfigDlg.h"
#include "ui/StringTable.h"

using platform::ui::SW_HIDE;

void CConfigDlg::OnClickedNewGame() {
    // The name holds month, day and time but no year: 2 May at 14:30:15 gives
    // newgame_0502143015.ucfg.
    const std::string file = platform::FormatTime(platform::Now(), "newgame_%m%d%H%M%S.ucfg");
    const std::string path = GameProfilePath(m_baseDir, m_playerDir, file);
    // A profile made in the same second (of any year) is never overwritten.
    if (platform::PathExists(path)) {
        ShowWarning(this, LoadText(kTextGameExists));
        return;
    }
    GameProfileData data{platform::Utf8ToCp1251("новый игровой профайл на основе ") + m_gameName,
                         platform::Utf8ToCp1251("произведено создание нового профайла на основе ") + m_gameName +
                             platform::Utf8ToCp1251(" профайла. Измените этот текст."),
                         m_gameSkin,
                         m_gameDir,
                         m_gameUrl,
                         m_runList,
                         m_copyList};
    // The check above can be out of date by now, so the write itself also insists on a new file.
    // PathExists is then asked again to choose between the two warnings.
    if (!WriteGameProfile(path, data, /*createOnly=*/true)) {
        // The open profile stays open with its edits.
        ShowWarning(this, LoadText(platform::PathExists(path) ? kTextGameExists : kTextNewGameFailed));
        return;
    }
    m_gameFile = file;
    m_gameInfo = data.info;
    m_gameName = data.name;
    LoadGameProfile();
    GameToControls();
    ShowEditorControls(SW_HIDE);
    if (auto* label = GetDlgItem(IDC_LABEL_URL)) label->SetFocus();
    ShowGameGeneralControls();
    WriteLog("newprofile", "[USER]:\"" + m_playerName + "\" created new [GAME PROFILE]:\"" + m_gameName + "\" (" +
                               m_gameFile + ")");
}
