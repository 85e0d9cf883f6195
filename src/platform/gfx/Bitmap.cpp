#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>

#include "platform/File.h"

namespace platform {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;
constexpr std::uint32_t kCompressionBitFields = 3;

// Every read goes through these, so no offset taken from the file can reach past its end.
class ByteReader {
  public:
    explicit ByteReader(std::span<const unsigned char> bytes) : m_bytes(bytes) {}

    bool Has(std::uint64_t offset, std::uint64_t count) const {
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }
    std::optional<std::uint16_t> U16(std::uint64_t offset) const {
        if (!Has(offset, 2))
            return std::nullopt;
        return static_cast<std::uint16_t>(m_bytes[offset] | (m_bytes[offset + 1] << 8));
    }
    std::optional<std::uint32_t> U32(std::uint64_t offset) const {
        if (!Has(offset, 4))
            return std::nullopt;
        return static_cast<std::uint32_t>(m_bytes[offset]) |
               (static_cast<std::uint32_t>(m_bytes[offset + 1]) << 8) |
               (static_cast<std::uint32_t>(m_bytes[offset + 2]) << 16) |
               (static_cast<std::uint32_t>(m_bytes[offset + 3]) << 24);
    }
    // Only after a successful Has().
    const unsigned char* At(std::uint64_t offset) const { return m_bytes.data() + offset; }

  private:
    std::span<const unsigned char> m_bytes;
};

struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative for top-down rows
    unsigned bitCount = 0;
    std::uint32_t compression = kCompressionRgb;
    std::uint32_t sizeImage = 0;  // of run-length data: its length in bytes
    std::uint32_t coloursUsed = 0;
    unsigned tableEntrySize = 4;
};

std::optional<Header> ReadHeader(const ByteReader& in) {
    Header h;
    auto size = in.U32(kFileHeaderSize);
    if (!size)
        return std::nullopt;
    h.size = *size;
    if (h.size == kCoreHeaderSize) {
        auto width = in.U16(kFileHeaderSize + 4);
        auto height = in.U16(kFileHeaderSize + 6);
        auto bitCount = in.U16(kFileHeaderSize + 10);
        if (!width || !height || !bitCount)
            return std::nullopt;
        h.width = *width;
        h.height = *height;
        h.bitCount = *bitCount;
        h.tableEntrySize = 3;
        return h;
    }
    // Larger headers (V4, V5) begin with the 40-byte layout; what follows is skipped by size.
    if (h.size < kInfoHeaderSize || !in.Has(kFileHeaderSize, h.size))
        return std::nullopt;
    auto width = in.U32(kFileHeaderSize + 4);
    auto height = in.U32(kFileHeaderSize + 8);
    auto bitCount = in.U16(kFileHeaderSize + 14);
    auto compression = in.U32(kFileHeaderSize + 16);
    auto sizeImage = in.U32(kFileHeaderSize + 20);
    auto coloursUsed = in.U32(kFileHeaderSize + 32);
    if (!width || !height || !bitCount || !compression || !sizeImage || !coloursUsed)
        return std::nullopt;
    h.width = static_cast<std::int32_t>(*width);
    h.height = static_cast<std::int32_t>(*height);
    h.bitCount = *bitCount;
    h.compression = *compression;
    h.sizeImage = *sizeImage;
    h.coloursUsed = *coloursUsed;
    return h;
}

// One channel of a bit-field pixel, widened to 8 bits with rounding.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t max = 0;

    static std::optional<Channel> FromMask(std::uint32_t mask) {
        if (mask == 0)
            return std::nullopt;
        Channel c;
        c.mask = mask;
        c.shift = std::countr_zero(mask);
        const std::uint32_t bits = mask >> c.shift;
        if ((bits & (bits + 1)) != 0)  // not contiguous
            return std::nullopt;
        c.max = bits;
        return c;
    }
    std::uint32_t Extract(std::uint32_t pixel) const {
        const std::uint64_t v = (pixel & mask) >> shift;
        return static_cast<std::uint32_t>((v * 255 + max / 2) / max);
    }
};

struct BitFields {
    Channel red, green, blue;
};

std::optional<BitFields> MakeBitFields(std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                       unsigned bitCount) {
    if (bitCount == 16 && ((r | g | b) >> 16) != 0)
        return std::nullopt;
    auto red = Channel::FromMask(r);
    auto green = Channel::FromMask(g);
    auto blue = Channel::FromMask(b);
    if (!red || !green || !blue)
        return std::nullopt;
    return BitFields{*red, *green, *blue};
}

bool IsGrey(std::uint32_t colour, std::uint32_t level) {
    return (colour & 0xFFFFFFu) == (level << 16 | level << 8 | level);
}

void MapColourTable(std::span<std::uint32_t> table, std::uint32_t firstIndex, unsigned flags,
                    const SystemColours& colours) {
    if (flags & kLoadMap3DColors) {
        for (std::uint32_t& entry : table) {
            if (IsGrey(entry, 128))
                entry = kOpaque | colours.btnShadow;
            else if (IsGrey(entry, 192))
                entry = kOpaque | colours.btnFace;
            else if (IsGrey(entry, 223))
                entry = kOpaque | colours.btnLight;
        }
    }
    // LoadImage gives the transparent entry the face colour when both flags are asked for.
    if (flags & kLoadTransparent)
        table[firstIndex] =
            kOpaque | ((flags & kLoadMap3DColors) ? colours.btnFace : colours.window);
}

// Marks a pixel that no run-length code set; it ends up black.
constexpr std::uint32_t kUnset = 0xFFFFFFFFu;

// Decodes run-length data (bottom-up rows) into table indices, kUnset where nothing was
// drawn. Codes are byte pairs: a count and a colour byte (RLE4: two alternating indices in
// its nibbles), or 0 and an escape: 0 end of line, 1 end of bitmap, 2 a move right and up
// by the next two bytes, 3 or more that many indices stored as they are (RLE4: two to a
// byte), padded to a 16-bit boundary. Pixels beyond a row's end or above the top row are
// dropped. False when the data ends before the end-of-bitmap code. `firstIndex` receives
// the index of the first pixel the data stores in the bitmap, if any. Without `pixels`
// the data is only checked.
bool DecodeRunLength(const ByteReader& in, std::uint64_t begin, std::uint64_t end, bool rle4,
                     std::int64_t width, std::int64_t height, std::vector<std::uint32_t>* pixels,
                     std::optional<std::uint32_t>& firstIndex) {
    std::int64_t x = 0;
    std::int64_t y = 0;  // rows from the bottom
    const auto put = [&](std::int64_t at, std::uint32_t index) {
        if (at >= width || y >= height)
            return;
        if (pixels != nullptr)
            (*pixels)[static_cast<std::size_t>((height - 1 - y) * width + at)] = index;
        if (!firstIndex)
            firstIndex = index;
    };
    // How many of `count` pixels from x on still fall inside the row.
    const auto inside = [&](std::int64_t count) {
        return y >= height || x >= width ? 0 : std::min(count, width - x);
    };
    std::uint64_t pos = begin;
    while (end - pos >= 2) {
        const unsigned count = *in.At(pos);
        const unsigned value = *in.At(pos + 1);
        pos += 2;
        if (count > 0) {
            for (std::int64_t i = 0, n = inside(count); i < n; ++i) {
                const unsigned index = !rle4 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F);
                put(x + i, index);
            }
            x += count;
            continue;
        }
        switch (value) {
            case 0:
                x = 0;
                ++y;
                break;
            case 1:
                return true;
            case 2:
                if (end - pos < 2)
                    return false;
                x += *in.At(pos);
                y += *in.At(pos + 1);
                pos += 2;
                break;
            default: {
                const std::uint64_t bytes = rle4 ? (value + 1) / 2 : value;
                if (end - pos < bytes)
                    return false;
                for (std::int64_t i = 0, n = inside(value); i < n; ++i) {
                    const unsigned char b =
                        *in.At(pos + static_cast<std::uint64_t>(rle4 ? i / 2 : i));
                    put(x + i, !rle4 ? b : (i % 2 == 0 ? b >> 4 : b & 0x0F));
                }
                x += value;
                pos += std::min<std::uint64_t>(end - pos, (bytes + 1) & ~std::uint64_t{1});
                break;
            }
        }
    }
    return false;
}

// A file's pixel data as its headers describe it, checked against the limits and the file.
struct PixelLayout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    unsigned bitCount = 0;
    bool rle = false;
    std::optional<BitFields> fields;  // 16 and 32 bits per pixel
    std::uint64_t tableOffset = 0;
    std::uint32_t tableEntries = 0;  // colour table entries stored in the file
    unsigned tableEntrySize = 4;
    std::uint64_t pixelOffset = 0;
    std::uint64_t stride = 0;      // bytes per padded row
    std::uint64_t pixelBytes = 0;  // of the rows, or of the run-length data
};

// The width and height, top-down when the stored height is negative; false when a side
// or the pixel count breaks a limit.
bool TakeDimensions(const Header& header, PixelLayout& layout) {
    // The height is read as 64 bits, so INT_MIN negates without overflow.
    layout.width = header.width;
    layout.topDown = header.height < 0;
    layout.height = layout.topDown ? -header.height : header.height;
    return layout.width > 0 && layout.width <= kMaxBitmapSide && layout.height > 0 &&
           layout.height <= kMaxBitmapSide && layout.width * layout.height <= kMaxBitmapPixels;
}

// The pixel format: the bit count with its compression, and the channel masks of 16 and
// 32 bits per pixel; false for a format we do not read.
bool TakePixelFormat(const ByteReader& in, const Header& header, PixelLayout& layout) {
    const unsigned bitCount = header.bitCount;
    layout.bitCount = bitCount;
    layout.rle = (bitCount == 8 && header.compression == kCompressionRle8) ||
                 (bitCount == 4 && header.compression == kCompressionRle4);
    // Run-length rows are stored bottom-up only.
    if (layout.rle && layout.topDown)
        return false;
    switch (bitCount) {
        case 1:
        case 4:
        case 8:
        case 24:
            return header.compression == kCompressionRgb || layout.rle;
        case 16:
        case 32:
            if (header.size == kCoreHeaderSize)
                return false;
            if (header.compression == kCompressionRgb) {
                layout.fields = bitCount == 16 ? MakeBitFields(0x7C00, 0x03E0, 0x001F, 16)
                                               : MakeBitFields(0xFF0000, 0x00FF00, 0x0000FF, 32);
            } else if (header.compression == kCompressionBitFields) {
                // The masks follow the 40-byte part: after it in an info header, inside it
                // in the larger ones, so at the same file offset either way.
                const std::uint64_t at = kFileHeaderSize + kInfoHeaderSize;
                auto r = in.U32(at), g = in.U32(at + 4), b = in.U32(at + 8);
                if (!r || !g || !b)
                    return false;
                layout.fields = MakeBitFields(*r, *g, *b, bitCount);
            }
            return layout.fields.has_value();
        default:
            return false;
    }
}

// Where the colour table and the pixel data lie; false when either is not wholly inside
// the file.
bool TakeDataRange(const ByteReader& in, std::size_t fileSize, std::uint32_t pixelOffset,
                   const Header& header, PixelLayout& layout) {
    layout.stride = ((static_cast<std::uint64_t>(layout.width) * layout.bitCount + 31) / 32) * 4;
    // Run-length data is as long as the header says, or runs to the end of the file.
    layout.pixelBytes = !layout.rle
                            ? layout.stride * static_cast<std::uint64_t>(layout.height)
                            : (header.sizeImage != 0 && in.Has(pixelOffset, header.sizeImage)
                                   ? header.sizeImage
                                   : fileSize - std::min<std::uint64_t>(pixelOffset, fileSize));
    layout.pixelOffset = pixelOffset;
    if (pixelOffset < kFileHeaderSize + std::uint64_t{header.size} ||
        !in.Has(pixelOffset, layout.pixelBytes))
        return false;
    layout.tableOffset = kFileHeaderSize + std::uint64_t{header.size};
    layout.tableEntrySize = header.tableEntrySize;
    if (layout.bitCount <= 8) {
        const std::uint32_t capacity = 1u << layout.bitCount;
        layout.tableEntries = (header.coloursUsed == 0 || header.coloursUsed > capacity)
                                  ? capacity
                                  : header.coloursUsed;
        if (!in.Has(layout.tableOffset, std::uint64_t{layout.tableEntries} * layout.tableEntrySize))
            return false;
    }
    return true;
}

// The headers of a BMP file read and checked; nullopt when the bytes are not a bitmap we
// read or break a limit.
std::optional<PixelLayout> ReadLayout(const ByteReader& in, std::size_t fileSize) {
    if (!in.Has(0, kFileHeaderSize) || *in.At(0) != 'B' || *in.At(1) != 'M')
        return std::nullopt;
    const std::uint32_t pixelOffset = *in.U32(10);
    auto header = ReadHeader(in);
    PixelLayout layout;
    if (!header || !TakeDimensions(*header, layout) || !TakePixelFormat(in, *header, layout) ||
        !TakeDataRange(in, fileSize, pixelOffset, *header, layout))
        return std::nullopt;
    return layout;
}

using ColourTable = std::array<std::uint32_t, 256>;

// A full-size table, black beyond the entries the file has, so any index is safe.
ColourTable ReadColourTable(const ByteReader& in, const PixelLayout& layout) {
    ColourTable table{};
    table.fill(kOpaque);
    for (std::uint32_t i = 0; i < layout.tableEntries; ++i) {
        const unsigned char* e =
            in.At(layout.tableOffset + std::uint64_t{i} * layout.tableEntrySize);
        table[i] = kOpaque | std::uint32_t{e[2]} << 16 | std::uint32_t{e[1]} << 8 | e[0];
    }
    return table;
}

// The pixels of run-length data; nullopt when the data is too short for the bitmap it
// describes or ends before its end-of-bitmap code.
std::optional<Bitmap> DecodeRunLengthPixels(const ByteReader& in, const PixelLayout& layout,
                                            ColourTable& table, unsigned flags,
                                            const SystemColours& colours) {
    const std::int64_t width = layout.width, height = layout.height;
    const std::uint64_t begin = layout.pixelOffset, end = layout.pixelOffset + layout.pixelBytes;
    const bool rle4 = layout.bitCount == 4;
    // A few bytes of run-length data may describe the largest bitmap: a big one needs data
    // in proportion, and the data is checked whole before the pixels are allocated.
    if (width * height >
        std::max<std::int64_t>(kRunLengthFreePixels,
                               static_cast<std::int64_t>(layout.pixelBytes) * kRunLengthMaxRatio))
        return std::nullopt;
    std::optional<std::uint32_t> firstIndex;
    if (!DecodeRunLength(in, begin, end, rle4, width, height, nullptr, firstIndex))
        return std::nullopt;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), kUnset);
    DecodeRunLength(in, begin, end, rle4, width, height, &pixels, firstIndex);
    // The transparent entry is the one of the first pixel the data stores; data that
    // stores none has no such entry.
    MapColourTable(std::span(table).first(1u << layout.bitCount), firstIndex.value_or(0),
                   firstIndex ? flags : flags & ~kLoadTransparent, colours);
    // Pixels no code drew stay as a new bitmap starts: black.
    for (std::uint32_t& p : pixels)
        p = p == kUnset ? kOpaque : table[p];
    return Bitmap(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
}

// The pixels of padded rows, bottom-up or top-down.
Bitmap DecodeRowPixels(const ByteReader& in, const PixelLayout& layout, ColourTable& table,
                       unsigned flags, const SystemColours& colours) {
    const std::int64_t width = layout.width, height = layout.height;
    const unsigned bitCount = layout.bitCount;
    if (bitCount <= 8) {
        // The first stored pixel sits in the high bits of the first byte.
        const std::uint32_t firstIndex = *in.At(layout.pixelOffset) >> (8 - bitCount);
        MapColourTable(std::span(table).first(1u << bitCount), firstIndex, flags, colours);
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0);
    for (std::int64_t fileRow = 0; fileRow < height; ++fileRow) {
        const unsigned char* src =
            in.At(layout.pixelOffset + static_cast<std::uint64_t>(fileRow) * layout.stride);
        const std::int64_t y = layout.topDown ? fileRow : height - 1 - fileRow;
        std::uint32_t* dst = pixels.data() + y * width;
        for (std::int64_t x = 0; x < width; ++x) {
            switch (bitCount) {
                case 1:
                case 4:
                case 8: {
                    const std::uint64_t bit = static_cast<std::uint64_t>(x) * bitCount;
                    const unsigned shift = 8 - bitCount - static_cast<unsigned>(bit % 8);
                    dst[x] = table[(src[bit / 8] >> shift) & ((1u << bitCount) - 1)];
                    break;
                }
                case 24: {
                    const unsigned char* p = src + x * 3;
                    dst[x] = kOpaque | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
                    break;
                }
                default: {
                    const unsigned char* p = src + x * (bitCount / 8);
                    std::uint32_t v = p[0] | std::uint32_t{p[1]} << 8;
                    if (bitCount == 32)
                        v |= std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
                    const BitFields& f = *layout.fields;
                    dst[x] = kOpaque | f.red.Extract(v) << 16 | f.green.Extract(v) << 8 |
                             f.blue.Extract(v);
                    break;
                }
            }
        }
    }
    return Bitmap(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
}

std::optional<Bitmap> DecodeChecked(std::span<const unsigned char> bytes, unsigned flags,
                                    const SystemColours& colours) {
    const ByteReader in(bytes);
    const std::optional<PixelLayout> layout = ReadLayout(in, bytes.size());
    if (!layout)
        return std::nullopt;
    ColourTable table = ReadColourTable(in, *layout);
    if (layout->rle)
        return DecodeRunLengthPixels(in, *layout, table, flags, colours);
    return DecodeRowPixels(in, *layout, table, flags, colours);
}

}  // namespace

SystemColours ClassicSystemColours() {
    return SystemColours{0xFFFFFF, 0xC0C0C0, 0x808080, 0xDFDFDF};
}

Bitmap::Bitmap(int width, int height, std::vector<std::uint32_t> pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    for (std::uint32_t& p : pixels)
        p |= kOpaque;
    m_width = width;
    m_height = height;
    m_pixels = std::move(pixels);
}

std::optional<Bitmap> Bitmap::Decode(std::span<const unsigned char> bytes, unsigned flags,
                                     const SystemColours& colours) {
    try {
        return DecodeChecked(bytes, flags, colours);
    } catch (const std::bad_alloc&) {
        // Within the pixel cap an allocation can still fail on a small machine; that is a
        // failed load, not a crash.
        return std::nullopt;
    }
}

std::optional<Bitmap> Bitmap::LoadFile(const std::string& hostPath, unsigned flags,
                                       const SystemColours& colours) {
    // The shared reader: never blocks on a pipe, reads only regular files, and holds no
    // more than the limit whatever the file's size.
    const auto bytes = ReadHostFileBytes(hostPath, static_cast<std::size_t>(kMaxBitmapFileBytes));
    if (!bytes)
        return std::nullopt;
    return Decode(std::span(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()),
                  flags, colours);
}

}  // namespace platform
