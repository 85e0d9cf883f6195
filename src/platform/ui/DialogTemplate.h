#pragma once
// A dialog template: the dialog's caption and size and one control per entry, in
// creation (and tab) order. Places are dialog units, turned into pixels with the base
// units of the dialog font (6 x 13): x * 6 / 4 and y * 13 / 8, rounded to nearest.

#include <string>
#include <vector>

namespace platform::ui {

enum class ControlKind { Edit, Static, Button, ListBox, ComboBox, TreeView };

// Control styles. Static types use the low five bits (a type, not flags); the rest are
// flags. The numbers are ours except where program logic tests a bit of a static's style.
namespace style {
inline constexpr unsigned kVisible = 1u << 31;
inline constexpr unsigned kTabStop = 1u << 30;
inline constexpr unsigned kGroup = 1u << 29;
inline constexpr unsigned kBorder = 1u << 28;
inline constexpr unsigned kVScroll = 1u << 27;
inline constexpr unsigned kHScroll = 1u << 26;
// Statics: the type in the low five bits, plus flags.
inline constexpr unsigned kStaticTypeMask = 0x1F;
inline constexpr unsigned kStaticLeft = 0x00;
inline constexpr unsigned kStaticCenter = 0x01;
inline constexpr unsigned kStaticOwnerDraw = 0x0D;
inline constexpr unsigned kStaticCenterImage = 0x200;
inline constexpr unsigned kStaticEtched = 1u << 20;  // a static edge: sunken frame
// Edits.
inline constexpr unsigned kEditReadOnly = 1u << 0;
inline constexpr unsigned kEditPassword = 1u << 1;
inline constexpr unsigned kEditMultiLine = 1u << 2;
inline constexpr unsigned kEditAutoHScroll = 1u << 3;
inline constexpr unsigned kEditAutoVScroll = 1u << 4;
// Buttons.
inline constexpr unsigned kButtonDefault = 1u << 0;
inline constexpr unsigned kButtonVCenter = 1u << 1;
inline constexpr unsigned kButtonEtched = 1u << 20;
// List boxes.
inline constexpr unsigned kListNotify = 1u << 0;
inline constexpr unsigned kListNoIntegralHeight = 1u << 1;
inline constexpr unsigned kListScrollAlways = 1u << 2;  // scroll bars shown even when not needed
inline constexpr unsigned kListStaticEdge = 1u << 20;
// Combo boxes.
inline constexpr unsigned kComboDropDown = 1u << 0;  // an editable field over the list
// Tree views.
inline constexpr unsigned kTreeHasLines = 1u << 0;
inline constexpr unsigned kTreeHasButtons = 1u << 1;
}  // namespace style

struct ControlTemplate {
    int id;
    ControlKind kind;
    unsigned style;
    std::string caption;  // CP1251
    int x, y, cx, cy;     // dialog units
    // What assistive technology reads for the control (CP1251); empty: its caption.
    std::string accessibleName = {};
};

struct DialogTemplate {
    int id;
    std::string caption;  // CP1251
    int x, y, cx, cy;     // dialog units; cx and cy are the client area
    std::vector<ControlTemplate> controls;
};

// Dialog units to pixels with the 6 x 13 base units.
int DluToPixelsX(int x);
int DluToPixelsY(int y);

}  // namespace platform::ui
