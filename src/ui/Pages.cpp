#include "ui/Pages.h"

#include "res/Resource.h"
#include "ui/StringTable.h"

namespace {

constexpr PageStep Status(int text) {
    return {.kind = PageStep::Status, .text = text};
}
constexpr PageStep Fill(PageFill fill) {
    return {.kind = PageStep::Fill, .fill = fill};
}
constexpr PageStep ShowControls() {
    return {.kind = PageStep::ShowControls};
}
constexpr PageStep Move(int id, Place place) {
    return {.kind = PageStep::Move, .id = id, .place = place};
}
constexpr PageStep Caption(int id, int text) {
    return {.kind = PageStep::Caption, .id = id, .text = text};
}
constexpr PageStep SetText(int id, PageText field) {
    return {.kind = PageStep::SetText, .id = id, .field = field};
}
constexpr PageStep Hint(int text) {
    return {.kind = PageStep::Hint, .text = text};
}
constexpr PageStep Title(PageTitle title) {
    return {.kind = PageStep::Title, .title = title};
}
// A step that is the tree item's own: a page opened from elsewhere leaves it out.
constexpr PageStep ItemOnly(PageStep step) {
    step.itemOnly = true;
    return step;
}

constexpr PageStep kWelcome[] = {Hint(IDS_HINT_WELCOME)};

constexpr PageStep kPlayerGeneral[] = {
    Status(IDS_STATUS_PLAYER_GENERAL),
    Move(IDC_LABEL_DIR, {190, 57, 90, 20}),
    ShowControls(),
    Caption(IDC_LABEL_SECOND, IDS_LABEL_PASSWORD),
    Move(IDC_LABEL_SECOND, {190, 190, 90, 22}),
    Move(IDC_HINT, {280, 215, 200, 110}),
    Hint(IDS_HINT_PASSWORD),
    Title(PageTitle::Player),
};

constexpr PageStep kPlayerSkin[] = {
    Status(IDS_STATUS_PLAYER_SKIN),
    Fill(PageFill::PlayerSkinPreview),
    ShowControls(),
    Title(PageTitle::Player),
};

constexpr PageStep kPlayerSettings[] = {Hint(IDS_HINT_PLAYER_SETTINGS)};

constexpr PageStep kGameList[] = {
    Status(IDS_STATUS_GAME_LIST),         Fill(PageFill::GameList), ShowControls(),
    Move(IDC_HINT, {250, 190, 300, 120}), Hint(IDS_HINT_GAME_LIST),
};

constexpr PageStep kNoGame[] = {Hint(IDS_HINT_NO_GAME)};

// Also the screen of a game profile just opened from the game list, where the tree still
// selects the list's item: what goes by the selected item is left out there (the title
// here, the Save button by its row).
constexpr PageStep kGameGeneral[] = {
    Status(IDS_STATUS_GAME_GENERAL),
    Move(IDC_LABEL_DIR, {160, 198, 290, 20}),
    ShowControls(),
    // The label of the copy list is hidden, so the web site goes back into its field.
    SetText(IDC_GAME_URL, PageText::WebSite),
    Move(IDC_GAME_URL, {250, 55, 290, 20}),
    ItemOnly(Title(PageTitle::Game)),
};

constexpr PageStep kGameSkin[] = {
    Status(IDS_STATUS_GAME_SKIN),
    Fill(PageFill::GameSkinPreview),
    ShowControls(),
    Title(PageTitle::Game),
};

constexpr PageStep kCopyFiles[] = {
    Status(IDS_STATUS_COPY_FILES),
    Fill(PageFill::CopyList),
    ShowControls(),
    Title(PageTitle::Game),
    Caption(IDC_LABEL_COPY, IDS_PAGE_COPY_FILES),
    // The web site's edit becomes the copy target's; the label of the copy list shows
    // already, so emptying it leaves the web site as it is.
    Move(IDC_GAME_URL, {230, 230, 260, 22}),
    SetText(IDC_GAME_URL, PageText::Empty),
    // The player page leaves this label narrow over the hint's row; the game directory in
    // front of the path edit needs its own row to be read.
    Move(IDC_LABEL_SECOND, {170, 210, 320, 20}),
    SetText(IDC_LABEL_SECOND, PageText::GameDirectory),
    Move(IDC_HINT, {170, 190, 320, 22}),
    Hint(IDS_HINT_COPY_TARGET),
};

constexpr PageStep kRunFiles[] = {
    Status(IDS_STATUS_RUN_FILES),
    Fill(PageFill::RunList),
    ShowControls(),
    Title(PageTitle::Game),
};

// In the order in which an item's text is recognised.
constexpr PageRow kPages[] = {
    {Page::Welcome, IDS_PAGE_ROOT, 0, PageSave::Nothing, kWelcome},
    {Page::PlayerGeneral, IDS_PAGE_PLAYER_GENERAL, IDC_PLAYER_NAME, PageSave::PlayerProfile,
     kPlayerGeneral},
    {Page::PlayerSkin, IDS_PAGE_PLAYER_SKIN, IDC_PLAYER_SKIN, PageSave::PlayerProfile, kPlayerSkin},
    {Page::PlayerSettings, IDS_PAGE_PLAYER_SETTINGS, 0, PageSave::Nothing, kPlayerSettings},
    {Page::GameList, IDS_PAGE_GAME_LIST, IDC_GAME_LIST, PageSave::Nothing, kGameList},
    {Page::NoGame, 0, 0, PageSave::Nothing, kNoGame},
    {Page::GameGeneral, IDS_PAGE_GAME_GENERAL, IDC_LABEL_URL, PageSave::GameProfile, kGameGeneral},
    {Page::GameSkin, IDS_PAGE_GAME_SKIN, IDC_GAME_SKIN, PageSave::GameProfile, kGameSkin},
    {Page::CopyFiles, IDS_PAGE_COPY_FILES, IDC_LABEL_COPY, PageSave::GameProfile, kCopyFiles},
    {Page::RunFiles, IDS_PAGE_RUN_FILES, IDC_LABEL_RUN, PageSave::GameProfile, kRunFiles},
};

// Stands for no page at all: it has no steps, no marking control and nothing to save.
constexpr PageRow kNoPage{Page::None, 0, 0, PageSave::Nothing, {}};

}  // namespace

// The first matching row wins, so the order of the table matters. With no game open, the NoGame
// row accepts every text that the rows before it did not, so the text of the game skin page gives
// NoGame. With a game open that row never matches, and the same text reaches its own row.
Page PageOfItem(std::string_view text, bool gameOpen) {
    for (const PageRow& row : kPages) {
        if (row.page == Page::NoGame ? !gameOpen : text == LoadText(row.item))
            return row.page;
    }
    // Reached only while a game is open; otherwise the NoGame row has already answered, even for
    // an unknown text.
    return Page::None;
}

// The reference is to a constant that lives as long as the program, so callers may keep it.
// Page::None has no row in the table and gets kNoPage.
const PageRow& PageRowOf(Page page) {
    for (const PageRow& row : kPages) {
        if (row.page == page)
            return row;
    }
    return kNoPage;
}

std::vector<int> ControlsShownOn(Page page, PageOpening opening) {
    std::vector<int> ids;
    for (const ControlRow& row : ControlRows()) {
        if (row.pages.Has(page) && (opening == PageOpening::FromItem || !row.itemOnly))
            ids.push_back(row.id);
    }
    return ids;
}
