#pragma once
// The editor's pages as data. A page is a set of the dialog's controls made visible (the
// controls whose rows name the page, res/ControlTable.h), some moved or captioned, with a
// status text, a hint and a title: one row of a table per page, which the page switch walks
// and which every handler that depends on the page reads.

#include <span>
#include <string_view>
#include <vector>

#include "res/ControlTable.h"

// The title a page sets (the page switch first sets "waiting for order").
enum class PageTitle { Player, Game };

// What Save writes on a page.
enum class PageSave { Nothing, PlayerProfile, GameProfile };

// What a page loads before it shows its controls.
enum class PageFill {
    GameList,           // the game list, from the player's cfg directory
    PlayerSkinPreview,  // the preview of the player's skin
    GameSkinPreview,    // the game's skin taken from its edit, and its preview
    CopyList,           // the copy list, with no entry being edited
    RunList,            // the run list
};

// A text a page puts into a control from the dialog's fields.
enum class PageText {
    WebSite,        // the open game's web site
    Empty,          // nothing
    GameDirectory,  // the game directory and " +", in front of the copy target
};

// How a page is opened. Save and the window's title go by the tree's selected item, so a
// page shown while the tree selects another item (the general page of a game profile just
// opened from the game list) leaves out what is that item's own.
enum class PageOpening {
    FromItem,      // from the page's own tree item
    FromGameList,  // the general page, by opening a game profile from the game list
};

// One step of opening a page. Steps run in their order, which matters: an edit's change
// handler runs as soon as its text is set, and sees what is visible at that moment.
struct PageStep {
    enum Kind {
        Status,        // the status line := text
        Fill,          // the page's data: fill
        ShowControls,  // show the controls whose rows name the page
        Move,          // move control id to place
        Caption,       // the caption of control id := text
        SetText,       // the text of control id := field
        Hint,          // the hint := text, then show it
        Title,         // the window title := title
    } kind;
    int id = 0;
    int text = 0;  // a string-table id
    Place place = {};
    PageFill fill = {};
    PageText field = {};
    PageTitle title = {};
    // Taken only when the page is opened from its own tree item.
    bool itemOnly = false;
};

struct PageRow {
    Page page;
    int item;                         // the text of the tree item that opens it; 0: none
    int marker;                       // the control that shows only on this page; 0: none
    PageSave saves;                   // what Save writes
    std::span<const PageStep> steps;  // what opening it does, in order
};

// The page a tab tree item opens: its text is compared exactly with the texts of the
// pages' items, in the order of the table; while no game profile is open every text after
// the game list's, and one no page has, opens the no-game hint. None for a text no page
// has while a game profile is open.
Page PageOfItem(std::string_view text, bool gameOpen);

// The row of a page (Page::None has one without steps).
const PageRow& PageRowOf(Page page);

// The controls whose rows name `page`, in template order; opened from elsewhere than its
// tree item, without those that are the item's own.
std::vector<int> ControlsShownOn(Page page, PageOpening opening);
