// The dialog's skin list and the catalog list's double-click, which takes a skin, a
// program to run or a file to copy.

#include "catalog/SkinSelection.h"
#include "game/GameProfile.h"
#include "game/RunCopyLists.h"
#include "platform/PathMap.h"
#include "platform/Text.h"
#include "storage/BasePaths.h"
#include "ui/ConfigDlg.h"

using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;

void CConfigDlg::OnClickedBrowseSkins() {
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
    const std::optional<std::size_t> line = SelectedEntry(m_listCatalog, m_catalogPaths.size());
    if (!line)
        return;
    const std::string& entry = m_catalogPaths[*line];
    ShowItem(IDC_CATALOG, SW_HIDE);

    // The page whose list is on the screen takes the entry: a program to run, a file to
    // copy.
    if (IsPageShown(Page::RunFiles)) {
        ShowItems({IDC_RUN_LIST, IDC_ADD_RUN, IDC_REMOVE_RUN}, SW_SHOW);
        if (AppendEntry(m_runList, entry, kMaxRunEntries) == ListChange::Full) {
            ShowWarning(this, LoadText(IDS_LIST_FULL));
            return;
        }
        FillRunList();
        return;
    }
    if (IsPageShown(Page::CopyFiles)) {
        SetItemText(IDC_LABEL_COPY, LoadText(IDS_LABEL_COPY));
        ShowItems({IDC_COPY_LIST, IDC_ADD_COPY, IDC_REMOVE_COPY, IDC_LABEL_SECOND, IDC_GAME_URL,
                   IDC_SET_COPY},
                  SW_SHOW);
        if (AppendEntry(m_copyList, WithoutPrefix(entry, UsersDir(m_baseDir)), kMaxCopyEntries) ==
            ListChange::Full) {
            ShowWarning(this, LoadText(IDS_LIST_FULL));
            return;
        }
        FillCopyList();
        return;
    }

    // Otherwise a skin, for the skin page the selected item names.
    ShowItem(IDC_PREVIEW, SW_SHOW);
    const std::optional<Page> page = SelectedPage(/*gameOpen=*/true);
    if (!page)
        return;
    const std::string skinsDir =
        platform::FullPathName(SkinsDir(m_baseDir)).value_or(std::string());
    switch (*page) {
        case Page::PlayerSkin:
            m_playerSkin = SkinReference(entry, skinsDir);
            m_preview.LoadFromFile(SkinPicturePath(m_baseDir, m_playerSkin));
            PlayerToControls();
            break;
        case Page::GameSkin:
            m_gameSkin = SkinReference(entry, skinsDir);
            m_preview.LoadFromFile(SkinPicturePath(m_baseDir, m_gameSkin));
            SetItemText(IDC_GAME_SKIN, m_gameSkin);
            break;
        default:
            break;
    }
}
