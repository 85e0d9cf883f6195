/*
 * Describes the pages of the editor as data: for each one a list of steps, and a table row with
 * its tree text, the control that marks it as shown and what saving there writes. PageOfItem turns
 * the text of a tree item into a page, and PageRowOf turns that page into its row, whose steps the
 * dialog then takes in order. No window is touched here. Because controls are shared between pages
 * and keep the place and text they were last given, a page has to set again whatever another page
 * changes.
 */
#include "ui/Pages.h"

#include "res/Resource.h"
#include "ui/StringTable.h"

namespace {

// The makers below fill only the members their kind uses and leave the rest at their defaults.
constexpr PageStep Status(int text) {
    return {.kind = PageStep::Status, .text = text};
}
constexpr PageStep Fill(PageFill fill) {
    return {.kind = PageStep::Fill, .fill = fill};
}
constexpr PageStep Show(int id) {
    return {.kind = PageStep::Show, .id = id};
}
// Keeps a view of the ids, not a copy, so the array must outlive the step. The arrays in this file
// are constants at namespace scope and do.
constexpr PageStep Show(std::span<const int> ids) {
    return {.kind = PageStep::Show, .ids = ids};
}
constexpr PageStep Move(int id, Place place) {
    return {.kind = PageStep::Move, .id = id, .place = place};
}
// Takes the text from the string table; SetText takes it from a field of the dialog instead.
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

constexpr PageStep kWelcome[] = {Hint(IDS_HINT_WELCOME)};

constexpr int kPlayerGeneralShown[] = {
    IDC_LABEL_NAME, IDC_PLAYER_NAME,   IDC_LABEL_DIR, IDC_PLAYER_DIR, IDC_LABEL_LOGON,
    IDC_LAST_LOGON, IDC_LABEL_CREATED, IDC_CREATED,   IDC_SAVE,       IDC_PASSWORD,
};
// The directory label gets its usual place again because the game's general page moves it.
// IDC_LABEL_SECOND names the password here: it starts at 190 and is 90 wide, so it ends at 280,
// where the password edit begins.
constexpr PageStep kPlayerGeneral[] = {
    Status(IDS_STATUS_PLAYER_GENERAL),
    Move(IDC_LABEL_DIR, {190, 57, 90, 20}),
    Show(kPlayerGeneralShown),
    Caption(IDC_LABEL_SECOND, IDS_LABEL_PASSWORD),
    Move(IDC_LABEL_SECOND, {190, 190, 90, 22}),
    Show(IDC_LABEL_SECOND),
    Caption(IDC_HINT, IDS_HINT_PASSWORD),
    Move(IDC_HINT, {280, 215, 200, 110}),
    Show(IDC_HINT),
    Title(PageTitle::Player),
};

// Save is named on each page that can be saved, since pages start with it hidden.
constexpr int kPlayerSkinShown[] = {IDC_LABEL_SKIN, IDC_PLAYER_SKIN, IDC_BROWSE_SKINS, IDC_PREVIEW,
                                    IDC_SAVE};
constexpr PageStep kPlayerSkin[] = {
    Status(IDS_STATUS_PLAYER_SKIN),
    Fill(PageFill::PlayerSkinPreview),
    Show(kPlayerSkinShown),
    Title(PageTitle::Player),
};

constexpr PageStep kPlayerSettings[] = {Hint(IDS_HINT_PLAYER_SETTINGS)};

constexpr int kGameListShown[] = {IDC_LABEL_GAMES, IDC_GAME_LIST};
// The list ends at 30 + 150 = 180, so the hint moved to 190 stands just below it.
constexpr PageStep kGameList[] = {
    Status(IDS_STATUS_GAME_LIST),         Fill(PageFill::GameList), Show(kGameListShown),
    Move(IDC_HINT, {250, 190, 300, 120}), Hint(IDS_HINT_GAME_LIST),
};

constexpr PageStep kNoGame[] = {Hint(IDS_HINT_NO_GAME)};

constexpr int kGameGeneralLabels[] = {IDC_LABEL_DIR, IDC_LABEL_URL};
constexpr int kGameGeneralShown[] = {IDC_LABEL_INFO, IDC_GAME_INFO, IDC_LABEL_NAME,
                                     IDC_GAME_NAME,  IDC_GAME_DIR,  IDC_SAVE};
// The edit of the web site is moved back because the copy files page takes it to 230,230. The
// directory label comes down to 198, beside the game directory's edit at 195.
constexpr PageStep kGameGeneral[] = {
    Status(IDS_STATUS_GAME_GENERAL),
    Move(IDC_LABEL_DIR, {160, 198, 290, 20}),
    Show(kGameGeneralLabels),
    // The label of the copy list is hidden, so the web site goes back into its field.
    SetText(IDC_GAME_URL, PageText::WebSite),
    Show(IDC_GAME_URL),
    Move(IDC_GAME_URL, {250, 55, 290, 20}),
    Show(kGameGeneralShown),
    Title(PageTitle::Game),
};

constexpr int kGameSkinShown[] = {IDC_LABEL_SKIN, IDC_GAME_SKIN, IDC_BROWSE_SKINS, IDC_PREVIEW,
                                  IDC_SAVE};
constexpr PageStep kGameSkin[] = {
    Status(IDS_STATUS_GAME_SKIN),
    Fill(PageFill::GameSkinPreview),
    Show(kGameSkinShown),
    Title(PageTitle::Game),
};

// IDC_LABEL_COPY is also the control that marks this page as shown. If the edit were emptied
// before this label is visible, the change handler would store the empty text as the game's web
// site.
constexpr int kCopyFilesShown[] = {IDC_LABEL_COPY, IDC_COPY_LIST,   IDC_ADD_COPY,
                                   IDC_SET_COPY,   IDC_REMOVE_COPY, IDC_SAVE};
// The rows below the list are tight: it ends at 50 + 137 = 187, the hint starts at 190, the label
// at 210 and the path edit at 230. A change to one height or place affects the next.
constexpr PageStep kCopyFiles[] = {
    Status(IDS_STATUS_COPY_FILES),
    Fill(PageFill::CopyList),
    Show(kCopyFilesShown),
    Title(PageTitle::Game),
    Caption(IDC_LABEL_COPY, IDS_PAGE_COPY_FILES),
    // The web site's edit becomes the copy target's; the label of the copy list shows
    // already, so emptying it leaves the web site as it is.
    Move(IDC_GAME_URL, {230, 230, 260, 22}),
    Show(IDC_GAME_URL),
    SetText(IDC_GAME_URL, PageText::Empty),
    // The player page leaves this label narrow over the hint's row; the game directory in
    // front of the path edit needs its own row to be read.
    Move(IDC_LABEL_SECOND, {170, 210, 320, 20}),
    Show(IDC_LABEL_SECOND),
    SetText(IDC_LABEL_SECOND, PageText::GameDirectory),
    Move(IDC_HINT, {170, 190, 320, 22}),
    Hint(IDS_HINT_COPY_TARGET),
};

constexpr int kRunFilesShown[] = {IDC_LABEL_RUN, IDC_RUN_LIST, IDC_ADD_RUN, IDC_REMOVE_RUN,
                                  IDC_SAVE};
constexpr PageStep kRunFiles[] = {
    Status(IDS_STATUS_RUN_FILES),
    Fill(PageFill::RunList),
    Show(kRunFilesShown),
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
