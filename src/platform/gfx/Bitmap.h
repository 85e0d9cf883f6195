#pragma once
// Device-independent bitmaps read from BMP files.
//
// Read: a "BM" file header followed by the 12-byte OS/2 core header (3-byte colour table
// entries) or an info header of 40 bytes or more (V4 and V5 headers are read for their
// first 40 bytes and skipped by their stated size); 1, 4 and 8 bits per pixel with a
// colour table, 16 bits (5-5-5 or bit fields), 24 bits, 32 bits (BGRX or bit fields);
// bottom-up and top-down rows padded to 4 bytes; run-length encoded 4 and 8 bits (RLE4,
// RLE8; bottom-up only) with runs, absolute runs, moves, ends of line and the end of the
// bitmap, where pixels no code draws are black, pixels past a row's end or above the top
// row are dropped, and data that ends before its end-of-bitmap code is refused. JPEG and
// PNG compression are rejected. Alpha is ignored: every decoded pixel is opaque.
//
// Limits, so a hostile file cannot make us read out of bounds or allocate without bound:
// at most kMaxBitmapSide pixels per side and kMaxBitmapPixels in all (fewer for short
// run-length data, see kRunLengthMaxRatio); every header, the colour table, all padded
// rows and the run-length data must lie inside the file; a palette index beyond the colour
// table reads as black. A larger file than kMaxBitmapFileBytes is not read at all.
//
// The decoder needs no window system; each backend gives SystemColoursFromPalette (and the
// Qt one a QImage copy, gfx/qt/BitmapQt.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

inline constexpr int kMaxBitmapSide = 16384;
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{64} * 1024 * 1024;
inline constexpr std::int64_t kMaxBitmapFileBytes = std::int64_t{16} * 1024 * 1024;
// Run-length data may describe a bitmap of up to kRunLengthFreePixels pixels whatever its
// length; a larger one needs a byte of data per kRunLengthMaxRatio pixels (runs of one
// colour give 127 pixels per byte), so a short file cannot ask for the largest bitmap.
inline constexpr std::int64_t kRunLengthFreePixels = std::int64_t{1} << 20;
inline constexpr std::int64_t kRunLengthMaxRatio = 1024;

// Load flags; the values are those of the LoadImage flags they stand for, so a caller can
// pass the program's own flag words unchanged. Other bits are ignored.
// kLoadTransparent: the colour table entry of the first pixel stored in the file (the
// bottom-left pixel of a bottom-up bitmap, the top-left of a top-down one, the first pixel
// run-length data draws) becomes the window colour, or the button-face colour when
// kLoadMap3DColors is given as well.
// kLoadMap3DColors: the table entries RGB(128,128,128), RGB(192,192,192) and
// RGB(223,223,223) become the 3-D shadow, face and light colours.
// Both touch only colour tables: 16, 24 and 32 bpp pixels are never changed.
inline constexpr unsigned kLoadTransparent = 0x20;
inline constexpr unsigned kLoadMap3DColors = 0x1000;

// Colours are 0xRRGGBB in the low 24 bits; the top byte is ignored.
struct SystemColours {
    std::uint32_t window;
    std::uint32_t btnFace;
    std::uint32_t btnShadow;
    std::uint32_t btnLight;
};

// The Windows classic scheme: white window, grey 192 face, 128 shadow, 223 light.
SystemColours ClassicSystemColours();

// The system's current colours: on Linux those of the application palette (Base, Button,
// Dark, Midlight; the classic scheme when no GUI application exists), on Windows the
// system colours.
SystemColours SystemColoursFromPalette();

class Bitmap {
  public:
    // An empty bitmap of 0 by 0 pixels.
    Bitmap() = default;
    // Takes `pixels` (0xRRGGBB, row 0 at the top; made opaque) when it holds exactly
    // width * height values and both sides are positive; otherwise the bitmap is empty.
    Bitmap(int width, int height, std::vector<std::uint32_t> pixels);

    // The bitmap held in the bytes of a BMP file; nullopt when they are not one we read or
    // break a limit above. Never reads outside `bytes`.
    static std::optional<Bitmap> Decode(std::span<const unsigned char> bytes, unsigned flags,
                                        const SystemColours& colours);
    // Decode of the file at a host (POSIX, UTF-8) path; nullopt when it is not a readable
    // regular file of at most kMaxBitmapFileBytes or does not decode. A pipe or a device
    // fails at once.
    static std::optional<Bitmap> LoadFile(const std::string& hostPath, unsigned flags,
                                          const SystemColours& colours);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsEmpty() const { return m_pixels.empty(); }
    // Opaque 0xFFRRGGBB pixels row by row, top row first.
    const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }
    // The pixel at column x, row y (0, 0 = top left); both must be inside the bitmap.
    std::uint32_t Pixel(int x, int y) const {
        return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                        static_cast<std::size_t>(x)];
    }

  private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

}  // namespace platform
