/*
 * Builds complete BMP files in memory and returns them as byte strings. Each file is laid out as
 * headers, colour table if there is one, then pixel data with the bottom row first. The headers
 * store the sizes of what follows, so an encoder has to know its pixel byte count before it calls
 * Headers; the run-length encoder therefore collects its codes first and joins the pieces at the
 * end.
 */
#include "platform/gfx/BitmapEncode.h"

namespace platform {
namespace {

// Low byte first, as BMP stores its numbers: 0x1234 is appended as 34 12.
void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// File header and 40-byte info header for a bottom-up image.
std::string Headers(int width, int height, int bitCount, std::uint32_t paletteEntries,
                    std::uint32_t imageBytes, std::uint32_t compression = 0) {
    // Where the pixels start: with 256 palette entries, 54 + 1,024 = 1,078.
    const std::uint32_t offset = 14 + 40 + paletteEntries * 4;
    std::string out;
    out += "BM";
    Put32(out, offset + imageBytes);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bitCount));
    Put32(out, compression);
    Put32(out, imageBytes);
    Put32(out, 2835);  // 72 DPI
    Put32(out, 2835);
    Put32(out, paletteEntries);
    Put32(out, 0);
    return out;
}

// Rows are rounded up to whole 32-bit words. Five pixels at 24 bits are 120 bits, so (120 + 31) /
// 32 = 4 words, or 16 bytes: 15 of colour and 1 of padding.
std::size_t RowBytes(int width, int bitCount) {
    return ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
}

}  // namespace

std::string EncodeBmp24(const Bitmap& bitmap) {
    const int w = bitmap.Width(), h = bitmap.Height();
    const std::size_t row = RowBytes(w, 24);
    std::string out = Headers(w, h, 24, 0, static_cast<std::uint32_t>(row * h));
    for (int y = h - 1; y >= 0; --y) {
        std::size_t written = 0;
        for (int x = 0; x < w; ++x, written += 3) {
            const std::uint32_t c = bitmap.Pixel(x, y);
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>((c >> 8) & 0xFF);
            out += static_cast<char>((c >> 16) & 0xFF);
        }
        out.append(row - written, '\0');
    }
    return out;
}

std::string EncodeBmp8(int width, int height, const std::vector<std::uint8_t>& indices,
                       const std::vector<std::uint32_t>& palette) {
    const std::size_t row = RowBytes(width, 8);
    std::string out = Headers(width, height, 8, static_cast<std::uint32_t>(palette.size()),
                              static_cast<std::uint32_t>(row * height));
    // The mask keeps the fourth byte of every table entry zero.
    for (std::uint32_t c : palette)
        Put32(out, c & 0xFFFFFF);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            out += static_cast<char>(indices[static_cast<std::size_t>(y) * width + x]);
        }
        out.append(row - static_cast<std::size_t>(width), '\0');
    }
    return out;
}

std::string EncodeBmpRle8(int width, int height, const std::vector<std::uint8_t>& indices,
                          const std::vector<std::uint32_t>& palette) {
    std::string codes;
    for (int y = height - 1; y >= 0; --y) {
        const std::uint8_t* row = indices.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width;) {
            int run = 1;
            // A run's count is a single byte, so 300 equal pixels become a run of 255 and one of
            // 45. Runs also stop at the row's end.
            while (x + run < width && run < 255 && row[x + run] == row[x])
                ++run;
            codes += static_cast<char>(run);
            codes += static_cast<char>(row[x]);
            x += run;
        }
        // The explicit length is needed because both codes start with a zero byte, at which a C
        // string would end.
        codes.append(y > 0 ? std::string("\0\0", 2) : std::string("\0\1", 2));
    }
    std::string out = Headers(width, height, 8, static_cast<std::uint32_t>(palette.size()),
                              static_cast<std::uint32_t>(codes.size()), /*BI_RLE8*/ 1);
    for (std::uint32_t c : palette)
        Put32(out, c & 0xFFFFFF);
    return out + codes;
}

}  // namespace platform
