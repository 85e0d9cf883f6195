// The dialog's open game profile: opened from the game list, its fields loaded from the file,
// kept as they are edited and saved into it.

#include "game/GameProfile.h"
#include "storage/BasePaths.h"
#include "storage/ProfileAccess.h"
#include "ui/ConfigDlg.h"

using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;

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

GameProfileData CConfigDlg::GameOnScreen() const {
    return {m_gameName, m_gameInfo, m_gameSkin, m_gameDir, m_gameUrl, m_runList, m_copyList};
}

SaveOutcome CConfigDlg::SaveGameProfile() {
    // The writes point into `data`, which outlives them.
    const GameProfileData data = GameOnScreen();
    const ProfileWrites w = BuildGameProfileWrites(data);
    const SaveOutcome outcome = SaveProfileFile(
        GameProfilePath(m_baseDir, m_playerDir, m_gameFile), w.writes, m_gameOnDisk);
    if (outcome == SaveOutcome::Saved)
        m_gameSaved = data;
    return outcome;
}

bool CConfigDlg::GameProfileEdited() const {
    return m_gameSaved && !m_gameFile.empty() && GameOnScreen() != *m_gameSaved;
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
    // As the controls hold it: what they give back of the values read is no edit.
    m_gameSaved = GameOnScreen();
    ShowEditorControls(SW_HIDE);
    if (auto* label = GetDlgItem(IDC_LABEL_URL))
        label->SetFocus();
    ShowGameGeneralControls();
}

void CConfigDlg::OnChangeGameName() {
    m_gameName = ItemText(IDC_GAME_NAME);
}

void CConfigDlg::OnChangeGameInfo() {
    m_gameInfo = ItemText(IDC_GAME_INFO);
}

void CConfigDlg::OnChangeGameUrl() {
    // On the copy files page the same edit holds a copy target, which is no web site.
    if (!IsPageShown(Page::CopyFiles))
        m_gameUrl = ItemText(IDC_GAME_URL);
}
