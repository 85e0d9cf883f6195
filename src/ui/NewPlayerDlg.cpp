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
    return MakeNewPlayerDirectory() && FillNewPlayer();
}

bool CConfigDlg::MakeNewPlayerDirectory() {
    const std::optional<std::string> name = ::MakeNewPlayerDirectory(m_baseDir, platform::Now());
    if (!name)
        return false;
    m_playerDir = "users\\" + *name;
    return true;
}

bool CConfigDlg::FillNewPlayer() {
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
    if (saved.save.outcome != SaveOutcome::Saved) {
        // A copy of the template is no player: its name is the template's, its password
        // one nobody can type. It goes again, or where it cannot, the warning names it.
        const std::string profile = SavedPlayerProfilePath(m_baseDir, m_playerDir);
        const std::string dir = m_playerDir;
        const bool removed = RemoveNewPlayer(m_baseDir, dir);
        m_playerDir.clear();
        ShowWarning(this, SaveFailureText(removed ? LoadText(IDS_NEW_PLAYER_REMOVED)
                                                  : LoadText(IDS_NEW_PLAYER_LEFT) + "\n" + dir,
                                          m_baseDir, profile, saved.save.failure));
        return false;
    }
    BuildTabTree(SavedPlayerProfilePath(m_baseDir, m_playerDir));
    // What the save wrote is on screen.
    m_playerName = saved.data.name;
    SetItemText(IDC_PLAYER_NAME, m_playerName);
    m_lastLogon = saved.data.lastLogon;
    SetItemText(IDC_LAST_LOGON, m_lastLogon);
    m_created = saved.data.created;
    SetItemText(IDC_CREATED, m_created);
    // The password typed stays the one a later save stores, never the template's form.
    if (auto* password = GetDlgItemAs<platform::ui::CEdit>(IDC_PASSWORD))
        password->SetModify(true);
    return true;
}

void CConfigDlg::ContinueNewProfile() {
    if (!MakeNewPlayerDirectory()) {
        ShowWarning(this, LoadText(IDS_CREATE_FAILED));
        SetWindowText(Template().caption);
        return;
    }
    if (!FillNewPlayer()) {
        // Never open an editor on the base directory itself: its Save would write a
        // profile there. The warning said why.
        SetWindowText(Template().caption);
        return;
    }
    BuildTabTree(PlayerProfilePath(m_baseDir, m_playerDir));
}
