#pragma once
// Drawing in the manner of a Windows device context, over a QPainter, for controls that
// paint themselves. Rectangles are in the painter's logical coordinates; colours are
// 0xRRGGBB in the low 24 bits (the top byte is ignored) and are always drawn opaque.

#include <QRect>
#include <QString>

#include <cstdint>
#include <string_view>

class QPainter;

namespace platform {

class Bitmap;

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
    // Draws through `painter`, which must stay active while this is used. Starts as a new
    // Windows device context does: opaque mode, white background colour. Text colour and
    // font are the painter's pen and font.
    explicit DeviceContext(QPainter& painter) : m_painter(painter) {}

    // Copies the `src` rectangle of `bitmap` stretched over `dest`: each destination pixel
    // takes the source pixel nearest to the point its centre maps to, so only pixels inside
    // `src` are ever sampled. Only the part of `dest` on the painter's device is computed.
    // False, drawing nothing, when a rectangle is empty, `src` is not wholly inside the
    // bitmap or the painter is not active.
    bool StretchBlt(const QRect& dest, const Bitmap& bitmap, const QRect& src);
    // The same with each rectangle as left, top, width, height.
    bool StretchBlt(int x, int y, int width, int height, const Bitmap& bitmap, int srcX, int srcY,
                    int srcWidth, int srcHeight);

    // Fills `rect` (or left, top, width, height) with `colour`.
    void PatBlt(const QRect& rect, std::uint32_t colour);
    void PatBlt(int x, int y, int width, int height, std::uint32_t colour);

    // Each returns the previous setting.
    BkMode SetBkMode(BkMode mode);
    std::uint32_t SetBkColor(std::uint32_t colour);

    // Draws `text` in `rect` as the kDt* bits of `format` say; returns the height of the
    // text drawn (0 for an empty text).
    int DrawText(const QString& text, const QRect& rect, unsigned format);
    int DrawText(std::string_view utf8, const QRect& rect, unsigned format);
    // The program's 8-bit text (code page 1251) in left, top, width, height.
    int DrawTextCp1251(std::string_view cp1251, int x, int y, int width, int height,
                       unsigned format);

  private:
    QPainter& m_painter;
    BkMode m_bkMode = BkMode::Opaque;
    std::uint32_t m_bkColour = 0xFFFFFF;
};

}  // namespace platform
