// The dialog's run and copy lists: shown, emptied of an entry, offered candidates, and
// a copy entry's target edited by hand.

#include "game/RunCopyLists.h"
#include "platform/Text.h"
#include "platform/ui/Services.h"
#include "storage/BasePaths.h"
#include "ui/ConfigDlg.h"
#include "ui/Layout.h"

using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;

namespace {

// Rebuilds the list box with one line per entry, added in the order of the entries, since callers
// use a line's number as an index into them. Only the lines show the game directory; the entries
// are not changed. ResetContent also drops the selection.
void Fill(CListBox& list, const CStringArray& entries, const std::string& gameDir) {
    list.ResetContent();
    for (const std::string& entry : entries)
        list.AddString(EntryAsShown(entry, gameDir));
}

// Removes the entry of the list's current line; false when there is none.
bool RemoveSelected(CListBox& list, CStringArray& entries) {
    // The index is used only once a line is known to be chosen. Just the entries change here, so a
    // caller has to refill the list box on true.
    const std::optional<std::size_t> line = SelectedEntry(list, entries.size());
    return line && RemoveEntry(entries, *line) == ListChange::Done;
}

}  // namespace

void CConfigDlg::FillRunList() {
    Fill(m_listRun, m_runList, m_gameDir);
}

void CConfigDlg::FillCopyList() {
    Fill(m_listCopy, m_copyList, m_gameDir);
}

void CConfigDlg::OnClickedRemoveRun() {
    if (RemoveSelected(m_listRun, m_runList))
        FillRunList();
}

void CConfigDlg::OnClickedRemoveCopy() {
    if (RemoveSelected(m_listCopy, m_copyList))
        FillCopyList();
}

void CConfigDlg::OnClickedAddRun() {
    platform::ui::CWaitCursor wait;
    // Cleared before the check, because the scan may be skipped: the candidates of an earlier
    // click would otherwise be offered again.
    m_catalogPaths.clear();
    // No game directory is no place to look: "\*.*" alone would walk the whole disk.
    if (!m_gameDir.empty())
        ScanCatalog(m_gameDir, "\\*.*", "exe");
    m_listCatalog.ResetContent();
    for (const std::string& candidate : m_catalogPaths)
        m_listCatalog.AddString(WithoutPrefix(candidate, m_gameDir));
    // The catalog is laid over the run list, so the list and its buttons are hidden first. Without
    // candidates they are shown again, in case an earlier click had hidden them.
    if (!m_catalogPaths.empty()) {
        ShowItems({IDC_RUN_LIST, IDC_ADD_RUN, IDC_REMOVE_RUN}, SW_HIDE);
        MoveItem(IDC_CATALOG, CatalogOverListPlace());
        ShowItem(IDC_CATALOG, SW_SHOW);
        ShowHintAt(IDS_HINT_RUN_CANDIDATES, kRunHintPlace);
    } else {
        ShowItems({IDC_RUN_LIST, IDC_ADD_RUN, IDC_REMOVE_RUN}, SW_SHOW);
        FillRunList();
        ShowHintAt(IDS_HINT_NO_PROGRAMS, kRunHintPlace);
    }
}

void CConfigDlg::OnClickedAddCopy() {
    platform::ui::CWaitCursor wait;
    m_catalogPaths.clear();
    const std::string users = UsersDir(m_baseDir);
    ScanCatalog(users, "\\*.*", "copy");
    m_listCatalog.ResetContent();
    for (const std::string& candidate : m_catalogPaths) {
        // Only what stands before the "=" is shown, without the users directory: a file
        // users\anna\saves\slot1.sav below the base directory appears as \anna\saves\slot1.sav.
        m_listCatalog.AddString(
            WithoutPrefix(platform::SplitAt(candidate, "=", platform::SplitPart::Before), users));
    }
    ShowItems({IDC_COPY_LIST, IDC_LABEL_SECOND, IDC_GAME_URL, IDC_SET_COPY, IDC_ADD_COPY,
               IDC_REMOVE_COPY, IDC_HINT},
              SW_HIDE);
    MoveItem(IDC_CATALOG, CatalogOverListPlace());
    ShowItem(IDC_CATALOG, SW_SHOW);
    SetItemText(IDC_LABEL_COPY, LoadText(IDS_CHOOSE_COPY_FILES));
}

void CConfigDlg::OnDblclkCopyList() {
    const std::optional<std::size_t> line = SelectedEntry(m_listCopy, m_copyList.size());
    if (!line)
        return;
    SetItemText(IDC_GAME_URL, CopyTargetOf(m_copyList[*line]));
    // The index is remembered here and not read from the list when the target is set, because each
    // refill of the list drops its selection.
    m_copyEditIndex = static_cast<int>(*line);
}

void CConfigDlg::OnClickedSetCopyTarget() {
    // A negative index means that no entry is being edited.
    if (m_copyEditIndex < 0)
        return;
    const std::string target = ItemText(IDC_GAME_URL);
    // After Done the index is kept, so a further click changes the same entry again. A refused
    // target leaves the typed text in the edit, where it can be corrected.
    switch (SetCopyTarget(m_copyList, static_cast<std::size_t>(m_copyEditIndex), target)) {
        case ListChange::Done:
            FillCopyList();
            break;
        case ListChange::Outside:
            ShowWarning(this, LoadText(IDS_COPY_TARGET_OUTSIDE));
            break;
        case ListChange::Full:
        case ListChange::NoEntry:
            break;
    }
}
