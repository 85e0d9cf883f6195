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

PlayerProfileData CConfigDlg::PlayerOnScreen() const {
    PlayerProfileData data{ItemText(IDC_PLAYER_NAME), m_playerPassword,       m_playerSkin,
                           ItemText(IDC_LAST_LOGON),  ItemText(IDC_CREATED), m_logFlag,
                           m_access};
    // Only a password somebody typed (at the login step or on the page since) replaces the
    // stored one; an edit nobody touched keeps the file's own, which it never showed.
    const auto* password = GetDlgItemAs<platform::ui::CEdit>(IDC_PASSWORD);
    if (password != nullptr && password->GetModify())
        data.password = StoredPasswordFor(ItemText(IDC_PASSWORD), m_playerDir,
                                          {m_alphabetPlain, m_alphabetStored});
    return data;
}

SaveOutcome CConfigDlg::SavePlayerProfile() {
    // The writes point into `data`, which outlives them.
    const PlayerProfileData data = PlayerOnScreen();
    m_playerName = data.name;
    m_playerPassword = data.password;
    m_created = data.created;
    m_lastLogon = data.lastLogon;
    const ProfileWrites w = BuildPlayerProfileWrites(data);
    const SaveOutcome outcome = SaveProfileFile(SavedPlayerProfilePath(m_baseDir, m_playerDir),
                                                w.writes, m_playerOnDisk);
    if (outcome == SaveOutcome::Saved)
        m_playerSaved = data;
    return outcome;
}

bool CConfigDlg::PlayerProfileEdited() const {
    if (!m_playerSaved)
        return false;
    if (PlayerOnScreen() != *m_playerSaved)
        return true;
    // A typed password that cannot be stored reads as the unformatted literal, which the
    // file of a player locked out holds already: it is still an edit.
    const auto* password = GetDlgItemAs<platform::ui::CEdit>(IDC_PASSWORD);
    return password != nullptr && password->GetModify() &&
           StoredPasswordFault(ItemText(IDC_PASSWORD), m_playerDir, m_alphabetPlain) !=
               PasswordFault::None;
}

namespace {

int FaultText(PasswordFault fault) {
    switch (fault) {
        case PasswordFault::Character:
            return IDS_PASSWORD_CHARACTERS;
        case PasswordFault::DirectoryName:
            return IDS_PASSWORD_DIRECTORY;
        case PasswordFault::TooLong:
        case PasswordFault::None:
            break;
    }
    return IDS_PASSWORD_TOO_LONG;
}

}  // namespace

bool CConfigDlg::AcceptsPassword(const std::string& typed, const std::string& playerDir) {
    const PasswordFault fault = StoredPasswordFault(typed, playerDir, m_alphabetPlain);
    if (fault == PasswordFault::None)
        return true;
    ShowWarning(this, LoadText(FaultText(fault)));
    // No password at all can be stored for that directory: the edit goes back to untouched,
    // so that the profile's other edits can still be saved with the password it has.
    if (fault == PasswordFault::DirectoryName) {
        SetItemText(IDC_PASSWORD, "");
        if (auto* password = GetDlgItemAs<platform::ui::CEdit>(IDC_PASSWORD))
            password->SetModify(false);
    }
    SelectPassword();
    return false;
}

void CConfigDlg::SelectPassword() {
    auto* password = GetDlgItemAs<platform::ui::CEdit>(IDC_PASSWORD);
    if (password == nullptr || !password->IsWindowVisible())
        return;
    password->SetFocus();
    password->SetSel(0, -1);
}

std::string CConfigDlg::ScramblePassword(std::string text) {
    return ::ScramblePassword(text, m_alphabetPlain, m_alphabetStored);
}

void CConfigDlg::OnChangePlayerName() {
    m_playerName = ItemText(IDC_PLAYER_NAME);
}
