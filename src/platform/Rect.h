#pragma once
// A rectangle in pixels, as the Windows services give and take it: left and top inside,
// right and bottom one past the last pixel.

namespace platform {

struct CRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const CRect&) const = default;
};

// The rectangle at (x, y) of the given size.
inline CRect RectAt(int x, int y, int width, int height) {
    return CRect{x, y, x + width, y + height};
}

}  // namespace platform
