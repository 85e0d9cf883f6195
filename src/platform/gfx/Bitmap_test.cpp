/*
 * Tests the bitmap decoder by building BMP files in memory, decoding them and comparing the result
 * with colours worked out apart from the decoder. MakeBmp turns a BmpLayout and a per-pixel
 * function into a file; MakeRle reuses its headers but puts run-length codes in place of the rows.
 * The hostile-input tests start from such files and then cut them short or overwrite single header
 * fields, so that one thing at a time is wrong. EntryColour links both sides: it fills the colour
 * tables and also predicts what an index must decode to. The last tests cover loading from disk,
 * copying to a QImage and the system colours, which depend on whether the process has an
 * application object.
 */
#include "platform/gfx/Bitmap.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

#include "platform/gfx/qt/BitmapQt.h"

namespace platform {
namespace {

// ---- A BMP writer for fixtures, written from the file layout --------------------------

enum class HeaderKind { Core, Info, V5 };

// Values for the info header's compression field at offset 30. The numbers are spelled out here,
// so the fixtures do not depend on the decoder's own definitions.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

// Describes the file to write rather than the picture. MakeBmp does not check that the fields
// agree, which lets a test state a colour count that differs from the table or give masks that no
// decoder should accept.
struct BmpLayout {
    BmpLayout(int width, int height, int bitCount, HeaderKind header = HeaderKind::Info,
              std::uint32_t compression = kRgb, std::array<std::uint32_t, 3> masks = {})
        : width(width),
          height(height),
          bitCount(bitCount),
          header(header),
          compression(compression),
          masks(masks) {}

    int width;
    int height;  // negative: rows stored top-down
    int bitCount;
    HeaderKind header;
    std::uint32_t compression;
    std::array<std::uint32_t, 3> masks;  // written for kBitFields
    std::vector<std::uint32_t> table;    // 0xRRGGBB, as many entries as written
    std::uint32_t coloursUsed = 0;       // the header's count, written as given
};

// The stored value of the pixel at column x, row y (row 0 at the top): a table index, a
// 16-bit word, or 0xRRGGBB (24 bpp) / a 32-bit word.
using PixelValue = std::function<std::uint32_t(int x, int y)>;

// Overwrites bytes that already exist: the vector must reach at least at + 2, since nothing here
// grows it. Bits above the low 16 are dropped.
void Put16(std::vector<unsigned char>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<unsigned char>(v);
    out[at + 1] = static_cast<unsigned char>(v >> 8);
}

void Put32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t v) {
    // Put16 ignores the high half, so the value can be passed whole: 0x12345678 is stored as 78 56
    // 34 12.
    Put16(out, at, v);
    Put16(out, at + 2, v >> 16);
}

// These two offsets hold for the 40-byte and V5 headers only. A core header has its height at 20
// and its bit count at 24.
constexpr std::size_t kHeightOffset = 22;
constexpr std::size_t kBitCountOffset = 28;

// A whole file; `value` may be empty for all-zero pixel data.
std::vector<unsigned char> MakeBmp(const BmpLayout& l, const PixelValue& value = {}) {
    const bool core = l.header == HeaderKind::Core;
    const std::size_t headerSize = core ? 12 : (l.header == HeaderKind::Info ? 40 : 124);
    // Masks take three 32-bit words. They are written at offset 54 for both header kinds, but only
    // after a 40-byte header are they extra bytes; in a V5 header that offset lies inside the
    // header, so the table does not move.
    const std::size_t maskBytes = (l.compression == kBitFields && !core) ? 12 : 0;
    const std::size_t entrySize = core ? 3 : 4;
    const std::size_t tableOffset =
        14 + headerSize + (l.header == HeaderKind::Info ? maskBytes : 0);
    const std::size_t pixelOffset = tableOffset + l.table.size() * entrySize;
    const int rows = std::abs(l.height);
    // Bytes per stored row, rounded up to a multiple of 4: five pixels at 4 bits are 20 bits, (20
    // + 31) / 32 = 1 word, so 4 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(l.width) * l.bitCount + 31) / 32) * 4;
    // The vector starts zeroed. Row padding, reserved fields and header fields not set below rely
    // on that, and so does the OR that packs narrow pixels.
    std::vector<unsigned char> out(pixelOffset + stride * rows);

    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    Put32(out, 10, static_cast<std::uint32_t>(pixelOffset));
    Put32(out, 14, static_cast<std::uint32_t>(headerSize));
    if (core) {
        // Core sides are 16-bit fields with no room for the 32-bit sign, so the fixtures use core
        // headers with positive heights only.
        Put16(out, 18, static_cast<std::uint32_t>(l.width));
        Put16(out, 20, static_cast<std::uint32_t>(l.height));
        Put16(out, 22, 1);
        Put16(out, 24, static_cast<std::uint32_t>(l.bitCount));
    } else {
        Put32(out, 18, static_cast<std::uint32_t>(l.width));
        Put32(out, kHeightOffset, static_cast<std::uint32_t>(l.height));
        Put16(out, 26, 1);
        Put16(out, kBitCountOffset, static_cast<std::uint32_t>(l.bitCount));
        Put32(out, 30, l.compression);
        Put32(out, 34, static_cast<std::uint32_t>(stride * rows));
        // Taken from the layout and not from the table's size. A zero asks for the full table of
        // the bit depth, so such a layout must carry all the entries if the file is meant to
        // decode.
        Put32(out, 46, l.coloursUsed);
        if (maskBytes != 0)
            for (std::size_t i = 0; i < 3; ++i)
                Put32(out, 54 + 4 * i, l.masks[i]);
    }
    // Entries are stored blue, green, red. In the 4-byte form the last byte stays zero; the 3-byte
    // core form has none.
    for (std::size_t i = 0; i < l.table.size(); ++i) {
        const std::size_t at = tableOffset + i * entrySize;
        out[at] = static_cast<unsigned char>(l.table[i]);
        out[at + 1] = static_cast<unsigned char>(l.table[i] >> 8);
        out[at + 2] = static_cast<unsigned char>(l.table[i] >> 16);
    }
    // Leaves the pixels zero, which is enough when the test is about headers or when MakeRle is
    // going to replace the rows.
    if (!value)
        return out;
    for (int fileRow = 0; fileRow < rows; ++fileRow) {
        // Maps the stored row to the picture row. With three rows bottom-up, stored row 0 is y =
        // 2; with a negative height the two are the same.
        const int y = l.height < 0 ? fileRow : rows - 1 - fileRow;
        const std::size_t row = pixelOffset + fileRow * stride;
        for (int x = 0; x < l.width; ++x) {
            const std::uint32_t v = value(x, y);
            // Keeps a value that is too large from spilling into neighbouring pixels: 41 at 1 bit
            // becomes 1. Wider depths skip the mask, because shifting a 32-bit one by 32 is
            // undefined.
            const std::uint32_t narrow = l.bitCount < 8 ? v & ((1u << l.bitCount) - 1) : v;
            const std::size_t bit = static_cast<std::size_t>(x) * l.bitCount;
            switch (l.bitCount) {
                case 1:
                case 4:
                case 8:
                    // The leftmost pixel goes into the highest bits. At 4 bits, x = 0 shifts by 4
                    // into the high nibble and x = 1 shifts by 8 - 4 - 4 = 0 into the low one; at
                    // 8 bits the shift is always 0.
                    out[row + bit / 8] |=
                        static_cast<unsigned char>(narrow << (8 - l.bitCount - bit % 8));
                    break;
                case 16:
                    Put16(out, row + bit / 8, v);
                    break;
                case 24:
                    // Blue first, then green and red as one little-endian pair: 0xRRGGBB shifted
                    // down by 8 leaves 0xRRGG, whose low byte is green.
                    out[row + bit / 8] = static_cast<unsigned char>(v);
                    Put16(out, row + bit / 8 + 1, v >> 8);
                    break;
                default:
                    Put32(out, row + bit / 8, v);
                    break;
            }
        }
    }
    return out;
}

// Lets tests pass a vector directly, by default without load flags. The classic colours given then
// have no effect, as only the flags bring them in.
std::optional<Bitmap> Decode(const std::vector<unsigned char>& bytes, unsigned flags = 0,
                             const SystemColours& colours = ClassicSystemColours()) {
    return Bitmap::Decode(std::span(bytes), flags, colours);
}

// The decoder returns opaque pixels, so every expected colour written as 0xRRGGBB passes through
// here before it is compared.
constexpr std::uint32_t Opaque(std::uint32_t rgb) {
    return 0xFF000000u | rgb;
}

// Distinct colours for table entries (and for direct 24/32-bit pixels).
std::uint32_t EntryColour(std::uint32_t i) {
    // The multiplier is odd, so no two indices below 2^24 share a colour. Entry 0 is 0x1020A0 and
    // not black, which lets tests tell it from a pixel that was never drawn; entry 1 is 0x4D401B.
    return (i * 0x3D1F7Bu + 0x1020A0u) & 0xFFFFFF;
}

std::vector<std::uint32_t> Table(int count) {
    std::vector<std::uint32_t> t;
    for (int i = 0; i < count; ++i)
        t.push_back(EntryColour(static_cast<std::uint32_t>(i)));
    return t;
}

// ---- Pixel formats and row orders -----------------------------------------------------

// How a case stores its pixels and what each must decode to.
enum class Storage { Indexed, Direct24, Direct32, Channels };

// One file format to decode. The storage kind selects how the test makes up pixels and predicts
// colours; the remaining fields go into the layout.
struct FormatCase {
    const char* name;
    HeaderKind header;
    int bitCount;
    bool topDown;
    std::uint32_t compression;
    // With kRgb these masks are not written to the file. They then state the channel layout the
    // decoder must assume by itself, such as 5-5-5 at 16 bits.
    std::array<std::uint32_t, 3> masks;  // the channel masks of a Channels case
    Storage storage;
};

// GoogleTest uses this to show a parameter by its name instead of as a dump of its bytes.
std::ostream& operator<<(std::ostream& os, const FormatCase& c) {
    return os << c.name;
}

// A channel of `bits` bits at level 0, its maximum or its half widens to 0, 255 or these.
std::uint32_t WidenedHalf(int bits) {
    // The results are level * 255 / maximum, rounded to nearest: 16 * 255 / 31 = 131.6 gives 132,
    // and 32 * 255 / 63 = 129.5 gives 130. The default also serves 10-bit channels, where 512 *
    // 255 / 1023 = 127.6 gives 128.
    switch (bits) {
        case 5:
            return 132;  // 16 of 31
        case 6:
            return 130;  // 32 of 63
        default:
            return 128;  // 128 of 255
    }
}

class DecodeFormat : public ::testing::TestWithParam<FormatCase> {};

// Uses two functions of the position: value says what is stored in the file and expected says
// which colour must come out. Only value goes into MakeBmp, and afterwards each pixel is checked
// against expected.
TEST_P(DecodeFormat, DecodesEveryPixelInPlace) {
    const FormatCase& c = GetParam();
    // An odd width, so every bit count leaves row padding.
    const int width = 5;
    const int height = 3;
    BmpLayout layout{width,  c.topDown ? -height : height, c.bitCount, c.header, c.compression,
                     c.masks};
    // An indexed case leaves coloursUsed at 0, so the table must be full for its depth: 2, 16 or
    // 256 entries. For direct colour the zero is never used as a divisor.
    const std::uint32_t capacity = c.bitCount <= 8 ? 1u << c.bitCount : 0;
    if (c.storage == Storage::Indexed)
        layout.table = Table(static_cast<int>(capacity));

    // Both are declared outside the switch because some versions of expected hold value by
    // reference and are called only after the switch has ended.
    PixelValue value;
    std::function<std::uint32_t(int, int)> expected;
    switch (c.storage) {
        case Storage::Indexed:
            // Stepping right adds 7 and stepping down adds 3. Neither is a multiple of 2, 16 or
            // 256, so neighbouring pixels always differ and a picture shifted by one pixel or row
            // fails.
            value = [&](int x, int y) { return (x * 7 + y * 3 + 1) % capacity; };
            expected = [&](int x, int y) { return Opaque(EntryColour(value(x, y))); };
            break;
        case Storage::Direct24:
        case Storage::Direct32:
            // With y from 0 to 2, x * 3 + y gives each of the 15 pixels a number of its own, and
            // so a colour of its own.
            value = [](int x, int y) { return EntryColour(x * 3 + y); };
            expected = [&](int x, int y) { return Opaque(value(x, y)); };
            break;
        case Storage::Channels: {
            // Each channel of each pixel at zero, full or half level.
            const auto level = [](int x, int y, int channel) { return (x + y * 2 + channel) % 3; };
            // level is captured by copy because it goes out of scope with this case, while the
            // function is called after the switch.
            value = [&, level](int x, int y) {
                std::uint32_t v = 0;
                for (int ch = 0; ch < 3; ++ch) {
                    const std::uint32_t mask = c.masks[ch];
                    // Moves the mask down to its lowest set bit, which gives the channel's largest
                    // level: 0x07E0 becomes 0x3F, or 63.
                    const std::uint32_t max = mask >> std::countr_zero(mask);
                    // In the order that level selects them: none, full, half. For a 6-bit channel
                    // these are 0, 63 and 32.
                    const std::uint32_t steps[] = {0, max, (max + 1) / 2};
                    // At (0, 0) the three channels take levels 0, 1 and 2. For 5-6-5 that stores
                    // no red, 63 << 5 for green and 16 for blue, together 0x07F0.
                    v |= steps[level(x, y, ch)] << std::countr_zero(mask);
                }
                return v;
            };
            expected = [&, level](int x, int y) {
                std::uint32_t rgb = 0;
                for (int ch = 0; ch < 3; ++ch) {
                    // The number of mask bits is the channel's width, which decides what its half
                    // level widens to.
                    const int bits = std::popcount(c.masks[ch]);
                    const std::uint32_t widened[] = {0, 255, WidenedHalf(bits)};
                    // Masks are listed red, green, blue, so shifting up by 8 each time leaves red
                    // on top wherever the file kept it. The 5-6-5 word 0x07F0 must come out as
                    // 0x00FF84.
                    rgb = rgb << 8 | widened[level(x, y, ch)];
                }
                return Opaque(rgb);
            };
            break;
        }
    }

    const auto bitmap = Decode(MakeBmp(layout, value));
    // An assertion and not an expectation, because the lines below dereference the optional and
    // cannot go on without a bitmap.
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->Width(), width);
    ASSERT_EQ(bitmap->Height(), height);
    ASSERT_EQ(bitmap->Pixels().size(), static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(bitmap->Pixel(x, y), expected(x, y)) << "x=" << x << " y=" << y;
}

constexpr std::array<std::uint32_t, 3> kNoMasks{};
// Used with an uncompressed 16-bit file, whose header names no masks, to check the 5-5-5 default.
constexpr std::array<std::uint32_t, 3> kMasks555{0x7C00, 0x03E0, 0x001F};
constexpr std::array<std::uint32_t, 3> kMasks565{0xF800, 0x07E0, 0x001F};
constexpr std::array<std::uint32_t, 3> kMasksBgrx{0xFF0000, 0x00FF00, 0x0000FF};
// Red in the low byte: only a decoder that reads the masks gets the colours right.
constexpr std::array<std::uint32_t, 3> kMasksRgbx{0x0000FF, 0x00FF00, 0xFF0000};
// Channels wider than 8 bits, so the decoder has to scale levels down here instead of up.
constexpr std::array<std::uint32_t, 3> kMasks101010{0x3FF00000, 0x000FFC00, 0x000003FF};

// Each depth appears with the header kinds and row orders that matter for it. The function at the
// end supplies the test names, which GoogleTest requires to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, DecodeFormat,
    ::testing::Values(
        FormatCase{"Info1BottomUp", HeaderKind::Info, 1, false, kRgb, kNoMasks, Storage::Indexed},
        FormatCase{"Info1TopDown", HeaderKind::Info, 1, true, kRgb, kNoMasks, Storage::Indexed},
        FormatCase{"Info4BottomUp", HeaderKind::Info, 4, false, kRgb, kNoMasks, Storage::Indexed},
        FormatCase{"Info4TopDown", HeaderKind::Info, 4, true, kRgb, kNoMasks, Storage::Indexed},
        FormatCase{"Info8BottomUp", HeaderKind::Info, 8, false, kRgb, kNoMasks, Storage::Indexed},
        FormatCase{"Info8TopDown", HeaderKind::Info, 8, true, kRgb, kNoMasks, Storage::Indexed},
        FormatCase{"Core1", HeaderKind::Core, 1, false, kRgb, kNoMasks, Storage::Indexed},
        FormatCase{"Core4", HeaderKind::Core, 4, false, kRgb, kNoMasks, Storage::Indexed},
        FormatCase{"Core8", HeaderKind::Core, 8, false, kRgb, kNoMasks, Storage::Indexed},
        FormatCase{"Core24", HeaderKind::Core, 24, false, kRgb, kNoMasks, Storage::Direct24},
        FormatCase{"V5_8TopDown", HeaderKind::V5, 8, true, kRgb, kNoMasks, Storage::Indexed},
        FormatCase{"Info24BottomUp", HeaderKind::Info, 24, false, kRgb, kNoMasks,
                   Storage::Direct24},
        FormatCase{"Info24TopDown", HeaderKind::Info, 24, true, kRgb, kNoMasks, Storage::Direct24},
        FormatCase{"V5_24", HeaderKind::V5, 24, false, kRgb, kNoMasks, Storage::Direct24},
        FormatCase{"Info32Rgb", HeaderKind::Info, 32, false, kRgb, kMasksBgrx, Storage::Channels},
        FormatCase{"Info16Rgb555", HeaderKind::Info, 16, true, kRgb, kMasks555, Storage::Channels},
        FormatCase{"Info16Fields565", HeaderKind::Info, 16, false, kBitFields, kMasks565,
                   Storage::Channels},
        FormatCase{"Info32FieldsRgbx", HeaderKind::Info, 32, false, kBitFields, kMasksRgbx,
                   Storage::Channels},
        FormatCase{"V5_32Fields101010", HeaderKind::V5, 32, true, kBitFields, kMasks101010,
                   Storage::Channels}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bitmap, BottomUpFileStoresTheBottomRowFirst) {
    // Written by hand rather than by MakeBmp, so the writer cannot share a row-order
    // mistake with the decoder: 1 by 2 pixels at 24 bpp, first stored row blue.
    std::vector<unsigned char> bytes = {
        'B',  'M', 62,   0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,         // file header
        40,   0,   0,    0, 1, 0, 0, 0, 2, 0, 0,  0, 1, 0, 24, 0,  // size, 1 x 2, 24 bpp
        0,    0,   0,    0, 8, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0,  // BI_RGB, image size
        0,    0,   0,    0, 0, 0, 0, 0,                            // colours used, important
        0xFF, 0,   0,    0,                                        // first row: blue + pad
        0,    0,   0xFF, 0};                                       // second row: red + pad
    auto bitmap = Decode(bytes);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Pixel(0, 1), Opaque(0x0000FF));
    EXPECT_EQ(bitmap->Pixel(0, 0), Opaque(0xFF0000));

    // Only the sign of the height changes. The pixel bytes stay the same, so the two colours must
    // swap places.
    Put32(bytes, kHeightOffset, static_cast<std::uint32_t>(-2));
    bitmap = Decode(bytes);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Pixel(0, 0), Opaque(0x0000FF));
    EXPECT_EQ(bitmap->Pixel(0, 1), Opaque(0xFF0000));
}

// ---- Colour table size ----------------------------------------------------------------

struct TableCase {
    const char* name;
    int bitCount;
    // How many entries are really in the file; the next field is what the header claims.
    int entriesWritten;
    std::uint32_t coloursUsed;
    // The index stored in every pixel of the picture.
    std::uint32_t index;
    std::uint32_t expected;  // 0xRRGGBB
};

// Fills a 2 by 2 picture with one index and looks at a single pixel. The cases cover a count of 0,
// a count smaller than the depth allows and a count larger than it allows.
TEST(Bitmap, ColourTableHasAsManyEntriesAsColoursUsedSays) {
    const TableCase cases[] = {
        {"zero means all 256", 8, 256, 0, 255, EntryColour(255)},
        {"zero means both of 1 bpp", 1, 2, 0, 1, EntryColour(1)},
        {"short table, last entry", 8, 3, 3, 2, EntryColour(2)},
        {"short table, index past it is black", 8, 3, 3, 3, 0x000000},
        {"count above the bit depth is capped", 4, 16, 300, 15, EntryColour(15)},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        BmpLayout layout{2, 2, c.bitCount};
        layout.table = Table(c.entriesWritten);
        // In the capped case the header says 300 for a 4-bit file of 54 + 64 + 8 = 126 bytes.
        // Taken at its word, the table would need 1,200 bytes and the file would be refused.
        layout.coloursUsed = c.coloursUsed;
        const auto bitmap = Decode(MakeBmp(layout, [&](int, int) { return c.index; }));
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->Pixel(1, 1), Opaque(c.expected));
    }
}

// ---- Load flags -----------------------------------------------------------------------

constexpr SystemColours kColours{0x0A0B0C, 0x1A1B1C, 0x2A2B2C, 0x3A3B3C};

// The three greys at 1..3, near-misses at 4..6, and entry 0 the same colour as entry 8, so
// a rule that matched colours instead of table entries would show.
const std::vector<std::uint32_t> kFlagTable = {
    0xC81E1E, 0x808080, 0xC0C0C0, 0xDFDFDF, 0x7F7F7F, 0xC0C0C1, 0xDFDEDF, 0xFFFFFF,
    0xC81E1E, 0x123456, 0x00FF00, 0x0000FF, 0x404040, 0xA0A0A0, 0x010101, 0xFEFEFE,
};

// Row 0 is the top. Bottom-left holds 8 and top-left 9 (0 and 1 at 1 bpp), so the row order
// decides which entry LR_LOADTRANSPARENT picks.
const int kFlagGrid[3][4] = {{9, 1, 2, 3}, {4, 5, 6, 7}, {8, 0, 1, 2}};

// One combination of depth, row order and flags. The map lists just the entries the flags replace;
// pixels with any other index must keep their colour from kFlagTable.
struct FlagCase {
    const char* name;
    int bitCount;
    bool topDown;
    unsigned flags;
    std::map<std::uint32_t, std::uint32_t> changed;  // table index -> new colour
};

class LoadFlags : public ::testing::TestWithParam<FlagCase> {};

std::ostream& operator<<(std::ostream& os, const FlagCase& c) {
    return os << c.name;
}

// Stores kFlagGrid as indices, decodes it with the case's flags and expects the replacement colour
// where the map has the index, or else the original entry.
TEST_P(LoadFlags, ChangeOnlyTheNamedTableEntries) {
    const FlagCase& c = GetParam();
    const std::uint32_t capacity = 1u << c.bitCount;
    BmpLayout layout{4, c.topDown ? -3 : 3, c.bitCount};
    // Two entries at 1 bit and all 16 at 4 and 8 bits.
    const std::size_t entries = std::min<std::size_t>(capacity, kFlagTable.size());
    layout.table.assign(kFlagTable.begin(), kFlagTable.begin() + entries);
    // The count must be given at 8 bits: a zero would ask for 256 entries where the file has 16.
    layout.coloursUsed = static_cast<std::uint32_t>(entries);
    // At 1 bit only the parity of the grid value is left, so the top-left 9 is stored as 1 and the
    // bottom-left 8 as 0.
    const auto index = [&](int x, int y) { return kFlagGrid[y][x] % capacity; };
    const auto bitmap = Decode(MakeBmp(layout, index), c.flags, kColours);
    ASSERT_TRUE(bitmap);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Looks up the index and not the colour. Index 0 has the same colour as index 8 but
            // must keep it when only 8 is replaced.
            const auto it = c.changed.find(index(x, y));
            const std::uint32_t want = it != c.changed.end() ? it->second : kFlagTable[index(x, y)];
            EXPECT_EQ(bitmap->Pixel(x, y), Opaque(want)) << "x=" << x << " y=" << y;
        }
    }
}

// The one-bit cases have only entries 0 and 1, and entry 1 is the 128 grey. It can therefore be
// both the first pixel's entry and a colour that the 3-D mapping looks for, which the last case
// uses to fix the order of precedence.
INSTANTIATE_TEST_SUITE_P(
    Flags, LoadFlags,
    ::testing::Values(
        FlagCase{"NoFlags", 8, false, 0, {}},
        FlagCase{"TransparentBottomUpTakesBottomLeft",
                 8,
                 false,
                 kLoadTransparent,
                 {{8, kColours.window}}},
        FlagCase{
            "TransparentTopDownTakesTopLeft", 8, true, kLoadTransparent, {{9, kColours.window}}},
        FlagCase{"TransparentFourBitTakesHighNibble",
                 4,
                 false,
                 kLoadTransparent,
                 {{8, kColours.window}}},
        FlagCase{
            "TransparentOneBitTakesHighBit", 1, true, kLoadTransparent, {{1, kColours.window}}},
        FlagCase{"Map3DReplacesTheThreeGreys",
                 8,
                 false,
                 kLoadMap3DColors,
                 {{1, kColours.btnShadow}, {2, kColours.btnFace}, {3, kColours.btnLight}}},
        FlagCase{"Map3DOneBit", 1, false, kLoadMap3DColors, {{1, kColours.btnShadow}}},
        // With both, the transparent entry takes the face colour, as LoadImage does.
        FlagCase{"BothFlags",
                 8,
                 true,
                 kLoadTransparent | kLoadMap3DColors,
                 {{9, kColours.btnFace},
                  {1, kColours.btnShadow},
                  {2, kColours.btnFace},
                  {3, kColours.btnLight}}},
        // The first pixel's entry is the 128 grey: transparency outranks the 3-D shadow.
        FlagCase{"BothFlagsOnAGrey",
                 1,
                 true,
                 kLoadTransparent | kLoadMap3DColors,
                 {{1, kColours.btnFace}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both flags work by editing the colour table, so they must have nothing to act on here. The
// picture contains all three mapped greys, and its bottom-left pixel is one of them.
TEST(Bitmap, FlagsLeaveDirectColourPixelsAlone) {
    // Greys and the first pixel's colour in images without a colour table.
    const std::uint32_t colours[] = {0x808080, 0xC0C0C0, 0xDFDFDF, 0xC81E1E};
    for (const int bitCount : {24, 32}) {
        SCOPED_TRACE(bitCount);
        const auto bytes =
            MakeBmp(BmpLayout{2, 2, bitCount}, [&](int x, int y) { return colours[y * 2 + x]; });
        const auto bitmap = Decode(bytes, kLoadTransparent | kLoadMap3DColors, kColours);
        ASSERT_TRUE(bitmap);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bitmap->Pixel(i % 2, i / 2), Opaque(colours[i]));
    }
}

// ---- Run-length encoded ---------------------------------------------------------------

using Bytes = std::vector<unsigned char>;

// A bottom-up RLE8 or RLE4 file of `width` x `height` whose data is `codes`, with a
// 16-entry table of EntryColour and the data's length as the image size.
Bytes MakeRle(int width, int height, std::uint32_t compression, const Bytes& codes, int rows = 0) {
    // A nonzero rows value replaces the height in the header. That is how a test gets a top-down
    // run-length file, by passing -3.
    BmpLayout layout{width, rows != 0 ? rows : height, compression == kRle4 ? 4 : 8,
                     HeaderKind::Info, compression};
    layout.table = Table(16);
    layout.coloursUsed = 16;
    Bytes out = MakeBmp(layout);
    // Reads back the low 16 bits of the pixel offset, which is 14 + 40 + 16 * 4 = 118 for these
    // files, so the upper half can be left out.
    const std::size_t pixelOffset = out[10] | out[11] << 8;
    // Cuts off the zeroed rows that MakeBmp made for an uncompressed picture; the codes take their
    // place.
    out.resize(pixelOffset);
    out.insert(out.end(), codes.begin(), codes.end());
    // MakeBmp computed the file size and the image size for those rows, so both must be written
    // again. The image size matters most, as it limits how much of the file the decoder reads as
    // codes.
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    Put32(out, 34, static_cast<std::uint32_t>(codes.size()));
    return out;
}

constexpr int kBlack = -1;  // a pixel no code drew

// A run-length file together with the picture its codes must draw.
struct RleCase {
    const char* name;
    std::uint32_t compression;
    int width, height;
    // In the move case, {1, 2} draws index 2 at the bottom left and leaves the position at x = 1.
    // The move of 2 right and 1 up leads to x = 3 in the middle row, where {1, 3} draws index 3;
    // everything skipped stays undrawn.
    Bytes codes;
    std::vector<std::vector<int>> rows;  // table indices, top row first
};

std::ostream& operator<<(std::ostream& os, const RleCase& c) {
    return os << c.name;
}

class RunLength : public ::testing::TestWithParam<RleCase> {};

// Compares the decoded picture with the rows of table indices written out by hand in each case.
TEST_P(RunLength, DecodesAsTheCodesDraw) {
    const RleCase& c = GetParam();
    const auto bitmap = Decode(MakeRle(c.width, c.height, c.compression, c.codes));
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->Width(), c.width);
    ASSERT_EQ(bitmap->Height(), c.height);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const int index = c.rows[y][x];
            // An undrawn pixel must be plain black and not table entry 0, which has a colour of
            // its own.
            const std::uint32_t want = index == kBlack
                                           ? Opaque(0)
                                           : Opaque(EntryColour(static_cast<std::uint32_t>(index)));
            EXPECT_EQ(bitmap->Pixel(x, y), want) << "x=" << x << " y=" << y;
        }
    }
}

// Codes as the BMP run-length formats define them: {count, index} runs; {0, 0} end of
// line, {0, 1} end of bitmap, {0, 2, right, up} a move, {0, n, ...} n indices as stored,
// padded to an even number of bytes. The first row stored is the bottom one.
INSTANTIATE_TEST_SUITE_P(
    Codes, RunLength,
    ::testing::Values(
        RleCase{"Rle8Runs", kRle8, 3, 2, {2, 5, 1, 6, 0, 0, 3, 7, 0, 1}, {{7, 7, 7}, {5, 5, 6}}},
        RleCase{"Rle8AbsoluteWithPadding",
                kRle8,
                4,
                2,
                {0, 3, 1, 2, 3, 0, 1, 4, 0, 0, 4, 9, 0, 1},
                {{9, 9, 9, 9}, {1, 2, 3, 4}}},
        RleCase{"Rle8MoveLeavesPixelsBlack",
                kRle8,
                4,
                3,
                {1, 2, 0, 2, 2, 1, 1, 3, 0, 1},
                {{kBlack, kBlack, kBlack, kBlack},
                 {kBlack, kBlack, kBlack, 3},
                 {2, kBlack, kBlack, kBlack}}},
        RleCase{"Rle8EndOfBitmapEarly", kRle8, 2, 2, {1, 4, 0, 1}, {{kBlack, kBlack}, {4, kBlack}}},
        RleCase{"Rle8RunPastTheRowIsCutNotWrapped",
                kRle8,
                2,
                2,
                {5, 8, 0, 0, 1, 9, 0, 1},
                {{9, kBlack}, {8, 8}}},
        RleCase{"Rle8AboveTheTopIsDropped",
                kRle8,
                1,
                1,
                {1, 3, 0, 0, 1, 4, 0, 0, 0, 2, 0, 5, 1, 5, 0, 1},
                {{3}}},
        RleCase{"Rle4RunsAlternateTheNibbles",
                kRle4,
                5,
                2,
                {5, 0x12, 0, 0, 4, 0x33, 0, 1},
                {{3, 3, 3, 3, kBlack}, {1, 2, 1, 2, 1}}},
        RleCase{"Rle4AbsoluteWithPadding",
                kRle4,
                5,
                2,
                {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 0, 3, 0xAB, 0xC0, 0, 1},
                {{10, 11, 12, kBlack, kBlack}, {1, 2, 3, 4, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

// For run-length data the transparent entry is the first one the codes draw, which need not be at
// the bottom left. A first pass allows only colours a pixel may have; a second pass checks exactly
// which pixels became the window colour.
TEST(Bitmap, RunLengthTransparencyTakesTheFirstPixelTheDataStores) {
    struct Case {
        const char* name;
        std::uint32_t compression;
        Bytes codes;
        std::optional<std::uint32_t> transparent;  // the entry that becomes the window
    };
    // In the move case the position goes to the right column of the top row before index 6 is
    // drawn. The 7 that follows falls past the row's end and is dropped, so 6 is the entry to
    // change.
    const Case cases[] = {
        {"a run", kRle8, {2, 5, 0, 1}, 5},
        {"after a move", kRle8, {0, 2, 1, 1, 1, 6, 1, 7, 0, 1}, 6},
        {"an absolute run", kRle8, {0, 3, 9, 8, 7, 0, 0, 1}, 9},
        {"the high nibble", kRle4, {2, 0xAB, 0, 1}, 10},
        {"nothing stored", kRle8, {0, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bitmap =
            Decode(MakeRle(2, 2, c.compression, c.codes), kLoadTransparent, kColours);
        ASSERT_TRUE(bitmap);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                // A window-coloured pixel is let through here if some entry was to change. Whether
                // it is in the right place is settled further down.
                const std::uint32_t pixel = bitmap->Pixel(x, y);
                if (c.transparent && pixel == Opaque(kColours.window))
                    continue;
                // Every other drawn pixel keeps its table colour; undrawn ones are black.
                bool isEntry = pixel == Opaque(0);
                // Leaves out the transparent entry, so a pixel still showing that entry's old
                // colour fails. When nothing was stored the optional is empty and unequal to every
                // index, so no entry is left out.
                for (std::uint32_t i = 0; i < 16; ++i)
                    isEntry = isEntry || (pixel == Opaque(EntryColour(i)) && i != c.transparent);
                EXPECT_TRUE(isEntry) << "x=" << x << " y=" << y;
            }
        }
        if (c.transparent) {
            // The entry's own pixels, wherever they are, take the window colour.
            const auto plain = Decode(MakeRle(2, 2, c.compression, c.codes));
            // The same codes without flags show where the entry was drawn. The window colour must
            // appear at exactly those positions.
            ASSERT_TRUE(plain);
            int changed = 0;
            for (int i = 0; i < 4; ++i) {
                const bool entry =
                    plain->Pixel(i % 2, i / 2) == Opaque(EntryColour(*c.transparent));
                EXPECT_EQ(bitmap->Pixel(i % 2, i / 2) == Opaque(kColours.window), entry) << i;
                changed += entry;
            }
            // Without this the comparison could pass with no pixel of the entry in the picture at
            // all.
            EXPECT_GT(changed, 0);
        } else {
            // With no pixel drawn there is no first entry, so the flag must leave the result as it
            // is without it.
            EXPECT_EQ(bitmap->Pixels(), Decode(MakeRle(2, 2, c.compression, c.codes))->Pixels());
        }
    }
}

// Every bad file comes from one good 3 by 3 file, either by shortening its codes or by changing
// one header field.
TEST(Bitmap, MalformedRunLengthDataFails) {
    struct Case {
        const char* name;
        Bytes file;
    };
    // Sixteen bytes in five codes: a run of two, an end of line, three absolute indices with a
    // padding byte, a move by one right and one up, and the end of the bitmap. The codes start at
    // bytes 0, 2, 4, 10 and 14.
    const Bytes whole = {2, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 0, 1};
    // Keeps the first n bytes. Cutting at 1 leaves a count without an index, at 7 an absolute run
    // with one index of three, at 13 a move without its second distance, and at 14 all but the end
    // code.
    const auto cut = [&](std::size_t n) { return Bytes(whole.begin(), whole.begin() + n); };
    // Changes only the stated length; all 16 bytes remain in the file. With 14 the end code is
    // present but lies outside the data the header admits.
    const auto withImageSize = [&](std::uint32_t size) {
        Bytes file = MakeRle(3, 3, kRle8, whole);
        Put32(file, 34, size);
        return file;
    };
    // The bit count is changed after the file is built. The codes stay complete, so it is the
    // mismatch with the compression kind that must be refused.
    Bytes rle8AtFourBits = MakeRle(3, 3, kRle8, whole);
    Put16(rle8AtFourBits, kBitCountOffset, 4);
    Bytes rle4AtEightBits = MakeRle(3, 3, kRle4, whole);
    Put16(rle4AtEightBits, kBitCountOffset, 8);
    Bytes rleAt24Bits = MakeRle(3, 3, kRle8, whole);
    Put16(rleAt24Bits, kBitCountOffset, 24);
    const Case cases[] = {
        {"no end of bitmap", MakeRle(3, 3, kRle8, cut(14))},
        {"a run without its index", MakeRle(3, 3, kRle8, cut(1))},
        {"an absolute run cut short", MakeRle(3, 3, kRle8, cut(7))},
        {"a move cut short", MakeRle(3, 3, kRle8, cut(13))},
        {"no data at all", MakeRle(3, 3, kRle8, {})},
        {"only end of line codes", MakeRle(3, 3, kRle8, Bytes(64, 0))},
        {"image size ending before the end code", withImageSize(14)},
        {"top-down rows", MakeRle(3, 3, kRle8, whole, -3)},
        {"RLE8 at 4 bits", rle8AtFourBits},
        {"RLE4 at 8 bits", rle4AtEightBits},
        {"RLE8 at 24 bits", rleAt24Bits},
    };
    // Shows that the starting file decodes; otherwise the failures below could have some other
    // cause.
    ASSERT_TRUE(Decode(MakeRle(3, 3, kRle8, whole)));
    ASSERT_TRUE(Decode(withImageSize(0))) << "no image size: the data runs to the file's end";
    ASSERT_TRUE(Decode(withImageSize(1000))) << "an image size past the end is cut to the file";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Decode(c.file, kLoadTransparent | kLoadMap3DColors));
    }
}

// 1,024 by 1,024 is exactly the kRunLengthFreePixels limit of 2^20, so even two bytes of data are
// enough there. Doubling the width passes the limit and brings in the ratio.
TEST(Bitmap, ABigRunLengthBitmapNeedsDataInProportion) {
    const Bytes end = {0, 1};
    // Up to a million pixels any data will do: this one is all black.
    const auto free = Decode(MakeRle(1024, 1024, kRle8, end));
    ASSERT_TRUE(free);
    EXPECT_EQ(free->Pixel(1023, 0), Opaque(0));
    // Two million pixels from two bytes are refused; from 2,048 bytes they are read.
    EXPECT_FALSE(Decode(MakeRle(2048, 1024, kRle8, end)));
    // 2,048 * 1,024 pixels at 1,024 per byte call for 2,048 bytes. These 2,046 zeros and the
    // two-byte end code reach that number exactly, and 1,023 line ends stay within the 1,024 rows.
    Bytes lines(2046, 0);  // 1,023 ends of line
    lines.insert(lines.end(), end.begin(), end.end());
    ASSERT_EQ(lines.size(), 2048u);
    const auto big = Decode(MakeRle(2048, 1024, kRle8, lines));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->Width(), 2048);
}

// ---- Hostile input --------------------------------------------------------------------

// Valid files of every header and pixel kind, for mutation and truncation.
std::vector<std::vector<unsigned char>> ValidFiles() {
    // Some values do not fit the table: in the 4-bit file x = 2 gives 10 or 11 with five entries
    // present. Such pixels read as black and the file remains valid.
    const auto some = [](int x, int y) { return static_cast<std::uint32_t>(x * 5 + y); };
    // A core header has no field for the colour count, so an 8-bit file needs all 256 entries.
    BmpLayout core{3, 2, 8, HeaderKind::Core};
    core.table = Table(256);
    BmpLayout oneBit{9, -2, 1};
    oneBit.table = Table(2);
    BmpLayout fourBit{3, 2, 4};
    fourBit.table = Table(5);
    fourBit.coloursUsed = 5;
    BmpLayout fields{3, 2, 16, HeaderKind::Info, kBitFields, kMasks565};
    BmpLayout v5{3, -2, 32, HeaderKind::V5, kBitFields, kMasksRgbx};
    return {MakeBmp(core, some),
            MakeBmp(oneBit, some),
            MakeBmp(fourBit, some),
            MakeBmp(fields, some),
            MakeBmp(v5, some),
            MakeBmp(BmpLayout{3, 2, 24}, some),
            MakeRle(3, 2, kRle8, {2, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}),
            MakeRle(3, 2, kRle4, {3, 0x12, 0, 0, 0, 3, 0x45, 0x60, 0, 1})};
}

// None of the fixtures has spare bytes at its end: each finishes with the last row, padding
// included, or with the end-of-bitmap code. Losing even one byte must therefore make decoding
// fail.
TEST(Bitmap, EveryTruncationFails) {
    for (const auto& file : ValidFiles()) {
        ASSERT_TRUE(Decode(file)) << "size " << file.size();
        // Starts from an empty file and stops one byte short of the whole one.
        for (std::size_t length = 0; length < file.size(); ++length) {
            const std::vector<unsigned char> prefix(file.begin(), file.begin() + length);
            EXPECT_FALSE(Decode(prefix, kLoadTransparent | kLoadMap3DColors))
                << "prefix " << length << " of " << file.size();
        }
    }
}

// A layout and a change made to its finished bytes. Cases whose layout is already unacceptable use
// a change that does nothing.
struct HostileCase {
    const char* name;
    BmpLayout layout;
    std::function<void(std::vector<unsigned char>&)> mutate;
};

// One bit per pixel keeps files with huge sides small. The 8,193 by 8,193 case has 67,125,249
// pixels, just over the cap of 67,108,864, yet needs only about 8.4 MB, and both of its sides are
// within the side cap.
BmpLayout OneBit(int width, int height) {
    BmpLayout layout{width, height, 1};
    layout.table = Table(2);
    return layout;
}

// Each case breaks one thing of an otherwise whole file; the layouts over the caps carry
// all their pixel data, so only the cap can refuse them.
TEST(Bitmap, HostileHeadersFail) {
    // Returns a function that writes v at offset at. Both are captured by copy, since the function
    // runs long after this call has returned.
    const auto set32 = [](std::size_t at, std::uint32_t v) {
        return [=](std::vector<unsigned char>& b) { Put32(b, at, v); };
    };
    const auto set16 = [](std::size_t at, std::uint32_t v) {
        return [=](std::vector<unsigned char>& b) { Put16(b, at, v); };
    };
    const auto none = [](std::vector<unsigned char>&) {};
    BmpLayout eightBit{4, 3, 8};
    eightBit.table = Table(256);
    // This file is 90 bytes: 54 of headers and three rows of 12 bytes without padding. Moving the
    // pixel offset to 55 leaves 35 of the 36 bytes needed, which is the smallest overrun there can
    // be.
    const BmpLayout direct{4, 3, 24};
    BmpLayout coreEight{4, 3, 8, HeaderKind::Core};
    coreEight.table = Table(256);
    // Points the pixels at the colour table, so a wider bit count still finds enough bytes.
    const auto coreAt = [](unsigned bitCount) {
        return [=](std::vector<unsigned char>& b) {
            Put16(b, 24, bitCount);
            // 26 is 14 + 12, the first byte after the core header. The 768 bytes of table from
            // there on far exceed the 48 that 4 by 3 pixels need at 32 bits, so only the depth is
            // left to refuse.
            Put32(b, 10, 26);
        };
    };
    // 256 entries would take 1,024 bytes, while the whole file has 54 + 8 + 4 = 66.
    BmpLayout shortTable{4, 1, 8};
    shortTable.table = Table(2);  // while colours used 0 asks for 256
    const auto fieldsLayout = [](int bitCount, std::array<std::uint32_t, 3> masks) {
        return BmpLayout(4, 3, bitCount, HeaderKind::Info, kBitFields, masks);
    };

    // Many values sit right beside an accepted one: 13 and 39 next to the header sizes 12 and 40,
    // and the side cap plus one. A height of 0x80000000 is a case of its own, because INT_MIN has
    // no positive counterpart in an int. The masks fail for being zero, for having a gap between
    // their bits, or for needing a 17th bit in a 16-bit pixel.
    const HostileCase cases[] = {
        {"wrong magic", direct, [](auto& b) { b[0] = 'M'; }},
        {"width zero", direct, set32(18, 0)},
        {"width negative", direct, set32(18, static_cast<std::uint32_t>(-4))},
        {"width INT_MIN", direct, set32(18, 0x80000000u)},
        {"height zero", direct, set32(kHeightOffset, 0)},
        {"height INT_MIN", direct, set32(kHeightOffset, 0x80000000u)},
        {"height INT_MAX", direct, set32(kHeightOffset, 0x7FFFFFFFu)},
        {"width over the side cap", OneBit(kMaxBitmapSide + 1, 1), none},
        {"height over the side cap", OneBit(1, kMaxBitmapSide + 1), none},
        {"top-down height over the side cap", OneBit(1, -(kMaxBitmapSide + 1)), none},
        {"pixels over the cap", OneBit(8193, 8193), none},
        {"bit count 0", direct, set16(kBitCountOffset, 0)},
        {"bit count 2", direct, set16(kBitCountOffset, 2)},
        {"bit count 7", direct, set16(kBitCountOffset, 7)},
        {"bit count 64", direct, set16(kBitCountOffset, 64)},
        {"bit count 65535", direct, set16(kBitCountOffset, 65535)},
        // Zero bytes read as end-of-line codes, never reaching the end of the bitmap.
        {"RLE8 without an end", eightBit, set32(30, kRle8)},
        {"RLE4 without an end", eightBit,
         [](auto& b) {
             // Both fields have to change. RLE4 at the layout's 8 bits would be refused for the
             // mismatch, before the missing end code came into play.
             Put16(b, kBitCountOffset, 4);
             Put32(b, 30, kRle4);
         }},
        {"RLE8 at 24 bpp", direct, set32(30, kRle8)},
        {"JPEG", direct, set32(30, 4)},
        {"PNG", direct, set32(30, 5)},
        {"unknown compression", direct, set32(30, 99)},
        {"bit fields at 8 bpp", eightBit, set32(30, kBitFields)},
        {"bit fields at 24 bpp", direct, set32(30, kBitFields)},
        {"bit fields, a zero mask", fieldsLayout(16, {0xF800, 0, 0x1F}), none},
        {"bit fields, a split mask", fieldsLayout(32, {0xF0F000, 0xFF00, 0xFF}), none},
        {"bit fields, 16-bit mask too wide", fieldsLayout(16, {0x1F800, 0x7E0, 0x1F}), none},
        {"core header at 16 bpp", coreEight, coreAt(16)},
        {"core header at 32 bpp", coreEight, coreAt(32)},
        {"header size 0", direct, set32(14, 0)},
        {"header size 11", direct, set32(14, 11)},
        {"header size 13", direct, set32(14, 13)},
        {"header size 39", direct, set32(14, 39)},
        {"header size past the end", direct, [](auto& b) { Put32(b, 14, b.size()); }},
        {"header size 4 GiB", direct, set32(14, 0xFFFFFFFFu)},
        {"pixel offset 0", direct, set32(10, 0)},
        {"pixel offset inside the header", direct, set32(10, 20)},
        {"pixel offset at the end", direct, [](auto& b) { Put32(b, 10, b.size()); }},
        {"pixel offset one too far", direct, [](auto& b) { Put32(b, 10, 54 + 1); }},
        {"pixel offset 4 GiB", direct, set32(10, 0xFFFFFFFFu)},
        {"colour table past the end", shortTable, none},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto whole = MakeBmp(c.layout);
        auto bytes = whole;
        c.mutate(bytes);
        // If the change altered bytes, the untouched file must decode, which proves that the
        // change alone causes the failure. If it altered none, the layout itself is the fault
        // being tested and there is no good version to check.
        if (bytes != whole) {
            EXPECT_TRUE(Decode(whole)) << "the file before the change must decode";
        }
        EXPECT_FALSE(Decode(bytes, kLoadTransparent | kLoadMap3DColors));
    }
}

// Goes with the over-the-cap cases above: the cap itself is accepted and one more is not.
TEST(Bitmap, DimensionsAtTheSideCapDecode) {
    for (const BmpLayout& layout :
         {OneBit(kMaxBitmapSide, 1), OneBit(1, kMaxBitmapSide), OneBit(1, -kMaxBitmapSide)}) {
        const auto bitmap = Decode(MakeBmp(layout));
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->Width(), layout.width);
        // A top-down file states a negative height, but the bitmap reports a positive one.
        EXPECT_EQ(bitmap->Height(), std::abs(layout.height));
    }
}

// ---- Files, Qt images, system colours ---------------------------------------------------

TEST(Bitmap, LoadFileDecodesTheFileWithItsFlags) {
    // Removes the directory and its files when the test ends, also when an assertion ends it
    // early.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    BmpLayout layout{4, 3, 8};
    layout.table = kFlagTable;
    layout.coloursUsed = static_cast<std::uint32_t>(kFlagTable.size());
    const auto bytes = MakeBmp(layout, [](int x, int y) { return kFlagGrid[y][x]; });
    const std::string path = dir.filePath("title.bmp").toStdString();
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before LoadFile opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    const auto loaded = Bitmap::LoadFile(path, kLoadTransparent, kColours);
    const auto decoded = Decode(bytes, kLoadTransparent, kColours);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(decoded);
    // Decode is tested on its own above, so agreement with it is enough to show that the file was
    // read whole.
    EXPECT_EQ(loaded->Pixels(), decoded->Pixels());
    // The bottom-left pixel holds index 8, the first one stored. Its window colour proves that the
    // flags and colours were passed on.
    EXPECT_EQ(loaded->Pixel(0, 2), Opaque(kColours.window));
}

// Four different failures: no such file, a directory, a file that is too large, and one whose
// content is not a bitmap.
TEST(Bitmap, LoadFileFailsOnWhatIsNotAReadableBitmapFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string oversized = dir.filePath("huge.bmp").toStdString();
    {
        // Sparse, so the test costs no disk: LoadFile must refuse it by its size alone.
        const int fd = ::open(oversized.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        // One byte over the limit, so the test also pins down where the limit lies.
        ASSERT_EQ(::ftruncate(fd, kMaxBitmapFileBytes + 1), 0);
        ::close(fd);
    }
    const std::string text = dir.filePath("notes.bmp").toStdString();
    // Starts with the right two letters but is only 20 bytes long, too short for the file header
    // and even the smallest info header, which together take 26.
    std::ofstream(text) << "BM but not much more";

    for (const std::string& path :
         {dir.filePath("missing.bmp").toStdString(), dir.path().toStdString(), oversized, text}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Bitmap::LoadFile(path, 0, kColours));
    }
}

// The first bitmap has top bytes 0x12 and 0x00, and both must turn into 0xFF.
TEST(Bitmap, ConstructorKeepsOnlyMatchingPixelsAndMakesThemOpaque) {
    const Bitmap bitmap(2, 1, {0x12345678, 0x00ABCDEF});
    EXPECT_EQ(bitmap.Pixels(), (std::vector<std::uint32_t>{0xFF345678, 0xFFABCDEF}));
    // Three values for four pixels.
    EXPECT_TRUE(Bitmap(2, 2, {1, 2, 3}).IsEmpty());
    // The product of the two sides is 1 and one value is given, so the count matches and only the
    // check for positive sides can refuse it.
    EXPECT_TRUE(Bitmap(-1, -1, {1}).IsEmpty());
}

// An odd width and a top-down file, with a different colour for each of the 15 pixels, so that a
// misplaced row or column would show.
TEST(Bitmap, ToQImageCopiesEveryPixel) {
    BmpLayout layout{5, -3, 24};
    const auto bitmap =
        Decode(MakeBmp(layout, [](int x, int y) { return EntryColour(x * 3 + y); }));
    ASSERT_TRUE(bitmap);
    const QImage image = ToQImage(*bitmap);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(5, 3));
    // QImage::pixel returns 0xAARRGGBB with full alpha for this format, so it can be compared
    // directly with the bitmap's opaque values.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(image.pixel(x, y), bitmap->Pixel(x, y));
    EXPECT_TRUE(ToQImage(Bitmap()).isNull());
}

// Qt allows one application object per process, so an existing one is reused and a new one is made
// only when there is none. The caller must not delete the result.
QApplication& EnsureApplication() {
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these must
    // be static and not locals of the first call.
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    // Created on the first call that gets here and kept until the process exits.
    static QApplication app(argc, argv);
    return app;
}

// Sets the four palette roles to colours that differ in every channel, so a mixed-up role or a
// swapped channel shows in the result.
TEST(SystemColours, ComeFromTheApplicationPalette) {
    QApplication& app = EnsureApplication();
    const QPalette saved = app.palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Base, QColor(0x11, 0x12, 0x13));
    palette.setColor(QPalette::Button, QColor(0x21, 0x22, 0x23));
    palette.setColor(QPalette::Dark, QColor(0x31, 0x32, 0x33));
    palette.setColor(QPalette::Midlight, QColor(0x41, 0x42, 0x43));
    QApplication::setPalette(palette);
    const SystemColours colours = SystemColoursFromPalette();
    // The palette belongs to the whole application, so the old one is put back for any test that
    // runs later in this process.
    QApplication::setPalette(saved);
    EXPECT_EQ(colours.window, 0x111213u);
    EXPECT_EQ(colours.btnFace, 0x212223u);
    EXPECT_EQ(colours.btnShadow, 0x313233u);
    EXPECT_EQ(colours.btnLight, 0x414243u);
}

TEST(SystemColoursDeathTest, AreClassicWithoutAnApplication) {
    // A fresh process is the only place sure to have no application object.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, where a failed expectation would not count in this one.
    // The exit status carries the answer instead: 0 when no application exists and all four
    // colours are the classic ones, otherwise 1.
    EXPECT_EXIT(
        {
            const SystemColours c = SystemColoursFromPalette();
            const bool classic = QCoreApplication::instance() == nullptr && c.window == 0xFFFFFF &&
                                 c.btnFace == 0xC0C0C0 && c.btnShadow == 0x808080 &&
                                 c.btnLight == 0xDFDFDF;
            std::exit(classic ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
