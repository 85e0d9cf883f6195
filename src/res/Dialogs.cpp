#include "res/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Text.h"
#include "res/ControlTable.h"
#include "res/Titles.h"

namespace {

using platform::ui::ControlTemplate;
using platform::ui::DialogTemplate;

DialogTemplate MakeTemplate() {
    DialogTemplate t{IDD_KESTROVINCONFIG_DIALOG, kProgramName, 0, 0, 374, 254, {}};
    for (const ControlRow& row : ControlRows()) {
        t.controls.push_back(
            ControlTemplate{row.id, row.kind, row.style, platform::Utf8ToCp1251(row.text),
                            row.unit.x, row.unit.y, row.unit.width, row.unit.height,
                            row.name ? platform::Utf8ToCp1251(row.name) : std::string()});
    }
    return t;
}

// Signed distance from a point to a segment, for drawing strokes with soft edges.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    // Projects the point onto the line, with 0 at the first end and 1 at the second. The clamp
    // makes points beyond an end measure to that end, which rounds the tips of the strokes. The
    // two ends must differ, since the squared length is the divisor. For the upright stroke the
    // point (0.42, 0.50) gives t = 0.5 and a distance of 0.1.
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The icon in unit coordinates: a rounded square in deep blue with a white kestrel-wing
// "K" and an amber eye. Returns 0xAARRGGBB.
std::uint32_t IconColour(double x, double y) {
    const double r = 0.18;
    // Moves the point to the nearest spot of the inner square, so only the corners are rounded. At
    // (0, 0) the distance to (0.18, 0.18) is about 0.25, more than r, and the point is
    // transparent; at (0.5, 0) it is just 0.18 and the point belongs to the icon.
    const double cx = std::clamp(x, r, 1 - r), cy = std::clamp(y, r, 1 - r);
    if (std::hypot(x - cx, y - cy) > r)
        return 0x00000000;
    const double stroke = 0.075;
    // The smallest of the three distances joins the strokes into one shape. The limit applies on
    // both sides of a segment, so a stroke is 0.15 wide.
    const double k = std::min({SegmentDistance(x, y, 0.32, 0.22, 0.32, 0.78),
                               SegmentDistance(x, y, 0.36, 0.52, 0.72, 0.22),
                               SegmentDistance(x, y, 0.45, 0.45, 0.74, 0.78)});
    // Tested before the strokes, because the eye overlaps the lower arm and has to stay on top.
    if (std::hypot(x - 0.70, y - 0.56) < 0.06)
        return 0xFFF2A93B;
    if (k < stroke)
        return 0xFFFFFFFF;
    // Only green varies: 0x70 at the top edge, 0x50 halfway down and 0x30 at the bottom.
    const int shade = static_cast<int>(0x30 + 0x40 * (1 - y));
    return 0xFF000000u | (0x1E << 16) | (shade << 8) | 0x8C;
}

}  // namespace

const platform::ui::DialogTemplate& ConfigDialogTemplate() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const DialogTemplate t = MakeTemplate();
    return t;
}

// Draws one square image, rows from the top down, as 0xAARRGGBB with colours not multiplied by
// alpha. The size must be positive.
platform::ui::IconImage ProgramIconImage(int size) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    constexpr int kSamples = 4;  // per axis: edges come out smooth at every size
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double a = 0, red = 0, green = 0, blue = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples lie in the middle of their quarter of the pixel: at size 16 the
                    // first one is at 0.125 / 16, not on the edge of the image.
                    const std::uint32_t c = IconColour((x + (sx + 0.5) / kSamples) / size,
                                                       (y + (sy + 0.5) / kSamples) / size);
                    // Weights each colour by its alpha, so transparent samples, whose colour is
                    // black, do not darken the rounded corners.
                    const double ca = (c >> 24) / 255.0;
                    a += ca;
                    red += ca * ((c >> 16) & 0xFF);
                    green += ca * ((c >> 8) & 0xFF);
                    blue += ca * (c & 0xFF);
                }
            }
            const double n = kSamples * kSamples;
            std::uint32_t out = 0;
            // A pixel with no opaque sample stays fully transparent; dividing by its zero alpha
            // sum would give no colour.
            if (a > 0) {
                // Alpha is averaged over all 16 samples, but colour only over the covered ones.
                // With 8 white and 8 transparent samples a is 8 and red is 2040, giving alpha 128
                // and red 255: half-transparent white, not grey. Adding 0.5 rounds to the nearest
                // whole value.
                out = (static_cast<std::uint32_t>(a / n * 255 + 0.5) << 24) |
                      (static_cast<std::uint32_t>(red / a + 0.5) << 16) |
                      (static_cast<std::uint32_t>(green / a + 0.5) << 8) |
                      static_cast<std::uint32_t>(blue / a + 0.5);
            }
            pixels[static_cast<std::size_t>(y) * size + x] = out;
        }
    }
    return {size, size, std::move(pixels)};
}

platform::ui::CIcon ProgramIcon() {
    std::vector<platform::ui::IconImage> images;
    // Every size is drawn from the formulas rather than scaled from another, so the small ones
    // keep smooth edges.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        images.push_back(ProgramIconImage(size));
    return platform::ui::CIcon(std::move(images));
}
