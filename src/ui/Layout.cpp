/*
 * Places the dialog's controls from a table and carries texts between the dialog's fields and its
 * controls. LayoutControls applies the whole table, while EditorPlaceOf reads back a single row,
 * so a control that a page has moved can return to its place. The login form has its own table for
 * some of the same controls. In the other direction, the change handlers copy an edit's text into
 * its field as soon as it changes.
 */
#include "ui/Layout.h"
#include "storage/BasePaths.h"

#include "platform/ui/Services.h"
#include "ui/ConfigDlg.h"
#include "ui/StringTable.h"

using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;

namespace {

// Pages share this area, so rows overlap: both skin edits lie at 265,27, and the preview and the
// catalog fill the same square. Showing both of such a pair would put one over the other. Some
// rows depend on each other, too: a skin edit ends at 265 + 190 = 455, where the browse button
// begins.
constexpr ControlPlace kPlaces[] = {
    {IDC_LINE_TOP, 0, 20, 1000, 1, 0},
    {IDC_LINE_BOTTOM, 0, 337, 1000, 1, 0},
    {IDC_LINE_SIDE, 1000, 10, 1, 300, 0},  // outside every window size the program uses
    {IDC_EXIT, 500, 340, 55, 22, 0},
    {IDC_PLAYERS, 80, 20, 200, 100, 0},
    {IDC_SAVE, 435, 340, 55, 22, 0},
    {IDC_STATUS, 10, 343, 350, 20, 0},
    {IDC_HINT, 160, 30, 400, 200, 0},
    {IDC_LABEL_GAMES, 170, 30, 80, 40, IDS_LABEL_GAMES},
    {IDC_GAME_LIST, 260, 30, 300, 150, 0},
    {IDC_LABEL_NAME, 190, 30, 50, 20, IDS_LABEL_NAME},
    {IDC_PLAYER_NAME, 250, 27, 230, 20, 0},
    {IDC_LABEL_DIR, 190, 57, 90, 20, IDS_LABEL_DIR},
    {IDC_PLAYER_DIR, 280, 55, 200, 20, 0},
    {IDC_LABEL_LOGON, 190, 85, 70, 20, IDS_LABEL_LOGON},
    {IDC_LAST_LOGON, 280, 85, 200, 45, 0},
    {IDC_LABEL_CREATED, 190, 140, 70, 20, IDS_LABEL_CREATED},
    {IDC_CREATED, 280, 140, 200, 45, 0},
    {IDC_PASSWORD, 280, 190, 200, 22, 0},
    {IDC_LABEL_SKIN, 190, 30, 70, 20, IDS_LABEL_SKIN},
    {IDC_PLAYER_SKIN, 265, 27, 190, 20, 0},
    {IDC_GAME_NAME, 250, 27, 210, 20, 0},
    {IDC_LABEL_URL, 160, 57, 50, 20, IDS_LABEL_URL},
    {IDC_GAME_URL, 250, 55, 290, 20, 0},
    {IDC_LABEL_INFO, 160, 85, 70, 20, IDS_LABEL_INFO},
    {IDC_GAME_INFO, 250, 85, 290, 100, 0},
    {IDC_GAME_DIR, 250, 195, 290, 20, 0},
    {IDC_NEW_GAME, 260, 310, 250, 20, IDS_NEW_GAME},
    {IDC_GAME_SKIN, 265, 27, 190, 20, 0},
    {IDC_BROWSE_SKINS, 455, 27, 20, 20, 0},
    {IDC_PREVIEW, 270, 70, 180, 180, 0},
    {IDC_CATALOG, 270, 70, 180, 180, 0},
    {IDC_LABEL_COPY, 160, 30, 200, 20, IDS_LABEL_COPY},
    {IDC_COPY_LIST, 170, 50, 320, 137, 0},
    {IDC_ADD_COPY, 495, 75, 60, 20, 0},
    {IDC_REMOVE_COPY, 495, 140, 60, 20, 0},
    {IDC_LABEL_SECOND, 170, 210, 320, 20, 0},
    {IDC_SET_COPY, 495, 232, 60, 20, 0},
    {IDC_LABEL_RUN, 160, 30, 120, 20, IDS_LABEL_RUN},
    {IDC_RUN_LIST, 170, 50, 320, 110, 0},
    {IDC_ADD_RUN, 495, 60, 60, 20, 0},
    {IDC_REMOVE_RUN, 495, 90, 60, 20, 0},
};

// The form borrows editor controls: the directory label names the password and the save button
// logs in. What is changed here must be put back by LayoutControls.
constexpr ControlPlace kLoginPlaces[] = {
    {IDC_LABEL_NAME, 10, 23, 70, 22, 0}, {IDC_LABEL_DIR, 10, 53, 70, 22, IDS_LABEL_PASSWORD},
    {IDC_PASSWORD, 80, 50, 200, 22, 0},  {IDC_SAVE, 150, 80, 70, 22, IDS_LOGIN_BUTTON},
    {IDC_EXIT, 230, 80, 55, 22, 0},      {IDC_LINE_BOTTOM, 0, 71, 1000, 1, 0},
};

// The save button and the hint are in this list, so a page that needs them has to show them again.
// Exit, the status line and the three lines are left out and stay as they are.
constexpr int kEditorControls[] = {
    IDC_LABEL_NAME,  IDC_PLAYER_NAME,   IDC_LABEL_DIR,    IDC_PLAYER_DIR, IDC_LABEL_SKIN,
    IDC_PLAYER_SKIN, IDC_BROWSE_SKINS,  IDC_CATALOG,      IDC_SAVE,       IDC_LABEL_LOGON,
    IDC_LAST_LOGON,  IDC_LABEL_CREATED, IDC_CREATED,      IDC_PREVIEW,    IDC_HINT,
    IDC_GAME_NAME,   IDC_GAME_DIR,      IDC_LABEL_URL,    IDC_GAME_URL,   IDC_GAME_SKIN,
    IDC_LABEL_COPY,  IDC_COPY_LIST,     IDC_LABEL_RUN,    IDC_RUN_LIST,   IDC_GAME_LIST,
    IDC_NEW_GAME,    IDC_LABEL_GAMES,   IDC_LABEL_INFO,   IDC_GAME_INFO,  IDC_ADD_COPY,
    IDC_SET_COPY,    IDC_REMOVE_COPY,   IDC_LABEL_SECOND, IDC_ADD_RUN,    IDC_REMOVE_RUN,
};

}  // namespace

std::span<const ControlPlace> EditorPlaces() {
    return kPlaces;
}
std::span<const int> EditorControls() {
    return kEditorControls;
}
std::span<const ControlPlace> LoginFormPlaces() {
    return kLoginPlaces;
}

// Gives 170,50 with 320 by 110 pixels, not the catalog's own row at 270,70.
Place CatalogOverListPlace() {
    return EditorPlaceOf(IDC_RUN_LIST);
}

Place EditorPlaceOf(int id) {
    for (const ControlPlace& p : kPlaces) {
        if (p.id == id)
            return {p.x, p.y, p.width, p.height};
    }
    // An id without a row gets an all-zero place, and moving a control there would leave it
    // without any size.
    return {};
}

std::string CConfigDlg::LoadText(int id) {
    // The leading :: is needed: without it the name finds this member, which would call itself
    // without end.
    return ::LoadText(id);
}

void CConfigDlg::LayoutControls() {
    for (const ControlPlace& p : kPlaces) {
        MoveItem(p.id, p.x, p.y, p.width, p.height);
        if (p.captionId != 0)
            SetItemText(p.id, LoadText(p.captionId));
    }
    // Layout changes no visibility but these: the dialog can always be left, saved from
    // and tells its status.
    ShowItem(IDC_EXIT, SW_SHOW);
    ShowItem(IDC_SAVE, SW_SHOW);
    // The button's row has no caption id, so the loop above would leave the login form's caption
    // on it.
    SetItemText(IDC_SAVE, "Save");
    ShowItem(IDC_STATUS, SW_SHOW);
    // Uses m_baseDir and m_playerSkin, so both have to be filled before the layout is applied.
    m_preview.LoadFromFile(SkinPicturePath(m_baseDir, m_playerSkin));
}

void CConfigDlg::ShowEditorControls(int command) {
    ShowItem(IDC_PLAYERS, command);
    ShowItem(IDC_PASSWORD, command);
    // Pages move the hint, so it returns to its table place whichever command is given.
    MoveItem(IDC_HINT, EditorPlaceOf(IDC_HINT));
    ShowItems(kEditorControls, command);
}

void CConfigDlg::PlayerToControls() {
    SetItemText(IDC_PLAYER_NAME, m_playerName);
    SetItemText(IDC_PLAYER_SKIN, m_playerSkin);
    SetItemText(IDC_CREATED, m_created);
    SetItemText(IDC_LAST_LOGON, m_lastLogon);
    SetItemText(IDC_PLAYER_DIR, m_playerDir);
}

// Setting an edit's text runs its change handler, which reads the same text back into the field.
// For the web site this happens only off the copy files page.
void CConfigDlg::GameToControls() {
    SetItemText(IDC_GAME_URL, m_gameUrl);
    SetItemText(IDC_GAME_NAME, m_gameName);
    SetItemText(IDC_GAME_INFO, m_gameInfo);
    SetItemText(IDC_GAME_SKIN, m_gameSkin);
    SetItemText(IDC_GAME_DIR, m_gameDir);
}

void CConfigDlg::SetStatusText(const std::string& text) {
    SetItemText(IDC_STATUS, text);
}

void CConfigDlg::OnChangePlayerName() {
    m_playerName = ItemText(IDC_PLAYER_NAME);
}

void CConfigDlg::OnChangeGameName() {
    m_gameName = ItemText(IDC_GAME_NAME);
}

void CConfigDlg::OnChangeGameInfo() {
    m_gameInfo = ItemText(IDC_GAME_INFO);
}

void CConfigDlg::OnChangeGameUrl() {
    // On the copy files page the same edit holds a copy target, which is no web site.
    if (!IsPageShown(Page::CopyFiles))
        m_gameUrl = ItemText(IDC_GAME_URL);
}

// A negative index means that no item is current, for example after the user typed a text of their
// own. The first item is chosen then; an existing choice stays.
void CConfigDlg::OnSelendokPlayers() {
    if (m_comboPlayers.GetCurSel() < 0)
        m_comboPlayers.SetCurSel(0);
}

bool CConfigDlg::OnHelpInfo() {
    platform::ui::CWaitCursor wait;
    // The name has no directory, so it is resolved against the current directory, not m_baseDir.
    platform::ui::OpenDocument("kestrovinconfig.chm");
    return true;
}
