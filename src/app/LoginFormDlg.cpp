#include "platform/Text.h"
#include "res/Titles.h"
#include "storage/BasePaths.h"
#include "ui/ConfigDlg.h"
#include "ui/Layout.h"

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

    for (const ControlPlace& p : LoginFormPlaces()) {
        MoveItem(p.id, p.place);
        if (p.captionId != 0)
            SetItemText(p.id, LoadText(p.captionId));
    }
    ShowItems(LoginFormControls(), SW_SHOW);
    MoveWindow(kLoginWindow.x, kLoginWindow.y, kLoginWindow.width, kLoginWindow.height);
    SetWindowText(LoginFormTitle(LoadText(IDS_LOGIN_TITLE)));
}

void CConfigDlg::OnSelendokPlayers() {
    if (m_comboPlayers.GetCurSel() < 0)
        m_comboPlayers.SetCurSel(0);
}
