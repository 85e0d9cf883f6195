#include <cstdio>

#include "app/CommandLine.h"
#include "platform/Text.h"
#include "platform/ui/App.h"
#include "player/PasswordScrambler.h"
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
    dialog.OnOK();
}

}  // namespace

bool CConfigDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);

    if (!ReadBaseDir()) {
        // No window to tell it in: say why on the terminal and end with a failure status.
        std::fprintf(stderr,
                     "kestrovinconfig: no base directory: %s in the current directory has no "
                     "[CLIENT] SERVER value\n",
                     kConfigFile);
        EndWithFailure(*this);
        return true;
    }
    // The password alphabets are a setting (built-in unless the configuration names
    // others). A wrong pair would store passwords no launcher reads: stop instead.
    std::string refused;
    const PasswordAlphabets alphabets = ReadPasswordAlphabets(kConfigFile, &refused);
    if (!refused.empty()) {
        std::fprintf(stderr, "kestrovinconfig: %s\n", refused.c_str());
        ShowWarning(this, LoadText(IDS_BAD_ALPHABETS));
        EndWithFailure(*this);
        return true;
    }
    m_alphabetPlain = alphabets.plain;
    m_alphabetStored = alphabets.stored;

    if (!FileExists(TemplateProfilePath(m_baseDir))) {
        ShowWarning(this, LoadText(IDS_NO_TEMPLATE_PLAYER));
        EndWithFailure(*this);
        return true;
    }

    const StartRequest request = ParseCommandLine(Arguments());
    switch (request.mode) {
        case StartMode::Login:
            ShowLoginForm();
            break;
        case StartMode::NewProfile:
            SetWindowText("KestrovinConfig : creating new profile");
            ContinueNewProfile();
            break;
        case StartMode::NamedProfile: {
            // A name that leaves the users directory names no player of it.
            const std::string path = NamedPlayerProfilePath(m_baseDir, request.playerDirName);
            if (IsPlainDirectoryName(request.playerDirName) && FileExists(path)) {
                SetWindowText("KestrovinConfig : edit profile");
                BuildTabTree(path);
            } else {
                ShowWarning(this, LoadText(IDS_PLAYER_NOT_FOUND));
            }
            break;
        }
        case StartMode::None:
            break;
    }
    return true;
}
