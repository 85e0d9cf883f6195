/*
 * Paints a static control in two steps: erasing the background stretches the held bitmap over the
 * client area, and drawing the item puts the window text on top. A successful file load replaces
 * the bitmap and asks for a repaint. The last load call, by number or by path, is remembered as
 * the source, and a system colour change goes back to it.
 */
#include "ui/BitmapStatic.h"

#include "platform/PathMap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/DialogTemplate.h"

namespace {

// The load flags the control uses (file loads also name the file; that bit changes
// nothing for our reader).
constexpr unsigned kLoadFromFile = 0x10;

}  // namespace

CBitmapStatic::CBitmapStatic() = default;
CBitmapStatic::~CBitmapStatic() = default;

void CBitmapStatic::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    ModifyStyle(0, platform::ui::style::kStaticOwnerDraw);
}

int CBitmapStatic::LoadFromResource(int id) {
    m_resourceId = id;
    // Clearing the path keeps a later colour change from reloading the old file.
    m_filePath.clear();
    return 0;
}

void CBitmapStatic::LoadFromFile(const std::string& path) {
    // Recorded before the steps that can fail, so a colour change tries this path again even after
    // a failed load.
    m_resourceId = -1;
    m_filePath = path;
    const auto host = platform::ExistingHostPath(path);
    if (!host)
        return;
    // The colours are taken at load time, so a palette change reaches the picture only through a
    // new load.
    auto bitmap = platform::Bitmap::LoadFile(*host, kLoadFromFile | platform::kLoadTransparent,
                                             platform::SystemColoursFromPalette());
    if (!bitmap)
        return;
    Keep(std::move(*bitmap));
}

void CBitmapStatic::Keep(platform::Bitmap bitmap) {
    m_hBitmap = std::make_unique<platform::Bitmap>(std::move(bitmap));
    m_bitmapInfo = {m_hBitmap->Width(), m_hBitmap->Height()};
    if (IsAttached())
        Invalidate(true);
}

bool CBitmapStatic::OnEraseBkgnd(platform::DeviceContext* dc) {
    if (dc == nullptr)
        return true;
    const platform::ui::CRect rect = GetClientRect();
    // The picture always fills the control; its last row and column are left out.
    if (m_hBitmap && dc->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), *m_hBitmap, 0,
                                    0, m_bitmapInfo.bmWidth - 1, m_bitmapInfo.bmHeight - 1)) {
        return true;
    }
    // Reached with no bitmap or when the stretch fails, so the area is still filled.
    dc->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(),
               platform::SystemColoursFromPalette().btnFace);
    return true;
}

void CBitmapStatic::DrawItem(const platform::ui::DRAWITEMSTRUCT& item) {
    const std::string text = GetWindowText();
    if (text.empty() || item.dc == nullptr)
        return;
    const platform::ui::CRect rect = item.rcItem;
    unsigned format = platform::kDtWordBreak | platform::kDtSingleLine | platform::kDtNoClip |
                      platform::kDtNoPrefix;
    if (GetStyle() & platform::ui::style::kStaticCenterImage)
        format |= platform::kDtVCenter;
    if (GetStyle() & platform::ui::style::kStaticCenter)
        format |= platform::kDtCenter;
    // The transparent mode lets the picture show between the letters; the old mode is put back for
    // whoever uses the context next.
    const platform::BkMode previous = item.dc->SetBkMode(platform::BkMode::Transparent);
    item.dc->DrawTextCp1251(text, rect.left, rect.top, rect.Width(), rect.Height(), format);
    item.dc->SetBkMode(previous);
}

void CBitmapStatic::OnSysColorChange() {
    CStatic::OnSysColorChange();
    // Both load flags depend on system colours: build the picture again with the new ones.
    if (m_resourceId > 0) {
        LoadFromResource(m_resourceId);
    } else if (!m_filePath.empty()) {
        const std::string path = m_filePath;
        LoadFromFile(path);
    }
}
