// The dialog's game list: the player's game profiles.

#include "game/GameList.h"
#include "storage/BasePaths.h"
#include "ui/ConfigDlg.h"

void CConfigDlg::FillGameList() {
    m_gameFiles.clear();
    m_gameFileNames.clear();
    ScanCatalog(PlayerCfgDir(m_baseDir, m_playerDir), "\\*.*", "ucfg");
    m_listGames.ResetContent();
    for (std::size_t i = 0; i < m_gameFiles.size(); ++i)
        m_listGames.AddString(GameEntryName(m_gameFiles[i], GameFileOf(i)));
}

std::string CConfigDlg::GameFileOf(std::size_t line) const {
    if (m_gameFileNames.size() == m_gameFiles.size())
        return m_gameFileNames[line];
    return GameEntryFile(m_gameFiles[line]);
}

