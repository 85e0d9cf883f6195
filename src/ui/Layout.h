#pragma once
// The editor places of every control, in pixels of the client area, and the captions
// the layout gives them.

#include <span>

// A place in pixels of the client area.
struct Place {
    int x, y, width, height;
};

struct ControlPlace {
    int id;
    int x, y, width, height;
    int captionId;  // string-table text put into the control; 0: none
};

// In the order the layout applies them.
std::span<const ControlPlace> EditorPlaces();

// The controls every page starts from hidden, in the order they are hidden.
std::span<const int> EditorControls();

// The place EditorPlaces gives control `id`.
Place EditorPlaceOf(int id);

// The editor's window, and its page tree.
inline constexpr Place kEditorWindow{0, 0, 580, 390};
inline constexpr Place kTreePlace{5, 25, 150, 300};
// The catalog's list where it stands in for the run or copy list: the run list's place.
Place CatalogOverListPlace();
// The hint below the run page's list.
inline constexpr Place kRunHintPlace{170, 170, 320, 110};

// The login form's window, and the places and captions of its controls.
inline constexpr Place kLoginWindow{0, 0, 300, 130};
std::span<const ControlPlace> LoginFormPlaces();
