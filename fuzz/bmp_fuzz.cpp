// libFuzzer target for the BMP reader: any bytes, under every flag combination, must
// decode to a consistent bitmap or fail, never crash or read outside the input.
// Built and run by fuzz/run.sh (the CMake target bmp_fuzz, with KESTROVIN_FUZZ).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/gfx/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    const platform::SystemColours colours{0x010203, 0x040506, 0x070809, 0x0A0B0C};
    const unsigned flagSets[] = {0, platform::kLoadTransparent, platform::kLoadMap3DColors,
                                 platform::kLoadTransparent | platform::kLoadMap3DColors};
    for (const unsigned flags : flagSets) {
        const auto bitmap = platform::Bitmap::Decode(bytes, flags, colours);
        if (!bitmap)
            continue;
        const std::size_t expected =
            static_cast<std::size_t>(bitmap->Width()) * static_cast<std::size_t>(bitmap->Height());
        if (bitmap->Width() <= 0 || bitmap->Height() <= 0 || bitmap->Pixels().size() != expected)
            std::abort();
        for (const std::uint32_t pixel : bitmap->Pixels())
            if ((pixel >> 24) != 0xFF)
                std::abort();
    }
    return 0;
}
