// What the drawing backends share: the settings a device context keeps, and the forms
// that take places as left, top, width, height.

#include "platform/gfx/DeviceContext.h"

namespace platform {

bool DeviceContext::StretchBlt(int x, int y, int width, int height, const Bitmap& bitmap, int srcX,
                               int srcY, int srcWidth, int srcHeight) {
    return StretchBlt(RectAt(x, y, width, height), bitmap, RectAt(srcX, srcY, srcWidth, srcHeight));
}

void DeviceContext::PatBlt(int x, int y, int width, int height, std::uint32_t colour) {
    PatBlt(RectAt(x, y, width, height), colour);
}

BkMode DeviceContext::SetBkMode(BkMode mode) {
    const BkMode previous = m_bkMode;
    m_bkMode = mode;
    return previous;
}

std::uint32_t DeviceContext::SetBkColor(std::uint32_t colour) {
    const std::uint32_t previous = m_bkColour;
    m_bkColour = colour & 0xFFFFFF;
    return previous;
}

}  // namespace platform
