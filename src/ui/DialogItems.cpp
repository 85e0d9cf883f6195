// The dialog's small helpers for the handlers: a control's text, visibility and place, the
// hint, and the warning box. They call nothing of the handlers, so every handler's file
// can use them without a circle of calls.

#include "platform/ui/Services.h"
#include "res/Titles.h"
#include "ui/ConfigDlg.h"
#include "ui/StringTable.h"

using platform::ui::CWnd;

std::string CConfigDlg::LoadText(int id) {
    return ::LoadText(id);
}

void CConfigDlg::SetStatusText(const std::string& text) {
    SetItemText(IDC_STATUS, text);
}

std::string CConfigDlg::ItemText(int id) const {
    const CWnd* item = GetDlgItem(id);
    return item ? item->GetWindowText() : std::string();
}

void CConfigDlg::SetItemText(int id, const std::string& text) {
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

void CConfigDlg::ShowItem(int id, int command) {
    if (CWnd* item = GetDlgItem(id))
        item->ShowWindow(command);
}

void CConfigDlg::MoveItem(int id, int x, int y, int width, int height) {
    if (CWnd* item = GetDlgItem(id))
        item->MoveWindow(x, y, width, height);
}

void CConfigDlg::MoveItem(int id, const Place& place) {
    MoveItem(id, place.x, place.y, place.width, place.height);
}

bool CConfigDlg::IsItemVisible(int id) const {
    const CWnd* item = GetDlgItem(id);
    return item && item->IsWindowVisible();
}

void CConfigDlg::ShowItems(std::span<const int> ids, int command) {
    for (int id : ids)
        ShowItem(id, command);
}

void CConfigDlg::ShowItems(std::initializer_list<int> ids, int command) {
    ShowItems(std::span(ids.begin(), ids.size()), command);
}

void CConfigDlg::ShowHint(int textId) {
    SetItemText(IDC_HINT, LoadText(textId));
    ShowItem(IDC_HINT, platform::ui::SW_SHOW);
}

void CConfigDlg::ShowHintAt(int textId, const Place& place) {
    MoveItem(IDC_HINT, place);
    ShowHint(textId);
}

void ShowWarning(CWnd* owner, const std::string& text) {
    platform::ui::MessageBox(owner, text, kProgramName, platform::ui::MB_ICONWARNING);
}
