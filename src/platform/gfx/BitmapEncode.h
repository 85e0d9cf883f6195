#pragma once
// Writing BMP files: for the demo base directory and test fixtures.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace platform {

// A 24-bit bottom-up BMP file holding `bitmap`.
std::string EncodeBmp24(const Bitmap& bitmap);

// An 8-bit bottom-up BMP file: `indices` (row 0 at the top) into `palette` (0xRRGGBB).
std::string EncodeBmp8(int width, int height, const std::vector<std::uint8_t>& indices,
                       const std::vector<std::uint32_t>& palette);

// The same picture run-length encoded (RLE8): runs of equal indices, an end-of-line code
// after each row and the end-of-bitmap code after the last.
std::string EncodeBmpRle8(int width, int height, const std::vector<std::uint8_t>& indices,
                          const std::vector<std::uint32_t>& palette);

}  // namespace platform
