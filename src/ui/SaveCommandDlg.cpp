#include "platform/Clock.h"
#include "platform/Text.h"
#include "player/LoginChoice.h"
#include "player/NewPlayer.h"
#include "player/PasswordScrambler.h"
#include "res/Titles.h"
#include "storage/BasePaths.h"
#include "storage/ProfileAccess.h"
#include "ui/ConfigDlg.h"
#include "ui/Layout.h"
#include "ui/StringTable.h"

using platform::ui::CTreeCtrl;
using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;
using platform::ui::SW_SHOWNORMAL;

void CConfigDlg::OnClickedSave() {
    // Save goes by the selected item alone: a game page's item saves the open game profile.
    const std::optional<Page> page = SelectedPage(/*gameOpen=*/true);
    if (!page) {
        LoginStep();
        return;
    }
    const PageSave saves = PageRowOf(*page).saves;
    if (saves != PageSave::Nothing)
        SaveProfile(saves);
}

bool CConfigDlg::SaveProfile(PageSave saves) {
    if (saves == PageSave::Nothing)
        return false;
    const bool playerPage = saves == PageSave::PlayerProfile;
    // A password that cannot be stored would lock the player out at once: nothing is
    // written, the profile's other edits included, until it is typed anew.
    const auto* password = GetDlgItemAs<platform::ui::CEdit>(IDC_PASSWORD);
    if (playerPage && password != nullptr && password->GetModify() &&
        !AcceptsPassword(ItemText(IDC_PASSWORD), m_playerDir))
        return false;
    // A save the user cancelled changed nothing on disk: nothing to warn of or to log. A
    // failed one has said why.
    switch (playerPage ? SavePlayerProfile() : SaveGameProfile()) {
        case SaveOutcome::Saved:
            break;
        case SaveOutcome::Failed:
            return false;
        case SaveOutcome::ChangedOnDisk:
        case SaveOutcome::Cancelled:
            return false;
    }
    WriteLog(playerPage ? PlayerSavedRecord(m_playerName, m_playerDir)
                        : GameSavedRecord(m_playerName, m_gameFile));
    return true;
}

void CConfigDlg::OpenEditor(const std::string& title) {
    ShowWindow(SW_HIDE);
    MoveWindow(kEditorWindow.x, kEditorWindow.y, kEditorWindow.width, kEditorWindow.height);
    CenterWindow();
    ShowWindow(SW_SHOWNORMAL);
    SetWindowText(title);
}

void CConfigDlg::ShowWelcome() {
    OpenPage(PageRowOf(Page::Welcome));
}

void CConfigDlg::LoginStep() {
    if (m_comboPlayers.GetCurSel() < 0)
        m_comboPlayers.SetCurSel(0);
    const std::string field = m_comboPlayers.GetWindowText();
    if (field == LoadText(IDS_NEW_PLAYER)) {
        // A password that cannot be stored would lock the new player out at once: refused
        // before anything is made (every new directory's name takes any password).
        if (!AcceptsPassword(ItemText(IDC_PASSWORD),
                             "\\users\\" + NewPlayerDirName(platform::Now())))
            return;
        // The directory is made before the form turns into the editor, so a failure leaves
        // the form as it was; the template is copied into it with the editor on screen.
        if (!MakeNewPlayerDirectory()) {
            ShowWarning(this, LoadText(IDS_CREATE_FAILED));
            return;
        }
        OpenEditor(kTitleNewProfile);
        // The form has done its work: over the copy the editor shows none of its fields.
        ShowItems({IDC_PLAYERS, IDC_LABEL_NAME, IDC_PASSWORD, IDC_LABEL_DIR, IDC_SAVE}, SW_HIDE);
        if (!FillNewPlayer()) {
            ShowLoginForm();  // no player was made: the form again, as before
            return;
        }
        BuildTabTree(PlayerProfilePath(m_baseDir, m_playerDir));
        ShowWelcome();
        WriteLog(NewPlayerRecord(m_playerDir));
        return;
    }

    // The player the field names, whichever line was chosen: the password is checked, and
    // a wrong one logged, for the player the user named.
    if (m_comboPlayers.GetCount() == 0) {
        ShowWarning(this, LoadText(IDS_CHOOSE_PLAYER));
        return;
    }
    std::vector<std::string> names;
    names.reserve(m_gameFiles.size());
    for (const std::string& entry : m_gameFiles)
        names.push_back(platform::SplitAt(entry, "=", platform::SplitPart::After));
    const std::optional<std::size_t> index =
        PlayerNamedAtLogin(names, SelectedEntry(m_comboPlayers, m_gameFiles.size()), field);
    if (!index) {
        ShowWarning(this, LoadText(IDS_PLAYER_NOT_FOUND));
        return;
    }
    const std::string dir =
        platform::SplitAt(m_gameFiles[*index], "=", platform::SplitPart::Before);
    const std::string path = PlayerProfilePath(m_baseDir, dir);
    if (!FileExists(path)) {
        ShowWarning(this, LoadText(IDS_PLAYER_NOT_FOUND));
        return;
    }
    const IniSnapshot file(path);
    m_playerPassword = file.Value("GLOBAL", "PASSWORD");
    m_playerName = file.Value("GLOBAL", "NAME");
    // Every player, the template "default" too, needs the password: whoever opens the
    // template edits what each new player inherits.
    if (!PasswordMatches(m_playerPassword, ItemText(IDC_PASSWORD), dir, m_alphabetPlain,
                         m_alphabetStored)) {
        WriteLog(WrongPasswordRecord(m_playerName));
        ShowWarning(this, LoadText(IDS_WRONG_PASSWORD));
        // Typing again replaces the wrong password.
        SelectPassword();
        return;
    }
    OpenEditor(kTitleEditProfile);
    BuildTabTree(path);
    ShowWelcome();
}
