// The dialog's game list: the player's game profiles, and opening one of them.

#include "game/GameList.h"
#include "storage/BasePaths.h"
#include "ui/ConfigDlg.h"

using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;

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

void CConfigDlg::ShowGameGeneralControls() {
    // The tree still shows the game list's item: the Save button and the game's title come
    // when the general page's own item is chosen.
    OpenPage(PageRowOf(Page::GameGeneral), PageOpening::FromGameList);
}

void CConfigDlg::OpenGameProfile(const std::string& file) {
    m_gameFile = file;
    LoadGameProfile();
    GameToControls();
    ShowEditorControls(SW_HIDE);
    if (auto* label = GetDlgItem(IDC_LABEL_URL))
        label->SetFocus();
    ShowGameGeneralControls();
}

void CConfigDlg::OnDblclkGameList() {
    const std::optional<std::size_t> line = SelectedEntry(m_listGames, m_gameFiles.size());
    if (!line)
        return;
    OpenGameProfile(GameFileOf(*line));
    ShowItem(IDC_NEW_GAME, SW_SHOW);
}
