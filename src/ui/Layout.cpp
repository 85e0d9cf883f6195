/*
 * Turns the table of control rows into the lists of places and ids that the pages and the login
 * form use, and applies them to the dialog's controls. Each list is built at its first use and
 * then kept, so a change to a row reaches the layout without a change here. The dialog's methods
 * place the controls, hide or show the editor's, and copy the player and game fields into them.
 */
#include "ui/Layout.h"

#include <algorithm>
#include <vector>

#include "platform/Text.h"
#include "storage/BasePaths.h"
#include "ui/ConfigDlg.h"
#include "ui/StringTable.h"

using platform::ui::SW_SHOW;

namespace {

// Keeps the order of the rows. The call inside decltype only names the element type and is not
// run, so front() does no harm on an empty table.
template <class Keep, class Make>
auto FromRows(Keep keep, Make make) {
    std::vector<decltype(make(ControlRows().front()))> list;
    for (const ControlRow& row : ControlRows()) {
        if (keep(row))
            list.push_back(make(row));
    }
    return list;
}

// row.hidden is the control's turn, with 0 for a control that is not hidden: rows with 2, 0, 1
// give the third row's id, then the first's. Turns must differ, as std::sort keeps no order among
// equals.
std::vector<int> HiddenInTurn() {
    std::vector<const ControlRow*> rows =
        FromRows([](const ControlRow& row) { return row.hidden != 0; },
                 [](const ControlRow& row) { return &row; });
    std::sort(rows.begin(), rows.end(),
              [](const ControlRow* a, const ControlRow* b) { return a->hidden < b->hidden; });
    std::vector<int> ids;
    for (const ControlRow* row : rows)
        ids.push_back(row->id);
    return ids;
}

}  // namespace

// Static because the span returned does not own its elements; the same holds for the three lists
// below.
std::span<const ControlPlace> EditorPlaces() {
    static const std::vector<ControlPlace> places =
        FromRows([](const ControlRow& row) { return row.layout != LayoutStep::None; },
                 [](const ControlRow& row) {
                     return ControlPlace{row.id, row.editor, row.editorCaption};
                 });
    return places;
}

std::span<const int> EditorControls() {
    static const std::vector<int> ids = HiddenInTurn();
    return ids;
}

std::span<const ControlPlace> LoginFormPlaces() {
    static const std::vector<ControlPlace> places =
        FromRows([](const ControlRow& row) { return row.login.has_value(); },
                 [](const ControlRow& row) {
                     return ControlPlace{row.id, *row.login, row.loginCaption};
                 });
    return places;
}

std::span<const int> LoginFormControls() {
    static const std::vector<int> ids =
        FromRows([](const ControlRow& row) { return row.loginShown; },
                 [](const ControlRow& row) { return row.id; });
    return ids;
}

Place CatalogOverListPlace() {
    return EditorPlaceOf(IDC_RUN_LIST);
}

Place EditorPlaceOf(int id) {
    const ControlRow* row = ControlRowOf(id);
    return row ? row->editor : Place{};
}

// Needs m_playerSkin to be set, since the preview is loaded from it. ControlRowOf cannot give null
// here, as p.id was taken from a row.
void CConfigDlg::LayoutControls() {
    for (const ControlPlace& p : EditorPlaces()) {
        MoveItem(p.id, p.place);
        if (p.captionId == kTemplateText)
            SetItemText(p.id, platform::Utf8ToCp1251(ControlRowOf(p.id)->text));
        else if (p.captionId != 0)
            SetItemText(p.id, LoadText(p.captionId));
    }
    // Layout changes no visibility but of the rows that say so.
    for (const ControlRow& row : ControlRows()) {
        if (row.layout == LayoutStep::MoveAndShow)
            ShowItem(row.id, SW_SHOW);
    }
    m_preview.LoadFromFile(SkinPicturePath(m_baseDir, m_playerSkin));
}

// The hint is put back first because the run page has another place for it.
void CConfigDlg::ShowEditorControls(int command) {
    MoveItem(IDC_HINT, EditorPlaceOf(IDC_HINT));
    ShowItems(EditorControls(), command);
}

void CConfigDlg::PlayerToControls() {
    SetItemText(IDC_PLAYER_NAME, m_playerName);
    SetItemText(IDC_PLAYER_SKIN, m_playerSkin);
    SetItemText(IDC_CREATED, m_created);
    SetItemText(IDC_LAST_LOGON, m_lastLogon);
    SetItemText(IDC_PLAYER_DIR, m_playerDir);
}

// OpenGameProfile relies on this running before it takes m_gameSaved. The run and copy lists are
// not filled here.
void CConfigDlg::GameToControls() {
    SetItemText(IDC_GAME_URL, m_gameUrl);
    SetItemText(IDC_GAME_NAME, m_gameName);
    SetItemText(IDC_GAME_INFO, m_gameInfo);
    SetItemText(IDC_GAME_SKIN, m_gameSkin);
    SetItemText(IDC_GAME_DIR, m_gameDir);
}

