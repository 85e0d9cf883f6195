#pragma once
// The editor places of every control, in pixels of the client area, and the captions
// the layout gives them.

#include <span>

struct ControlPlace {
    int id;
    int x, y, width, height;
    int captionId;  // string-table text put into the control; 0: none
};

// In the order the layout applies them.
std::span<const ControlPlace> EditorPlaces();

// The controls every page starts from hidden, in the order they are hidden.
std::span<const int> EditorControls();
