// The dialog's player profile: the fields loaded from the file and saved into it.

#include "platform/Clock.h"
#include "player/PasswordScrambler.h"
#include "player/PlayerProfile.h"
#include "storage/BasePaths.h"
#include "storage/EventLog.h"
#include "storage/ProfileAccess.h"
#include "ui/ConfigDlg.h"

void CConfigDlg::LoadPlayerProfile(std::string path) {
    const IniSnapshot file(path);
    m_playerOnDisk = file.Bytes();
    const PlayerProfileData data = ParsePlayerProfile(file);
    m_playerSkin = data.skin;
    m_playerName = data.name;
    m_playerPassword = data.password;
    m_logFlag = data.logFlag;
    m_access = data.access;
    m_playerDir = PlayerDirFromPath(path);
    m_lastLogon = data.lastLogon;
    m_created = data.created;
    // Both missing stamps take the one instant of this load.
    if (m_lastLogon.empty() || m_created.empty()) {
        const std::string stamp = PlayerStamp(platform::Now(), QuerySystemName(kComputerName),
                                              QuerySystemName(kUserName));
        if (m_lastLogon.empty())
            m_lastLogon = stamp;
        if (m_created.empty())
            m_created = stamp;
    }
}

SaveOutcome CConfigDlg::SavePlayerProfile() {
    m_playerName = ItemText(IDC_PLAYER_NAME);
    // Only a password somebody typed (at the login step or on the page since) replaces the
    // stored one; an edit nobody touched keeps the file's own, which it never showed.
    const auto* password = GetDlgItemAs<platform::ui::CEdit>(IDC_PASSWORD);
    if (password != nullptr && password->GetModify())
        m_playerPassword = StoredPasswordFor(ItemText(IDC_PASSWORD), m_playerDir,
                                             {m_alphabetPlain, m_alphabetStored});
    m_created = ItemText(IDC_CREATED);
    m_lastLogon = ItemText(IDC_LAST_LOGON);
    // The writes point into `data`, which outlives them.
    const PlayerProfileData data{m_playerName, m_playerPassword, m_playerSkin, m_lastLogon,
                                 m_created,    m_logFlag,        m_access};
    const ProfileWrites w = BuildPlayerProfileWrites(data);
    return SaveProfileFile(SavedPlayerProfilePath(m_baseDir, m_playerDir), w.writes,
                           m_playerOnDisk);
}

std::string CConfigDlg::ScramblePassword(std::string text) {
    return ::ScramblePassword(text, m_alphabetPlain, m_alphabetStored);
}

void CConfigDlg::OnChangePlayerName() {
    m_playerName = ItemText(IDC_PLAYER_NAME);
}
