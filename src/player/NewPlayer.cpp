#include "platform/Clock.h"
#include "platform/ui/CopyProgress.h"
#include "player/PlayerProfile.h"
#include "storage/ProfileAccess.h"
#include "ui/ConfigDlg.h"
#include "ui/StringTable.h"

bool CConfigDlg::CreatePlayerProfile() {
    const std::string name = platform::FormatTime(platform::Now(), "user_%m%d%H%M%S");
    if (name.empty() || !CreateDirectoryLevel(m_baseDir + "\\users\\" + name))
        return false;
    m_playerDir = "users\\" + name;
    platform::ui::CopyWithProgress(this, m_baseDir + "\\users\\default",
                                   m_baseDir + "\\" + m_playerDir);
    BuildTabTree(m_baseDir + "\\" + m_playerDir + "\\user.lcfg");

    m_playerName = name;
    SetItemText(IDC_PLAYER_NAME, name);
    const std::string stamp = PlayerStamp(platform::Now(), QuerySystemName(0), QuerySystemName(1));
    m_lastLogon = stamp;
    SetItemText(IDC_LAST_LOGON, stamp);
    m_created = stamp;
    SetItemText(IDC_CREATED, stamp);
    // The template's stored form is bound to the template's directory: the new player's
    // password is always made from the edit, typed at the login step or empty.
    if (auto* password = GetDlgItemAs<platform::ui::CEdit>(IDC_PASSWORD))
        password->SetModify(true);
    if (!SavePlayerProfile())
        ShowWarning(this, LoadText(kTextSaveFailed));
    return true;
}

void CConfigDlg::ContinueNewProfile() {
    if (!CreatePlayerProfile()) {
        // Never open an editor on the base directory itself: its Save would write a
        // profile there.
        ShowWarning(this, LoadText(kTextCreateFailed));
        SetWindowText(Template().caption);
        return;
    }
    BuildTabTree(m_baseDir + m_playerDir + "\\user.lcfg");
}
