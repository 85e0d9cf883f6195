#pragma once
// The editor places of every control, in pixels of the client area, the captions the
// layout gives them and the controls every page starts from hidden; the login form's
// places and controls. All are taken from the control rows (res/ControlTable.h).

#include <span>

#include "res/ControlTable.h"

struct ControlPlace {
    int id;
    Place place;
    int captionId;  // string-table text put into the control, or kTemplateText; 0: none
};

// The places the layout gives, in the order it gives them (template order). The tree is
// not among them: it takes its place when it is filled.
std::span<const ControlPlace> EditorPlaces();

// The controls every page starts from hidden, in the order they are hidden.
std::span<const int> EditorControls();

// The editor place of control `id` (the tree's included); all zero for an id no row has.
Place EditorPlaceOf(int id);

// The editor's window.
inline constexpr Place kEditorWindow{0, 0, 580, 390};
// The catalog's list where it stands in for the run or copy list: the run list's place.
Place CatalogOverListPlace();
// The hint below the run page's list.
inline constexpr Place kRunHintPlace{170, 170, 320, 110};

// The login form's window, the places and captions of its controls and the controls it
// shows, in template order.
inline constexpr Place kLoginWindow{0, 0, 300, 130};
std::span<const ControlPlace> LoginFormPlaces();
std::span<const int> LoginFormControls();
