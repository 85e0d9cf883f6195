/*
 * Checks the page table and its lookups as plain data: no dialog is opened, the functions are
 * called directly. The first two tests compare them with expectations written out by hand, from
 * item text to page and from page to what Save writes. The last two go through kAllPages and take
 * their expectations from the rows themselves, so the controls shown for a page must agree with
 * the fields of its row. Item texts come from the string table through LoadText, so a reworded
 * item needs no change here.
 */
#include "ui/Pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "res/Resource.h"
#include "ui/StringTable.h"

namespace {

// Each text is looked up twice, with a game profile open and without one. The player skin's text
// with one space added must be no page's, which rules out trimming and matching by prefix.
TEST(PagesTest, AnItemOpensThePageItsTextNamesAndGamePagesWaitForAGame) {
    struct Case {
        std::string item;
        Page withGame, withoutGame;
    } cases[] = {
        {LoadText(IDS_PAGE_ROOT), Page::Welcome, Page::Welcome},
        {LoadText(IDS_PAGE_PLAYER_GENERAL), Page::PlayerGeneral, Page::PlayerGeneral},
        {LoadText(IDS_PAGE_PLAYER_SKIN), Page::PlayerSkin, Page::PlayerSkin},
        {LoadText(IDS_PAGE_PLAYER_SETTINGS), Page::PlayerSettings, Page::PlayerSettings},
        {LoadText(IDS_PAGE_GAME_LIST), Page::GameList, Page::GameList},
        {LoadText(IDS_PAGE_GAME_GENERAL), Page::GameGeneral, Page::NoGame},
        {LoadText(IDS_PAGE_GAME_SKIN), Page::GameSkin, Page::NoGame},
        {LoadText(IDS_PAGE_COPY_FILES), Page::CopyFiles, Page::NoGame},
        {LoadText(IDS_PAGE_RUN_FILES), Page::RunFiles, Page::NoGame},
        // Exact texts only; a text no page has shows the hint while no game is open.
        {"no such page", Page::None, Page::NoGame},
        {LoadText(IDS_PAGE_PLAYER_SKIN) + " ", Page::None, Page::NoGame},
        {"", Page::None, Page::NoGame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(PageOfItem(c.item, true), c.withGame);
        EXPECT_EQ(PageOfItem(c.item, false), c.withoutGame);
    }
}

TEST(PagesTest, SaveWritesThePlayerOnPlayerPagesAndTheGameOnGamePagesOnly) {
    const std::pair<Page, PageSave> pages[] = {
        {Page::Welcome, PageSave::Nothing},
        {Page::PlayerGeneral, PageSave::PlayerProfile},
        {Page::PlayerSkin, PageSave::PlayerProfile},
        {Page::PlayerSettings, PageSave::Nothing},
        {Page::GameList, PageSave::Nothing},
        {Page::NoGame, PageSave::Nothing},
        {Page::GameGeneral, PageSave::GameProfile},
        {Page::GameSkin, PageSave::GameProfile},
        {Page::CopyFiles, PageSave::GameProfile},
        {Page::RunFiles, PageSave::GameProfile},
        {Page::None, PageSave::Nothing},
    };
    for (const auto& [page, saves] : pages) {
        // The row must name the page that was asked for. Comparing `saves` alone would not notice
        // a neighbour's row, as CopyFiles and RunFiles save the same thing.
        EXPECT_EQ(PageRowOf(page).page, page);
        EXPECT_EQ(PageRowOf(page).saves, saves) << static_cast<int>(page);
    }
    EXPECT_TRUE(PageRowOf(Page::None).steps.empty());
}

// A page missing from this list is skipped by both tests below without a failure, so a new page
// has to be added here by hand.
constexpr Page kAllPages[] = {Page::Welcome,        Page::PlayerGeneral, Page::PlayerSkin,
                              Page::PlayerSettings, Page::GameList,      Page::NoGame,
                              Page::GameGeneral,    Page::GameSkin,      Page::CopyFiles,
                              Page::RunFiles,       Page::None};

bool Shows(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Save goes by the tree's selected item: its button shows where that item's page saves,
// and not on a page shown while the tree selects another item.
TEST(PagesTest, TheSaveButtonShowsOnThePagesThatSave) {
    for (Page page : kAllPages) {
        SCOPED_TRACE(static_cast<int>(page));
        EXPECT_EQ(Shows(ControlsShownOn(page, PageOpening::FromItem), IDC_SAVE),
                  PageRowOf(page).saves != PageSave::Nothing);
        EXPECT_FALSE(Shows(ControlsShownOn(page, PageOpening::FromGameList), IDC_SAVE));
    }
}

// A page is told on the screen by its marker, so no other page may show it.
TEST(PagesTest, APagesMarkerIsShownByThatPageAlone) {
    for (Page page : kAllPages) {
        const int marker = PageRowOf(page).marker;
        // 0 stands for a page without a marker and is no control to look for.
        if (marker == 0)
            continue;
        SCOPED_TRACE(marker);
        for (Page other : kAllPages) {
            // One comparison checks both directions: the marker is shown on its own page and on no
            // other, so a marker whose control row does not name its page fails too.
            EXPECT_EQ(Shows(ControlsShownOn(other, PageOpening::FromItem), marker), other == page);
        }
    }
}

}  // namespace
