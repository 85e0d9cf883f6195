// Writes the program icon as a Windows icon file (every size, 32-bit pictures with
// alpha), for the Windows program's resources: kestrovin-icofile <file.ico>.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/Icon.h"
#include "res/Dialogs.h"

namespace {

// Low byte first on any host, as the icon format wants; bits above the sixteenth are dropped.
// 0x0120 goes out as 20 01.
void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// One picture as the icon format keeps it: an info header of twice the height (colour
// and mask), the colour rows bottom-up as BGRA, then the mask rows, all clear.
std::string Picture(const platform::ui::IconImage& image) {
    std::string out;
    // One mask bit per pixel, each row padded to four bytes: width 48 gives (79 / 32) * 4 = 8.
    const std::uint32_t maskRow = ((static_cast<std::uint32_t>(image.width) + 31) / 32) * 4;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(image.width));
    Put32(out, static_cast<std::uint32_t>(image.height) * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    // Byte count of colours plus mask: 32 by 32 gives 4096 + 128 = 4224.
    Put32(out, static_cast<std::uint32_t>(image.width * image.height * 4) +
                   maskRow * static_cast<std::uint32_t>(image.height));
    // These four zero fields bring the header to the 40 bytes stated in its first field.
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x)
            Put32(out, image.argb[static_cast<std::size_t>(y) * image.width + x]);
    }
    out.append(static_cast<std::size_t>(maskRow) * image.height, '\0');
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrovin-icofile <file.ico>\n");
        return 2;
    }
    std::vector<std::string> pictures;
    std::vector<const platform::ui::IconImage*> images;
    const platform::ui::CIcon icon = ProgramIcon();
    for (const platform::ui::IconImage& image : icon.Images()) {
        // A directory entry has one byte per side, so 256 is the largest. The size test keeps
        // Picture from reading past argb. A skipped image enters neither list, so the two stay in
        // step by index.
        if (image.width <= 0 || image.width > 256 || image.height <= 0 || image.height > 256 ||
            image.argb.size() != static_cast<std::size_t>(image.width) * image.height)
            continue;
        images.push_back(&image);
        pictures.push_back(Picture(image));
    }
    std::string out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(images.size()));
    // Picture data starts after the 6-byte header and 16 bytes per entry: with three images, at
    // 54.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // 256 does not fit in a byte; the format stores it as 0.
        out += static_cast<char>(images[i]->width == 256 ? 0 : images[i]->width);
        out += static_cast<char>(images[i]->height == 256 ? 0 : images[i]->height);
        out += '\0';  // no colour table
        out += '\0';
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(pictures[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(pictures[i].size());
    }
    for (const std::string& picture : pictures)
        out += picture;
    std::ofstream file(argv[1], std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers both.
    if (!file.flush()) {
        std::fprintf(stderr, "kestrovin-icofile: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
