// The dialog's start-up: the checks that must pass, then the mode the command line asks for.

#include <cstdio>

#include "app/CommandLine.h"
#include "platform/Text.h"
#include "platform/ui/App.h"
#include "player/PasswordScrambler.h"
#include "res/Titles.h"
#include "storage/BasePaths.h"
#include "storage/ProfileAccess.h"
#include "ui/ConfigDlg.h"
#include "ui/StringTable.h"

namespace {

// A start-up that cannot go on ends the dialog by its OK path, and the process with a
// failure status, so a script or a launcher that started the editor can tell.
void EndWithFailure(CConfigDlg& dialog) {
    if (auto* app = platform::ui::CWinApp::Current())
        app->SetExitStatus(1);
    // Nothing is open to ask about: the dialog's own OK path, not Exit's.
    dialog.CDialog::OnOK();
}

// The steps of a start-up. A check that fails ends the dialog and tells why; false then.

bool HasBaseDirectory(CConfigDlg& dialog) {
    if (dialog.ReadBaseDir())
        return true;
    // No window to tell it in: say why on the terminal and end with a failure status.
    std::fprintf(stderr,
                 "kestrovinconfig: no base directory: %s in the current directory has no "
                 "[CLIENT] SERVER value\n",
                 kConfigFile);
    EndWithFailure(dialog);
    return false;
}

// The password alphabets are a setting (built-in unless the configuration names others).
// A wrong pair would store passwords no launcher reads: stop instead.
bool TakePasswordAlphabets(CConfigDlg& dialog) {
    std::string refused;
    const PasswordAlphabets alphabets = ReadPasswordAlphabets(kConfigFile, &refused);
    if (!refused.empty()) {
        std::fprintf(stderr, "kestrovinconfig: %s\n", refused.c_str());
        ShowWarning(&dialog, dialog.LoadText(IDS_BAD_ALPHABETS));
        EndWithFailure(dialog);
        return false;
    }
    dialog.m_alphabetPlain = alphabets.plain;
    dialog.m_alphabetStored = alphabets.stored;
    return true;
}

bool HasTemplatePlayer(CConfigDlg& dialog) {
    if (dialog.FileExists(TemplateProfilePath(dialog.m_baseDir)))
        return true;
    ShowWarning(&dialog, dialog.LoadText(IDS_NO_TEMPLATE_PLAYER));
    EndWithFailure(dialog);
    return false;
}

void OpenNamedPlayer(CConfigDlg& dialog, const std::string& name) {
    // A name that leaves the users directory names no player of it.
    const std::string path = NamedPlayerProfilePath(dialog.m_baseDir, name);
    if (IsPlainDirectoryName(name) && dialog.FileExists(path)) {
        dialog.SetWindowText(kTitleEditProfile);
        dialog.BuildTabTree(path);
        // No password is asked here: the access log tells who opened the profile, from
        // which computer.
        dialog.WriteLog(PlayerOpenedRecord(dialog.m_playerName, dialog.m_playerDir));
    } else {
        ShowWarning(&dialog, dialog.LoadText(IDS_PLAYER_NOT_FOUND));
    }
}

void StartAsAsked(CConfigDlg& dialog, const StartRequest& request) {
    switch (request.mode) {
        case StartMode::Login:
            dialog.ShowLoginForm();
            break;
        case StartMode::NewProfile:
            dialog.SetWindowText(kTitleNewProfile);
            dialog.ContinueNewProfile();
            break;
        case StartMode::NamedProfile:
            OpenNamedPlayer(dialog, request.playerDirName);
            break;
        case StartMode::None:
            break;
    }
}

}  // namespace

bool CConfigDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);
    if (HasBaseDirectory(*this) && TakePasswordAlphabets(*this) && HasTemplatePlayer(*this))
        StartAsAsked(*this, ParseCommandLine(Arguments()));
    return true;
}
