#pragma once
// The dialog's controls, one row each: what the template makes of a control, where the
// editor and the login form put it, which texts they give it and which pages show it.
// Every list of controls the program uses is taken from these rows, so adding a control
// is adding a row.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

#include "platform/ui/DialogTemplate.h"
#include "res/Resource.h"

// A rectangle: x, y, width, height. Pixels of the client area, except where a template
// gives it (dialog units).
struct Place {
    int x, y, width, height;
    bool operator==(const Place&) const = default;
};

// The editor's pages, named after the tab tree items that open them, in the order in
// which an item's text is recognised.
enum class Page {
    Welcome,  // the tree's root item
    PlayerGeneral,
    PlayerSkin,
    PlayerSettings,
    GameList,
    NoGame,  // the hint shown for a game page while no game profile is open
    GameGeneral,
    GameSkin,
    CopyFiles,
    RunFiles,
    None,  // an item no page has: every editor control stays hidden
};

// Some of the pages.
class PageSet {
  public:
    constexpr PageSet() = default;
    constexpr PageSet(std::initializer_list<Page> pages) {
        for (Page page : pages)
            m_bits |= Bit(page);
    }
    constexpr bool Has(Page page) const { return (m_bits & Bit(page)) != 0; }
    constexpr bool IsEmpty() const { return m_bits == 0; }

  private:
    static constexpr std::uint32_t Bit(Page page) { return 1u << static_cast<unsigned>(page); }
    std::uint32_t m_bits = 0;
};

// What the layout does with a control's editor place.
enum class LayoutStep {
    Move,         // puts the control there
    MoveAndShow,  // and shows it: the dialog can always be left, saved from and tells its status
    None,         // nothing: the tab tree takes its place when it is filled
};

// An editor caption that is the control's template text again.
inline constexpr int kTemplateText = -1;

struct ControlRow {
    // The template. The rows' order is the creation order, and so the tab order.
    int id;
    platform::ui::ControlKind kind;
    unsigned style;
    const char* text;  // UTF-8, like every text of these rows
    Place unit;        // in dialog units
    // What assistive technology reads for it; none: its caption.
    const char* name = nullptr;

    // The editor.
    Place editor;
    int editorCaption = 0;  // a string-table text, or kTemplateText; 0: the text stays
    LayoutStep layout = LayoutStep::Move;
    // Its turn among the controls every page switch hides first (1 is the first: which
    // control takes the focus when the focused one is hidden depends on the order);
    // 0: never hidden, part of the frame.
    int hidden = 0;
    PageSet pages = {};  // the pages that show it
    // Shown by those pages only when they are opened from their tree item: what the tree's
    // selected item decides (Save saves what that item's page holds).
    bool itemOnly = false;

    // The login form.
    std::optional<Place> login = {};  // its place there; none: where the layout put it
    int loginCaption = 0;             // a string-table text; 0: the text stays
    bool loginShown = false;          // the form shows it
};

// Every row, in template order.
std::span<const ControlRow> ControlRows();

// The row of control `id`; nullptr for an id no row has.
const ControlRow* ControlRowOf(int id);
