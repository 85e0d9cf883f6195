// The device context over the system's own: StretchBlt of a DIB section made from our
// decoded pixels, in the context's stretch mode (the default one unless the caller changed
// it), brushes of the given colour, and DrawTextW.

#include "platform/gfx/DeviceContext.h"

#include "platform/ui/win32/Native_win32.h"
// After our headers: the system's names constants (IDOK, SW_HIDE...) by macros.
#include "platform/WinApi_win32.h"

#include <cstring>

#include "platform/Text.h"
#include "platform/gfx/Bitmap.h"

namespace platform {
namespace {

using ui::win32::ToColorRef;

bool Inside(const CRect& r, const Bitmap& bitmap) {
    return r.left >= 0 && r.top >= 0 && r.right <= bitmap.Width() && r.bottom <= bitmap.Height();
}

// Draws `text` (UTF-16) with the context's background settings applied.
int DrawWide(HDC dc, const std::wstring& text, const CRect& area, unsigned format, BkMode mode,
             std::uint32_t background) {
    if (text.empty())
        return 0;
    const int oldMode = SetBkMode(dc, mode == BkMode::Transparent ? TRANSPARENT : OPAQUE);
    const COLORREF oldColour = SetBkColor(dc, ToColorRef(background));
    RECT rect{area.left, area.top, area.right, area.bottom};
    // Our format bits are the system's DT_ numbers.
    const int height = DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    SetBkColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    return height;
}

}  // namespace

bool DeviceContext::StretchBlt(const CRect& dest, const Bitmap& bitmap, const CRect& src) {
    if (dest.IsRectEmpty() || src.IsRectEmpty() || bitmap.IsEmpty() || !Inside(src, bitmap))
        return false;
    const HDC dc = DcOf(m_surface);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bitmap.Width();
    info.bmiHeader.biHeight = -bitmap.Height();  // top-down, as our rows are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr)
        return false;
    std::memcpy(bits, bitmap.Pixels().data(), bitmap.Pixels().size() * sizeof(std::uint32_t));
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(memory, section);
    const BOOL drawn = ::StretchBlt(dc, dest.left, dest.top, dest.Width(), dest.Height(), memory,
                                    src.left, src.top, src.Width(), src.Height(), SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(section);
    return drawn != FALSE;
}

void DeviceContext::PatBlt(const CRect& rect, std::uint32_t colour) {
    const HBRUSH brush = CreateSolidBrush(ToColorRef(colour & 0xFFFFFF));
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    FillRect(DcOf(m_surface), &area, brush);
    DeleteObject(brush);
}

int DeviceContext::DrawText(std::string_view utf8, const CRect& rect, unsigned format) {
    const std::u16string text = Utf8ToUtf16(utf8);
    return DrawWide(DcOf(m_surface), std::wstring(text.begin(), text.end()), rect, format, m_bkMode,
                    m_bkColour);
}

int DeviceContext::DrawTextCp1251(std::string_view cp1251, int x, int y, int width, int height,
                                  unsigned format) {
    return DrawWide(DcOf(m_surface), platform::win32::Wide(cp1251), RectAt(x, y, width, height),
                    format, m_bkMode, m_bkColour);
}

}  // namespace platform
