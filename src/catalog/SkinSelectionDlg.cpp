// The dialog's skin list and the catalog list's double-click, which takes a skin, a
// program to run or a file to copy.

#include "catalog/SkinSelection.h"
#include "game/GameProfile.h"
#include "game/RunCopyLists.h"
#include "platform/PathMap.h"
#include "platform/Text.h"
#include "storage/BasePaths.h"
#include "ui/ConfigDlg.h"

using platform::ui::CTreeCtrl;
using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;

// Line n of the list box must stand for m_catalogPaths[n], because the double-click uses the
// selected line as an index into that array. Each line shows only the part before "=", so the path
// behind it can be found again only by position.
void CConfigDlg::OnClickedBrowseSkins() {
    // The scan appends, so without this a second click would list every skin twice.
    m_catalogPaths.clear();
    ScanCatalog(SkinsDir(m_baseDir), "\\*.*", "bmp");
    m_listCatalog.ResetContent();
    for (const std::string& entry : m_catalogPaths) {
        m_listCatalog.AddString(platform::SplitAt(entry, "=", platform::SplitPart::Before));
    }
    ShowItem(IDC_PREVIEW, SW_HIDE);
    ShowItem(IDC_CATALOG, SW_SHOW);
}

void CConfigDlg::OnCatalogDblClk() {
    // A double-click beside the lines chooses nothing.
    const int selection = m_listCatalog.GetCurSel();
    if (selection < 0 || static_cast<std::size_t>(selection) >= m_catalogPaths.size())
        return;
    const std::string& entry = m_catalogPaths[selection];
    ShowItem(IDC_CATALOG, SW_HIDE);

    // One catalog list serves three choices, and the visible label tells which. Run and copy both
    // return, so the skin part is reached only when neither label is showing.
    if (IsItemVisible(IDC_LABEL_RUN)) {
        for (int id : {IDC_RUN_LIST, IDC_ADD_RUN, IDC_REMOVE_RUN})
            ShowItem(id, SW_SHOW);
        // Checked after the list's own controls are back, so a full list leaves the dialog as
        // usual, with a warning and nothing added.
        if (m_runList.size() >= static_cast<std::size_t>(kMaxRunEntries)) {
            ShowWarning(this, LoadText(IDS_LIST_FULL));
            return;
        }
        m_runList.push_back(entry);
        FillRunList();
        return;
    }
    if (IsItemVisible(IDC_LABEL_COPY)) {
        SetItemText(IDC_LABEL_COPY, LoadText(IDS_LABEL_COPY));
        for (int id : {IDC_COPY_LIST, IDC_ADD_COPY, IDC_REMOVE_COPY, IDC_LABEL_SECOND, IDC_GAME_URL,
                       IDC_SET_COPY}) {
            ShowItem(id, SW_SHOW);
        }
        if (m_copyList.size() >= static_cast<std::size_t>(kMaxCopyEntries)) {
            ShowWarning(this, LoadText(IDS_LIST_FULL));
            return;
        }
        m_copyList.push_back(WithoutPrefix(entry, UsersDir(m_baseDir)));
        FillCopyList();
        return;
    }

    ShowItem(IDC_PREVIEW, SW_SHOW);
    auto* tree = GetDlgItemAs<CTreeCtrl>(IDC_TAB_TREE);
    const auto item = tree ? tree->GetSelectedItem() : nullptr;
    if (item == nullptr)
        return;
    const std::string page = tree->GetItemText(item);
    // An empty result makes SkinReference fall back to the entry's last name:
    // "Winter=D:\base\skins\winter" still gives "\skins\winter", but a skin a level deeper would
    // lose its parent directory.
    const std::string skinsDir =
        platform::FullPathName(SkinsDir(m_baseDir)).value_or(std::string());
    if (page == LoadText(IDS_PAGE_PLAYER_SKIN)) {
        m_playerSkin = SkinReference(entry, skinsDir);
        m_preview.LoadFromFile(SkinPicturePath(m_baseDir, m_playerSkin));
        PlayerToControls();
    }
    if (page == LoadText(IDS_PAGE_GAME_SKIN)) {
        m_gameSkin = SkinReference(entry, skinsDir);
        m_preview.LoadFromFile(SkinPicturePath(m_baseDir, m_gameSkin));
        SetItemText(IDC_GAME_SKIN, m_gameSkin);
    }
}
