#pragma once
// The editor's pages as data. A page is a set of the dialog's controls made visible, some
// moved or captioned, with a status text, a hint and a title: one row of a table per page,
// which the page switch walks and which every handler that depends on the page reads.

#include <span>
#include <string_view>

#include "ui/Layout.h"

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

// One step of opening a page. Steps run in their order, which matters: an edit's change
// handler runs as soon as its text is set, and sees what is visible at that moment.
struct PageStep {
    enum Kind {
        Status,   // the status line := text
        Fill,     // the page's data: fill
        Show,     // show control id, or every control of ids
        Move,     // move control id to place
        Caption,  // the caption of control id := text
        SetText,  // the text of control id := field
        Hint,     // the hint := text, then show it
        Title,    // the window title := title
    } kind;
    int id = 0;
    int text = 0;  // a string-table id
    std::span<const int> ids = {};
    Place place = {};
    PageFill fill = {};
    PageText field = {};
    PageTitle title = {};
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
