#include "game/GameProfile.h"
#include "ui/ConfigDlg.h"

using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;

void CConfigDlg::FillGameList() {
    m_gameFiles.clear();
    ScanCatalog(m_baseDir + "\\" + m_playerDir + "\\cfg", "\\*.*", "ucfg");
    m_listGames.ResetContent();
    // A NAME may hold "=": the file name is what follows the entry's last one.
    for (const std::string& entry : m_gameFiles)
        m_listGames.AddString(GameEntryName(entry));
}

void CConfigDlg::ShowGameGeneralControls() {
    SetStatusText(LoadText(134));
    for (int id : {IDC_LABEL_NAME, IDC_GAME_NAME, IDC_LABEL_URL})
        ShowItem(id, SW_SHOW);
    ShowItem(IDC_GAME_URL, SW_SHOW);
    MoveItem(IDC_GAME_URL, 250, 55, 290, 20);
    for (int id : {IDC_LABEL_INFO, IDC_GAME_INFO, IDC_GAME_DIR})
        ShowItem(id, SW_SHOW);
    MoveItem(IDC_LABEL_DIR, 160, 198, 290, 20);
    ShowItem(IDC_LABEL_DIR, SW_SHOW);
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
    const int selection = m_listGames.GetCurSel();
    if (selection < 0 || static_cast<std::size_t>(selection) >= m_gameFiles.size())
        return;
    OpenGameProfile(GameEntryFile(m_gameFiles[selection]));
    ShowItem(IDC_NEW_GAME, SW_SHOW);
}
