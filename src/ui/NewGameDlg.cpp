// The dialog's new game profile, made from the open one.

#include "game/NewGame.h"
#include "platform/Clock.h"
#include "storage/BasePaths.h"
#include "storage/ProfileAccess.h"
#include "ui/ConfigDlg.h"
#include "ui/StringTable.h"

void CConfigDlg::OnClickedNewGame() {
    const GameProfileData open{m_gameName, m_gameInfo, m_gameSkin, m_gameDir,
                               m_gameUrl,  m_runList,  m_copyList};
    // A profile made in the same second (of any year) is never overwritten; when the new
    // file cannot be made, the open profile stays open with its edits.
    const NewGame made = CreateNewGameProfile(m_baseDir, m_playerDir, open, platform::Now());
    if (made.outcome == NewGameOutcome::Exists) {
        ShowWarning(this, LoadText(IDS_GAME_EXISTS));
        return;
    }
    if (made.outcome == NewGameOutcome::Failed) {
        // Which file, and why, as a failed save says it.
        ShowWarning(this, SaveFailureText(LoadText(IDS_NEW_GAME_FAILED), m_baseDir,
                                          GameProfilePath(m_baseDir, m_playerDir, made.file),
                                          made.failure));
        return;
    }
    // The editor holds what the file holds: values come back as a read gives them.
    OpenGameProfile(made.file);
    WriteLog(NewGameRecord(m_playerName, m_gameName, m_gameFile));
}
