// The dialog's open game profile: its fields loaded from the file and saved into it.

#include "game/GameProfile.h"
#include "storage/BasePaths.h"
#include "storage/ProfileAccess.h"
#include "ui/ConfigDlg.h"

void CConfigDlg::LoadGameProfile() {
    // One read of the file gives every value and both lists.
    const IniSnapshot file(GameProfilePath(m_baseDir, m_playerDir, m_gameFile));
    m_gameOnDisk = file.Bytes();
    GameProfileData data = ParseGameProfile(file);
    m_gameUrl = std::move(data.url);
    m_gameInfo = std::move(data.info);
    m_gameName = std::move(data.name);
    m_gameSkin = std::move(data.skin);
    m_gameDir = std::move(data.gameDir);
    m_runList = std::move(data.runList);
    m_copyList = std::move(data.copyList);
}

SaveOutcome CConfigDlg::SaveGameProfile() {
    // The writes point into `data`, which outlives them.
    const GameProfileData data{m_gameName, m_gameInfo, m_gameSkin, m_gameDir,
                               m_gameUrl,  m_runList,  m_copyList};
    const ProfileWrites w = BuildGameProfileWrites(data);
    return SaveProfileFile(GameProfilePath(m_baseDir, m_playerDir, m_gameFile), w.writes,
                           m_gameOnDisk);
}
