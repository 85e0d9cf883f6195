#include "platform/Text.h"
#include "res/Titles.h"
#include "storage/BasePaths.h"
#include "ui/ConfigDlg.h"
#include "ui/Layout.h"

using platform::ui::CTreeCtrl;
using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;
using platform::ui::TreeInsert;

// Must equal the root's text in the page table, since PageOfItem compares exactly; otherwise the
// root would not open the welcome page.
std::string TreeRootText() {
    return platform::Utf8ToCp1251("Дерево закладок");
}

void CConfigDlg::BuildTabTree(std::string path) {
    LoadPlayerProfile(path);
    LayoutControls();
    PlayerToControls();
    // As the controls hold it: what they give back of the values read is no edit.
    m_playerSaved = PlayerOnScreen();
    ShowEditorControls(SW_HIDE);

    auto* tree = GetDlgItemAs<CTreeCtrl>(IDC_TAB_TREE);
    if (tree == nullptr)
        return;
    tree->ShowWindow(SW_SHOW);
    const Place place = EditorPlaceOf(IDC_TAB_TREE);
    tree->MoveWindow(place.x, place.y, place.width, place.height);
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
    const std::optional<Page> page = SelectedPage(!m_gameFile.empty());
    if (!page)
        return;
    // Reached only with an item selected; without one the old page stays as it is.
    ShowEditorControls(SW_HIDE);
    SetWindowText(kTitleWaiting);
    OpenPage(PageRowOf(*page));
}

std::optional<Page> CConfigDlg::SelectedPage(bool gameOpen) const {
    const auto* tree = GetDlgItemAs<CTreeCtrl>(IDC_TAB_TREE);
    const auto item = tree ? tree->GetSelectedItem() : nullptr;
    if (item == nullptr)
        return std::nullopt;
    return PageOfItem(tree->GetItemText(item), gameOpen);
}

bool CConfigDlg::IsPageShown(Page page) const {
    // A page counts as shown by its marker's visibility, not by the tree's selection; one without
    // a marker is never reported as shown.
    const int marker = PageRowOf(page).marker;
    return marker != 0 && IsItemVisible(marker);
}

void CConfigDlg::OpenPage(const PageRow& row, PageOpening opening) {
    for (const PageStep& step : row.steps) {
        if (step.itemOnly && opening != PageOpening::FromItem)
            continue;
        switch (step.kind) {
            case PageStep::Status:
                SetStatusText(LoadText(step.text));
                break;
            case PageStep::Fill:
                FillPage(step.fill);
                break;
            case PageStep::ShowControls:
                ShowItems(ControlsShownOn(row.page, opening), SW_SHOW);
                break;
            case PageStep::Move:
                MoveItem(step.id, step.place);
                break;
            case PageStep::Caption:
                SetItemText(step.id, LoadText(step.text));
                break;
            case PageStep::SetText:
                SetItemText(step.id, PageFieldText(step.field));
                break;
            case PageStep::Hint:
                ShowHint(step.text);
                break;
            case PageStep::Title:
                SetWindowText(step.title == PageTitle::Player
                                  ? PlayerPageTitle(Quoted(m_playerName))
                                  : GamePageTitle(Quoted(m_gameName)));
                break;
        }
    }
}

void CConfigDlg::FillPage(PageFill fill) {
    switch (fill) {
        case PageFill::GameList:
            FillGameList();
            break;
        case PageFill::PlayerSkinPreview:
            m_preview.LoadFromFile(SkinPicturePath(m_baseDir, m_playerSkin));
            break;
        case PageFill::GameSkinPreview:
            // Taken before the preview loads, so that picture and field match the edit.
            m_gameSkin = ItemText(IDC_GAME_SKIN);
            m_preview.LoadFromFile(SkinPicturePath(m_baseDir, m_gameSkin));
            break;
        case PageFill::CopyList:
            // An index kept from an earlier visit could name the wrong entry after refilling.
            m_copyEditIndex = -1;
            FillCopyList();
            break;
        case PageFill::RunList:
            FillRunList();
            break;
    }
}

std::string CConfigDlg::PageFieldText(PageText field) const {
    switch (field) {
        case PageText::WebSite:
            return m_gameUrl;
        case PageText::Empty:
            return {};
        case PageText::GameDirectory:
            return m_gameDir + " +";
    }
    return {};
}
