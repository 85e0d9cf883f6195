#include "player/PlayerProfile.h"

#include <climits>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/Text.h"
#include "player/PasswordScrambler.h"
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

std::string PlayerProfilePath(const std::string& baseDir, const std::string& playerDir) {
    return baseDir + "\\" + playerDir + "\\user.lcfg";
}

void CConfigDlg::LoadPlayerProfile(std::string path) {
    m_playerSkin = ReadIniValue(path, "GLOBAL", "SKIN_DEFAULT");
    m_playerName = ReadIniValue(path, "GLOBAL", "NAME");
    m_playerPassword = ReadIniValue(path, "GLOBAL", "PASSWORD");
    m_logFlag = ParseLeadingNumber(ReadIniValue(path, "GLOBAL", "LOG"));
    m_access = ParseLeadingNumber(ReadIniValue(path, "GLOBAL", "ACCESS"));
    m_playerDir = PlayerDirFromPath(path);
    const std::time_t now = platform::Now();
    m_lastLogon = ReadIniValue(path, "GLOBAL", "LASTLOGON");
    if (m_lastLogon.empty())
        m_lastLogon = PlayerStamp(now, QuerySystemName(0), QuerySystemName(1));
    m_created = ReadIniValue(path, "GLOBAL", "CREATED");
    if (m_created.empty())
        m_created = PlayerStamp(now, QuerySystemName(0), QuerySystemName(1));
}

bool CConfigDlg::SavePlayerProfile() {
    m_playerName = ItemText(IDC_PLAYER_NAME);
    m_playerPassword = ScramblePassword(PasswordKeyText(ItemText(IDC_PASSWORD), m_playerDir));
    m_created = ItemText(IDC_CREATED);
    m_lastLogon = ItemText(IDC_LAST_LOGON);
    return WriteIniValues(PlayerProfilePath(m_baseDir, m_playerDir), "GLOBAL",
                          {{"NAME", m_playerName},
                           {"PASSWORD", m_playerPassword},
                           {"SKIN_DEFAULT", m_playerSkin},
                           {"LASTLOGON", m_lastLogon},
                           {"CREATED", m_created},
                           {"LOG", std::to_string(m_logFlag)},
                           {"ACCESS", std::to_string(m_access)}});
}

std::string CConfigDlg::ScramblePassword(std::string text) {
    return ::ScramblePassword(text, m_alphabetPlain, m_alphabetStored);
}

std::string CConfigDlg::UnscramblePassword(std::string text) {
    return ::UnscramblePassword(text, m_alphabetPlain, m_alphabetStored);
}
