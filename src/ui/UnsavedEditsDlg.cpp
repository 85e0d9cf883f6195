// The question before unsaved edits are dropped, and the handlers that would drop them:
// another game profile opened from the game list, Exit, and Escape or the close box. It
// stands above the handlers that save and open profiles, which it calls.

#include "platform/ui/Services.h"
#include "res/Titles.h"
#include "storage/EventRecords.h"
#include "ui/ConfigDlg.h"

using platform::ui::SW_SHOW;

bool CConfigDlg::SettleUnsavedEdits(bool player, bool game) {
    const bool playerEdited = player && PlayerProfileEdited();
    const bool gameEdited = game && GameProfileEdited();
    if (!playerEdited && !gameEdited)
        return true;
    std::string text;
    if (playerEdited)
        text += LoadText(IDS_UNSAVED_PLAYER) + " " + Quoted(m_playerName) + "\n";
    if (gameEdited)
        text += LoadText(IDS_UNSAVED_GAME) + " " + Quoted(m_gameName) + "\n";
    text += "\n" + LoadText(IDS_SAVE_EDITS);
    using namespace platform::ui;
    switch (MessageBox(this, text, kProgramName, MB_YESNOCANCEL | MB_ICONWARNING)) {
        case IDYES_RESULT:
            // A save refused or failed has said why; the edits stay where they were.
            return (!playerEdited || SaveProfile(PageSave::PlayerProfile)) &&
                   (!gameEdited || SaveProfile(PageSave::GameProfile));
        case IDNO_RESULT:
            return true;
        default:
            return false;
    }
}

void CConfigDlg::OnOK() {
    if (SettleUnsavedEdits(/*player=*/true, /*game=*/true))
        CDialog::OnOK();
}

void CConfigDlg::OnCancel() {
    if (SettleUnsavedEdits(/*player=*/true, /*game=*/true))
        CDialog::OnCancel();
}

void CConfigDlg::OnDblclkGameList() {
    const std::optional<std::size_t> line = SelectedEntry(m_listGames, m_gameFiles.size());
    if (!line)
        return;
    const std::string file = GameFileOf(*line);
    // Only the open game profile is replaced; the player's edits stay in the editor.
    if (!SettleUnsavedEdits(/*player=*/false, /*game=*/true))
        return;
    OpenGameProfile(file);
    ShowItem(IDC_NEW_GAME, SW_SHOW);
}
