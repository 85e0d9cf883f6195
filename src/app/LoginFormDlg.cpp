#include "platform/Text.h"
#include "storage/BasePaths.h"
#include "ui/ConfigDlg.h"

using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;

void CConfigDlg::ShowLoginForm() {
    LayoutControls();
    ShowEditorControls(SW_HIDE);
    ScanCatalog(UsersDir(m_baseDir), "\\*.*", "lcfg");

    m_comboPlayers.ResetContent();
    for (const std::string& entry : m_gameFiles) {
        m_comboPlayers.AddString(platform::SplitAt(entry, "=", platform::SplitPart::After));
    }
    m_comboPlayers.AddString(LoadText(IDS_NEW_PLAYER));
    m_comboPlayers.SetCurSel(0);

    MoveItem(IDC_LABEL_NAME, 10, 23, 70, 22);
    MoveItem(IDC_LABEL_DIR, 10, 53, 70, 22);
    SetItemText(IDC_LABEL_DIR, LoadText(IDS_LABEL_PASSWORD));
    ShowItem(IDC_PLAYERS, SW_SHOW);
    ShowItem(IDC_LABEL_NAME, SW_SHOW);
    ShowItem(IDC_LABEL_DIR, SW_SHOW);
    MoveItem(IDC_PASSWORD, 80, 50, 200, 22);
    ShowItem(IDC_PASSWORD, SW_SHOW);
    SetItemText(IDC_SAVE, LoadText(IDS_LOGIN_BUTTON));
    MoveItem(IDC_SAVE, 150, 80, 70, 22);
    ShowItem(IDC_SAVE, SW_SHOW);
    MoveItem(IDC_EXIT, 230, 80, 55, 22);
    ShowItem(IDC_EXIT, SW_SHOW);

    MoveWindow(0, 0, 300, 130);
    MoveItem(IDC_LINE_BOTTOM, 0, 71, 1000, 1);
    SetWindowText("KestrovinConfig : " + LoadText(IDS_LOGIN_TITLE));
}
