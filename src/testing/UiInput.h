#pragma once
// Driving a dialog the way a person does, for the dialog tests: mouse presses, releases
// and double-clicks at the place where a control shows the item, and key strokes where
// the keyboard focus is. The input goes the way input from the window system goes, so the
// controls' own handling runs (focus on click, selection, popups, Enter and Escape).
//
// Texts are CP1251. A function that clicks returns false, doing nothing, when a person
// could not click there: the dialog or the control is not on the screen or is disabled,
// or the item is not shown (a collapsed parent, scrolled out of view, past the last row).
// Besides input, what a person sees that the wrappers do not tell: the names a screen
// reader announces, the wait cursor, the screen's work area, the pixels a control shows.
// Each backend implements these functions (ui/qt/UiInput.cpp, ui/win32/).

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

namespace platform::ui {

class CDialog;

namespace input {

enum class Key { Enter, Escape, F1, Tab, Up, Down, Left, Right, Home, End, Space, Delete };

// Modifier keys held while a key is pressed.
enum Modifiers : unsigned { kNoModifiers = 0, kShift = 1, kCtrl = 2 };

// Shows the dialog and makes it the active window, as its modal loop does.
void Present(CDialog& dialog);

// A click in the middle of a control: presses a button, puts the caret into an edit.
bool ClickControl(CDialog& dialog, int id);

// Tree view `id`: a click on the first item with `text` (depth first), on its text; and
// on the item's expand/collapse button (false when the item has no button).
bool ClickTreeItem(CDialog& dialog, int id, const std::string& text);
bool ClickTreeItemButton(CDialog& dialog, int id, const std::string& text);

// List box `id`: a click or a double-click on row `row`; a double-click on the empty part
// of the list below its last row (false when the rows fill the list).
bool ClickListRow(CDialog& dialog, int id, int row);
bool DoubleClickListRow(CDialog& dialog, int id, int row);
bool DoubleClickBelowLastRow(CDialog& dialog, int id);

// Combo box `id`: a click on its arrow (opens the list, or closes it when open), and a
// click on row `row` of its open list (the mouse moves there first, as a hand does).
bool ClickComboArrow(CDialog& dialog, int id);
bool ClickOpenListRow(CDialog& dialog, int id, int row);
bool IsListOpen(const CDialog& dialog, int id);
// The open list's rectangle on the screen (empty while closed), how many rows show in it,
// and whether it scrolls because it holds more rows than show.
CRect OpenListRect(const CDialog& dialog, int id);
int OpenListVisibleRows(const CDialog& dialog, int id);
bool OpenListScrolls(const CDialog& dialog, int id);
// List box or tree view `id`: how many pixels its rows can be scrolled sideways with its
// horizontal scroll bar; 0 when they fit or it has none.
int ListSidewaysRange(const CDialog& dialog, int id);
// The combo box's field on the screen.
CRect FieldRectOnScreen(const CDialog& dialog, int id);

// Presses and releases a key where the keyboard goes: an open list, or else the control
// of the dialog that has the focus (the dialog itself when none has).
void PressKey(CDialog& dialog, Key key, unsigned modifiers = kNoModifiers);

// Clicks into edit or combo box `id`, selects its whole text (Ctrl+A) and types `text`
// over it, one key stroke per character; "\r\n" or "\n" is typed as Ctrl+Enter, a new
// line in a multi-line edit. An empty text deletes the selection.
bool TypeText(CDialog& dialog, int id, const std::string& text);

// Types `text` where the keyboard goes, one key stroke per character, as TypeText does but
// without a click or a selection first: what is selected there is typed over. False when
// the keyboard goes to no window of the dialog.
bool TypeKeys(CDialog& dialog, const std::string& text);

// A click on the close box of the dialog's caption (the window manager's, on Linux).
void ClickCloseBox(CDialog& dialog);

// The control that has the keyboard focus; 0 when none of the dialog's has.
int FocusedControl(const CDialog& dialog);

// ---- What a person sees -----------------------------------------------------------------

// The name assistive technology announces for control `id` (CP1251); "" when it has none.
std::string AccessibleName(const CDialog& dialog, int id);

// True while the wait cursor shows over the program.
bool WaitCursorShown();

// Calls `look` every few milliseconds, from the window system's event handling, for as
// long as the returned watch lives: also while the program is busy and lets through only
// what keeps its windows painted (a copy), so a test sees what a person sees meanwhile.
class BusyWatch {
  public:
    explicit BusyWatch(std::function<void()> look);
    ~BusyWatch();
    BusyWatch(const BusyWatch&) = delete;
    BusyWatch& operator=(const BusyWatch&) = delete;

  private:
    struct Backend;
    std::unique_ptr<Backend> m_backend;
};

// The part of the primary screen that windows may take (panels and task bars left out).
CRect ScreenWorkArea();

// The pixels control `id` shows (its whole area, painted now, 0xFFRRGGBB); an empty bitmap
// when the dialog has no such control.
platform::Bitmap CaptureControl(const CDialog& dialog, int id);

// The dialog's base units in pixels (a horizontal and a vertical one): what 4 and 8 dialog
// units come to. The layout's places and texts were made for Windows' 6 x 13 (MS Shell Dlg
// 8 pt at 96 dpi).
std::pair<int, int> DialogBaseUnits(const CDialog& dialog);

// The controls of `layout` that show on the dialog with a caption that does not fit their
// place (wrapped where the control wraps; for a tree, each item that runs past its right
// edge), as "id: text" lines, text in UTF-8; empty when every text is whole.
std::vector<std::string> ClippedTexts(const CDialog& dialog, const DialogTemplate& layout);

// Shows the dialog and saves how it looks to an image file at host path `file` (PNG on
// Linux); false when it could not be written.
bool SaveScreenshot(CDialog& dialog, const std::string& file);

}  // namespace input
}  // namespace platform::ui
