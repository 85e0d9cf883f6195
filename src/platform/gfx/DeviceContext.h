#pragma once
// Drawing in the manner of a Windows device context, for controls that paint themselves,
// over the backend's drawing surface (a QPainter on Linux, the device context itself on
// Windows). Rectangles are in the surface's logical coordinates; colours are 0xRRGGBB in
// the low 24 bits (the top byte is ignored) and are always drawn opaque.

#include <cstdint>
#include <string_view>

#include "platform/Rect.h"

namespace platform {

class Bitmap;

// The backend's drawing surface, opaque above the platform.
struct NativeSurface;

// DrawText format bits. Without kDtCenter text is left-aligned, without kDtVCenter it
// starts at the top. kDtVCenter acts only together with kDtSingleLine; kDtSingleLine
// outranks kDtWordBreak and shows line breaks as blanks. Without kDtNoPrefix "&x" shows x
// underlined and "&&" shows one "&". Without kDtNoClip nothing is drawn outside the rect.
inline constexpr unsigned kDtCenter = 0x1;
inline constexpr unsigned kDtVCenter = 0x4;
inline constexpr unsigned kDtWordBreak = 0x10;
inline constexpr unsigned kDtSingleLine = 0x20;
inline constexpr unsigned kDtNoClip = 0x100;
inline constexpr unsigned kDtNoPrefix = 0x800;

// Whether DrawText fills the background behind its text with the background colour.
enum class BkMode { Transparent = 1, Opaque = 2 };

class DeviceContext {
  public:
    // Draws on `surface`, which must stay usable while this is used. Starts as a new
    // Windows device context does: opaque mode, white background colour. Text colour and
    // font are the surface's own.
    explicit DeviceContext(NativeSurface& surface) : m_surface(surface) {}

    // Copies the `src` rectangle of `bitmap` stretched over `dest`: each destination pixel
    // takes the source pixel nearest to the point its centre maps to, so only pixels inside
    // `src` are ever sampled. Only the part of `dest` on the surface is computed.
    // False, drawing nothing, when a rectangle is empty, `src` is not wholly inside the
    // bitmap or the surface cannot be drawn on.
    bool StretchBlt(const CRect& dest, const Bitmap& bitmap, const CRect& src);
    // The same with each rectangle as left, top, width, height.
    bool StretchBlt(int x, int y, int width, int height, const Bitmap& bitmap, int srcX, int srcY,
                    int srcWidth, int srcHeight);

    // Fills `rect` (or left, top, width, height) with `colour`.
    void PatBlt(const CRect& rect, std::uint32_t colour);
    void PatBlt(int x, int y, int width, int height, std::uint32_t colour);

    // Each returns the previous setting.
    BkMode SetBkMode(BkMode mode);
    std::uint32_t SetBkColor(std::uint32_t colour);

    // Draws `text` in `rect` as the kDt* bits of `format` say; returns the height of the
    // text drawn (0 for an empty text).
    int DrawText(std::string_view utf8, const CRect& rect, unsigned format);
    // The program's 8-bit text (code page 1251) in left, top, width, height.
    int DrawTextCp1251(std::string_view cp1251, int x, int y, int width, int height,
                       unsigned format);

  private:
    NativeSurface& m_surface;
    BkMode m_bkMode = BkMode::Opaque;
    std::uint32_t m_bkColour = 0xFFFFFF;
};

}  // namespace platform
