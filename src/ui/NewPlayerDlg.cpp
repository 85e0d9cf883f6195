// The dialog's new player: made from the template, from the login form or the command line.

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/PathMap.h"
#include "platform/ui/CopyProgress.h"
#include "platform/ui/Services.h"
#include "player/NewPlayer.h"
#include "player/PlayerProfile.h"
#include "res/Titles.h"
#include "storage/BasePaths.h"
#include "storage/EventLog.h"
#include "storage/ProfileAccess.h"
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
    const std::string name = platform::FormatTime(platform::Now(), "user_%m%d%H%M%S");
    if (name.empty() || !platform::CreateOneDirectory(NewPlayerDir(m_baseDir, name)))
        return false;
    m_playerDir = "users\\" + name;
    return true;
}

void CConfigDlg::FillNewPlayer() {
    const std::string name = m_playerDir.substr(m_playerDir.rfind('\\') + 1);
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
    BuildTabTree(SavedPlayerProfilePath(m_baseDir, m_playerDir));

    m_playerName = name;
    SetItemText(IDC_PLAYER_NAME, name);
    const std::string stamp =
        PlayerStamp(platform::Now(), QuerySystemName(kComputerName), QuerySystemName(kUserName));
    m_lastLogon = stamp;
    SetItemText(IDC_LAST_LOGON, stamp);
    m_created = stamp;
    SetItemText(IDC_CREATED, stamp);
    // The template's stored form is bound to the template's directory: the new player's
    // password is always made from the edit, typed at the login step or empty.
    if (auto* password = GetDlgItemAs<platform::ui::CEdit>(IDC_PASSWORD))
        password->SetModify(true);
    // A failed save says why itself.
    SavePlayerProfile();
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
