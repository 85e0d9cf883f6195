#include "platform/Text.h"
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
    const auto player = tree->InsertItem(LoadText(142), root, TreeInsert::Last);
    const auto games = tree->InsertItem(LoadText(148), root, TreeInsert::Last);
    tree->InsertItem(LoadText(147), player, TreeInsert::Sort);
    tree->InsertItem(LoadText(143), player, TreeInsert::Sort);
    tree->InsertItem(LoadText(149), games, TreeInsert::First);
    tree->InsertItem(LoadText(144), games, TreeInsert::Last);
    tree->InsertItem(LoadText(145), games, TreeInsert::Last);
    tree->InsertItem(LoadText(146), games, TreeInsert::Last);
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

    if (text == LoadText(167)) {
        hint(166);
    } else if (text == LoadText(147)) {
        SetStatusText(LoadText(137));
        MoveItem(IDC_LABEL_DIR, 190, 57, 90, 20);
        show({IDC_LABEL_NAME, IDC_PLAYER_NAME, IDC_LABEL_DIR, IDC_PLAYER_DIR, IDC_LABEL_LOGON,
              IDC_LAST_LOGON, IDC_LABEL_CREATED, IDC_CREATED, IDC_SAVE, IDC_PASSWORD});
        SetItemText(IDC_LABEL_SECOND, LoadText(160));
        MoveItem(IDC_LABEL_SECOND, 190, 190, 90, 22);
        ShowItem(IDC_LABEL_SECOND, SW_SHOW);
        SetItemText(IDC_HINT, LoadText(175));
        MoveItem(IDC_HINT, 280, 215, 200, 110);
        ShowItem(IDC_HINT, SW_SHOW);
        playerTitle();
    } else if (text == LoadText(143)) {
        SetStatusText(LoadText(135));
        m_preview.LoadFromFile(m_baseDir + m_playerSkin + "\\title.bmp");
        show({IDC_LABEL_SKIN, IDC_PLAYER_SKIN, IDC_BROWSE_SKINS, IDC_PREVIEW, IDC_SAVE});
        playerTitle();
    } else if (text == LoadText(142)) {
        hint(165);
    } else if (text == LoadText(148)) {
        SetStatusText(LoadText(138));
        FillGameList();
        show({IDC_LABEL_GAMES, IDC_GAME_LIST});
        MoveItem(IDC_HINT, 250, 190, 300, 120);
        hint(174);
    } else if (m_gameFile.empty()) {
        hint(139);
    } else if (text == LoadText(149)) {
        SetStatusText(LoadText(134));
        MoveItem(IDC_LABEL_DIR, 160, 198, 290, 20);
        show({IDC_LABEL_DIR, IDC_LABEL_URL});
        SetItemText(IDC_GAME_URL, m_gameUrl);
        ShowItem(IDC_GAME_URL, SW_SHOW);
        MoveItem(IDC_GAME_URL, 250, 55, 290, 20);
        show(
            {IDC_LABEL_INFO, IDC_GAME_INFO, IDC_LABEL_NAME, IDC_GAME_NAME, IDC_GAME_DIR, IDC_SAVE});
        gameTitle();
    } else if (text == LoadText(144)) {
        SetStatusText(LoadText(136));
        m_gameSkin = ItemText(IDC_GAME_SKIN);
        m_preview.LoadFromFile(m_baseDir + m_gameSkin + "\\title.bmp");
        show({IDC_LABEL_SKIN, IDC_GAME_SKIN, IDC_BROWSE_SKINS, IDC_PREVIEW, IDC_SAVE});
        gameTitle();
    } else if (text == LoadText(145)) {
        SetStatusText(LoadText(140));
        m_copyEditIndex = -1;
        FillCopyList();
        show(
            {IDC_LABEL_COPY, IDC_COPY_LIST, IDC_ADD_COPY, IDC_SET_COPY, IDC_REMOVE_COPY, IDC_SAVE});
        gameTitle();
        SetItemText(IDC_LABEL_COPY, LoadText(145));
        MoveItem(IDC_GAME_URL, 230, 230, 260, 22);
        ShowItem(IDC_GAME_URL, SW_SHOW);
        SetItemText(IDC_GAME_URL, "");
        // The player page leaves this label narrow over the hint's row; the game directory
        // in front of the path edit needs its own row to be read.
        MoveItem(IDC_LABEL_SECOND, 170, 210, 320, 20);
        ShowItem(IDC_LABEL_SECOND, SW_SHOW);
        SetItemText(IDC_LABEL_SECOND, m_gameDir + " +");
        MoveItem(IDC_HINT, 170, 190, 320, 22);
        hint(173);
    } else if (text == LoadText(146)) {
        SetStatusText(LoadText(141));
        FillRunList();
        show({IDC_LABEL_RUN, IDC_RUN_LIST, IDC_ADD_RUN, IDC_REMOVE_RUN, IDC_SAVE});
        gameTitle();
    }
}
