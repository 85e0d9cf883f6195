// The dialog's new player: made from the template, from the login form or the command line.
// The steps are the rules' (player/NewPlayer.h); the window shows the copy's progress and
// its failures between them.

#include "platform/Clock.h"
#include "platform/PathMap.h"
#include "platform/ui/CopyProgress.h"
#include "platform/ui/Services.h"
#include "player/NewPlayer.h"
#include "player/PlayerProfile.h"
#include "res/Titles.h"
#include "storage/BasePaths.h"
#include "storage/EventLog.h"
#include "ui/ConfigDlg.h"
#include "ui/StringTable.h"

std::string CConfigDlg::CopyFailureText(const std::vector<std::string>& failed) {
    return ::CopyFailureText(LoadText(IDS_COPY_FAILED), LoadText(IDS_MORE_FILES),
                             platform::FullPathName(m_baseDir).value_or(m_baseDir), failed);
}

bool CConfigDlg::CreatePlayerProfile() {
    if (!MakeNewPlayerDirectory())
        return false;
    FillNewPlayer();
    return true;
}

bool CConfigDlg::MakeNewPlayerDirectory() {
    const std::optional<std::string> name = ::MakeNewPlayerDirectory(m_baseDir, platform::Now());
    if (!name)
        return false;
    m_playerDir = "users\\" + *name;
    return true;
}

void CConfigDlg::FillNewPlayer() {
    std::vector<platform::CopyFailure> failed;
    platform::ui::CWaitCursor wait;
    const bool copied =
        platform::ui::CopyWithProgress(this, kProgramName, TemplatePlayerDir(m_baseDir),
                                       PlayerDirPath(m_baseDir, m_playerDir), &failed);
    wait.Restore();
    if (!copied) {
        std::vector<std::string> names;
        for (const platform::CopyFailure& f : failed)
            names.push_back(f.path);
        platform::ui::MessageBox(this, CopyFailureText(names), kProgramName,
                                 platform::ui::MB_ICONERROR);
    }
    const NewPlayerRequest request{
        {},
        ItemText(IDC_PASSWORD),
        {m_alphabetPlain, m_alphabetStored},
        PlayerStamp(platform::Now(), QuerySystemName(kComputerName), QuerySystemName(kUserName))};
    const NewPlayerSave saved = SaveNewPlayerProfile(m_baseDir, m_playerDir, request);
    BuildTabTree(SavedPlayerProfilePath(m_baseDir, m_playerDir));
    // What the save wrote is on screen; when it failed, the new player's values are all the
    // same, so that the next Save writes them.
    m_playerName = saved.data.name;
    SetItemText(IDC_PLAYER_NAME, m_playerName);
    m_lastLogon = saved.data.lastLogon;
    SetItemText(IDC_LAST_LOGON, m_lastLogon);
    m_created = saved.data.created;
    SetItemText(IDC_CREATED, m_created);
    // The password typed stays the one a later save stores, never the template's form.
    if (auto* password = GetDlgItemAs<platform::ui::CEdit>(IDC_PASSWORD))
        password->SetModify(true);
    if (saved.save.outcome != SaveOutcome::Saved) {
        ShowWarning(this, SaveFailureText(LoadText(IDS_SAVE_FAILED), m_baseDir,
                                          SavedPlayerProfilePath(m_baseDir, m_playerDir),
                                          saved.save.failure));
    }
}

void CConfigDlg::ContinueNewProfile() {
    if (!CreatePlayerProfile()) {
        // Never open an editor on the base directory itself: its Save would write a
        // profile there.
        ShowWarning(this, LoadText(IDS_CREATE_FAILED));
        SetWindowText(Template().caption);
        return;
    }
    BuildTabTree(PlayerProfilePath(m_baseDir, m_playerDir));
}
