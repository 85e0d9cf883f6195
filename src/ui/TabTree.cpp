#include "platform/Text.h"
#include "storage/BasePaths.h"
#include "ui/ConfigDlg.h"

using platform::ui::CTreeCtrl;
using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;
using platform::ui::TreeInsert;

std::string TreeRootText() {
    return platform::Utf8ToCp1251("Дерево закладок");
}

void CConfigDlg::BuildTabTree(std::string path) {
    LoadPlayerProfile(path);
    LayoutControls();
    PlayerToControls();
    ShowEditorControls(SW_HIDE);

    auto* tree = GetDlgItemAs<CTreeCtrl>(IDC_TAB_TREE);
    if (tree == nullptr)
        return;
    tree->ShowWindow(SW_SHOW);
    tree->MoveWindow(5, 25, 150, 300);
    tree->DeleteAllItems();
    const auto root = tree->InsertItem(TreeRootText());
    const auto player =
        tree->InsertItem(LoadText(IDS_PAGE_PLAYER_SETTINGS), root, TreeInsert::Last);
    const auto games = tree->InsertItem(LoadText(IDS_PAGE_GAME_LIST), root, TreeInsert::Last);
    tree->InsertItem(LoadText(IDS_PAGE_PLAYER_GENERAL), player, TreeInsert::Sort);
    tree->InsertItem(LoadText(IDS_PAGE_PLAYER_SKIN), player, TreeInsert::Sort);
    tree->InsertItem(LoadText(IDS_PAGE_GAME_GENERAL), games, TreeInsert::First);
    tree->InsertItem(LoadText(IDS_PAGE_GAME_SKIN), games, TreeInsert::Last);
    tree->InsertItem(LoadText(IDS_PAGE_COPY_FILES), games, TreeInsert::Last);
    tree->InsertItem(LoadText(IDS_PAGE_RUN_FILES), games, TreeInsert::Last);
    tree->Expand(root);
    tree->Expand(player);
    tree->Expand(games);
}

void CConfigDlg::OnSelchangedTabTree() {
    auto* tree = GetDlgItemAs<CTreeCtrl>(IDC_TAB_TREE);
    const auto item = tree ? tree->GetSelectedItem() : nullptr;
    if (item == nullptr)
        return;
    const std::string text = tree->GetItemText(item);
    ShowEditorControls(SW_HIDE);
    SetWindowText("KestrovinConfig: waiting for order");

    const auto hint = [this](int textId) {
        SetItemText(IDC_HINT, LoadText(textId));
        ShowItem(IDC_HINT, SW_SHOW);
    };
    const auto show = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            ShowItem(id, SW_SHOW);
    };
    const auto playerTitle = [this] {
        SetWindowText("KestrovinConfig: edit " + Quoted(m_playerName));
    };
    const auto gameTitle = [this] {
        SetWindowText("KestrovinConfig: edit game " + Quoted(m_gameName));
    };

    if (text == LoadText(IDS_PAGE_ROOT)) {
        hint(IDS_HINT_WELCOME);
    } else if (text == LoadText(IDS_PAGE_PLAYER_GENERAL)) {
        SetStatusText(LoadText(IDS_STATUS_PLAYER_GENERAL));
        MoveItem(IDC_LABEL_DIR, 190, 57, 90, 20);
        show({IDC_LABEL_NAME, IDC_PLAYER_NAME, IDC_LABEL_DIR, IDC_PLAYER_DIR, IDC_LABEL_LOGON,
              IDC_LAST_LOGON, IDC_LABEL_CREATED, IDC_CREATED, IDC_SAVE, IDC_PASSWORD});
        SetItemText(IDC_LABEL_SECOND, LoadText(IDS_LABEL_PASSWORD));
        MoveItem(IDC_LABEL_SECOND, 190, 190, 90, 22);
        ShowItem(IDC_LABEL_SECOND, SW_SHOW);
        SetItemText(IDC_HINT, LoadText(IDS_HINT_PASSWORD));
        MoveItem(IDC_HINT, 280, 215, 200, 110);
        ShowItem(IDC_HINT, SW_SHOW);
        playerTitle();
    } else if (text == LoadText(IDS_PAGE_PLAYER_SKIN)) {
        SetStatusText(LoadText(IDS_STATUS_PLAYER_SKIN));
        m_preview.LoadFromFile(SkinPicturePath(m_baseDir, m_playerSkin));
        show({IDC_LABEL_SKIN, IDC_PLAYER_SKIN, IDC_BROWSE_SKINS, IDC_PREVIEW, IDC_SAVE});
        playerTitle();
    } else if (text == LoadText(IDS_PAGE_PLAYER_SETTINGS)) {
        hint(IDS_HINT_PLAYER_SETTINGS);
    } else if (text == LoadText(IDS_PAGE_GAME_LIST)) {
        SetStatusText(LoadText(IDS_STATUS_GAME_LIST));
        FillGameList();
        show({IDC_LABEL_GAMES, IDC_GAME_LIST});
        MoveItem(IDC_HINT, 250, 190, 300, 120);
        hint(IDS_HINT_GAME_LIST);
    } else if (m_gameFile.empty()) {
        hint(IDS_HINT_NO_GAME);
    } else if (text == LoadText(IDS_PAGE_GAME_GENERAL)) {
        SetStatusText(LoadText(IDS_STATUS_GAME_GENERAL));
        MoveItem(IDC_LABEL_DIR, 160, 198, 290, 20);
        show({IDC_LABEL_DIR, IDC_LABEL_URL});
        SetItemText(IDC_GAME_URL, m_gameUrl);
        ShowItem(IDC_GAME_URL, SW_SHOW);
        MoveItem(IDC_GAME_URL, 250, 55, 290, 20);
        show(
            {IDC_LABEL_INFO, IDC_GAME_INFO, IDC_LABEL_NAME, IDC_GAME_NAME, IDC_GAME_DIR, IDC_SAVE});
        gameTitle();
    } else if (text == LoadText(IDS_PAGE_GAME_SKIN)) {
        SetStatusText(LoadText(IDS_STATUS_GAME_SKIN));
        m_gameSkin = ItemText(IDC_GAME_SKIN);
        m_preview.LoadFromFile(SkinPicturePath(m_baseDir, m_gameSkin));
        show({IDC_LABEL_SKIN, IDC_GAME_SKIN, IDC_BROWSE_SKINS, IDC_PREVIEW, IDC_SAVE});
        gameTitle();
    } else if (text == LoadText(IDS_PAGE_COPY_FILES)) {
        SetStatusText(LoadText(IDS_STATUS_COPY_FILES));
        m_copyEditIndex = -1;
        FillCopyList();
        show(
            {IDC_LABEL_COPY, IDC_COPY_LIST, IDC_ADD_COPY, IDC_SET_COPY, IDC_REMOVE_COPY, IDC_SAVE});
        gameTitle();
        SetItemText(IDC_LABEL_COPY, LoadText(IDS_PAGE_COPY_FILES));
        MoveItem(IDC_GAME_URL, 230, 230, 260, 22);
        ShowItem(IDC_GAME_URL, SW_SHOW);
        SetItemText(IDC_GAME_URL, "");
        // The player page leaves this label narrow over the hint's row; the game directory
        // in front of the path edit needs its own row to be read.
        MoveItem(IDC_LABEL_SECOND, 170, 210, 320, 20);
        ShowItem(IDC_LABEL_SECOND, SW_SHOW);
        SetItemText(IDC_LABEL_SECOND, m_gameDir + " +");
        MoveItem(IDC_HINT, 170, 190, 320, 22);
        hint(IDS_HINT_COPY_TARGET);
    } else if (text == LoadText(IDS_PAGE_RUN_FILES)) {
        SetStatusText(LoadText(IDS_STATUS_RUN_FILES));
        FillRunList();
        show({IDC_LABEL_RUN, IDC_RUN_LIST, IDC_ADD_RUN, IDC_REMOVE_RUN, IDC_SAVE});
        gameTitle();
    }
}
