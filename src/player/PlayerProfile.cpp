#include "player/PlayerProfile.h"

#include <climits>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/Text.h"
#include "player/PasswordScrambler.h"
#include "storage/BasePaths.h"
#include "storage/EventLog.h"
#include "storage/ProfileAccess.h"
#include "ui/ConfigDlg.h"

int ParseLeadingNumber(std::string_view text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

std::string PlayerStamp(std::time_t when, const std::string& computer, const std::string& user) {
    return platform::FormatTime(when, "%d-%m-%Y %H:%M:%S") + " on Computer:" + computer +
           " User:" + user;
}

std::string PlayerDirFromPath(std::string_view path) {
    return platform::SplitAt(TextAfterMarker(path, "\\base"), "\\user.lcfg",
                             platform::SplitPart::Before);
}

void CConfigDlg::LoadPlayerProfile(std::string path) {
    const IniSnapshot file(path);
    m_playerOnDisk = file.Bytes();
    m_playerSkin = file.Value("GLOBAL", "SKIN_DEFAULT");
    m_playerName = file.Value("GLOBAL", "NAME");
    m_playerPassword = file.Value("GLOBAL", "PASSWORD");
    m_logFlag = ParseLeadingNumber(file.Value("GLOBAL", "LOG"));
    m_access = ParseLeadingNumber(file.Value("GLOBAL", "ACCESS"));
    m_playerDir = PlayerDirFromPath(path);
    m_lastLogon = file.Value("GLOBAL", "LASTLOGON");
    m_created = file.Value("GLOBAL", "CREATED");
    // Both missing stamps take the one instant of this load.
    if (m_lastLogon.empty() || m_created.empty()) {
        const std::string stamp =
            PlayerStamp(platform::Now(), QuerySystemName(0), QuerySystemName(1));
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
        m_playerPassword = ScramblePassword(PasswordKeyText(ItemText(IDC_PASSWORD), m_playerDir));
    m_created = ItemText(IDC_CREATED);
    m_lastLogon = ItemText(IDC_LAST_LOGON);
    const std::string log = std::to_string(m_logFlag);
    const std::string access = std::to_string(m_access);
    const platform::ProfileWrite writes[] = {
        {"GLOBAL", "NAME", m_playerName},
        {"GLOBAL", "PASSWORD", m_playerPassword},
        {"GLOBAL", "SKIN_DEFAULT", m_playerSkin},
        {"GLOBAL", "LASTLOGON", m_lastLogon},
        {"GLOBAL", "CREATED", m_created},
        {"GLOBAL", "LOG", log},
        {"GLOBAL", "ACCESS", access},
    };
    return SaveProfileFile(SavedPlayerProfilePath(m_baseDir, m_playerDir), writes, m_playerOnDisk);
}

std::string CConfigDlg::ScramblePassword(std::string text) {
    return ::ScramblePassword(text, m_alphabetPlain, m_alphabetStored);
}
