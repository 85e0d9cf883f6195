// The dialog's game list: the player's game profiles, and opening one of them.

#include "game/GameList.h"
#include "storage/BasePaths.h"
#include "ui/ConfigDlg.h"

using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;

void CConfigDlg::FillGameList() {
    // Both lists are emptied before the scan, or a refill would show the old entries again.
    m_gameFiles.clear();
    m_gameFileNames.clear();
    ScanCatalog(PlayerCfgDir(m_baseDir, m_playerDir), "\\*.*", "ucfg");
    m_listGames.ResetContent();
    // A line's number in the list box is its index in m_gameFiles, which OnDblclkGameList relies
    // on; a sorted box would open the wrong profile.
    for (std::size_t i = 0; i < m_gameFiles.size(); ++i)
        m_listGames.AddString(GameEntryName(m_gameFiles[i], GameFileOf(i)));
}

// The names kept apart are used only when there is one for each entry. Otherwise the entry is
// split at its last "=", which cuts short a file name that holds one. `line` must be below the
// size of m_gameFiles.
std::string CConfigDlg::GameFileOf(std::size_t line) const {
    if (m_gameFileNames.size() == m_gameFiles.size())
        return m_gameFileNames[line];
    return GameEntryFile(m_gameFiles[line]);
}

void CConfigDlg::ShowGameGeneralControls() {
    SetStatusText(LoadText(IDS_STATUS_GAME_GENERAL));
    for (int id : {IDC_LABEL_NAME, IDC_GAME_NAME, IDC_LABEL_URL})
        ShowItem(id, SW_SHOW);
    ShowItem(IDC_GAME_URL, SW_SHOW);
    MoveItem(IDC_GAME_URL, 250, 55, 290, 20);
    for (int id : {IDC_LABEL_INFO, IDC_GAME_INFO, IDC_GAME_DIR})
        ShowItem(id, SW_SHOW);
    MoveItem(IDC_LABEL_DIR, 160, 198, 290, 20);
    ShowItem(IDC_LABEL_DIR, SW_SHOW);
}

// m_gameFile is set first because LoadGameProfile takes no file. The hiding comes before the
// general controls are shown, or it could hide them again.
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
    const int selection = m_listGames.GetCurSel();
    // GetCurSel gives -1 when no line is selected.
    if (selection < 0 || static_cast<std::size_t>(selection) >= m_gameFiles.size())
        return;
    OpenGameProfile(GameFileOf(static_cast<std::size_t>(selection)));
    ShowItem(IDC_NEW_GAME, SW_SHOW);
}
