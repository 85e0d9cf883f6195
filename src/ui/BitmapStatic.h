#pragma once
// A static control that paints a bitmap stretched over its whole area as its
// background, then its own window text centred on top.

#include <memory>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Wnd.h"

class CBitmapStatic : public platform::ui::CStatic {
  public:
    CBitmapStatic();
    ~CBitmapStatic() override;

    // Loads a bitmap resource of the program; the program carries none, so this remembers
    // the number, returns 0 and leaves the picture shown so far, as a missing one does.
    int LoadFromResource(int id);
    // Loads a BMP file (path text) with its first pixel's colour made the window colour.
    // A failed load keeps the picture shown so far; the path is remembered either way.
    void LoadFromFile(const std::string& path);

    bool OnEraseBkgnd(platform::DeviceContext* dc) override;
    void DrawItem(const platform::ui::DRAWITEMSTRUCT& item) override;
    void OnSysColorChange() override;

    // What the control holds: the bitmap (nullptr when none) and where it came from.
    const platform::Bitmap* Bitmap() const { return m_hBitmap.get(); }
    int ResourceId() const { return m_resourceId; }
    const std::string& FilePath() const { return m_filePath; }

  protected:
    void PreSubclassWindow() override;

  private:
    void Keep(platform::Bitmap bitmap);

    std::unique_ptr<platform::Bitmap> m_hBitmap;
    struct BitmapInfo {
        int bmWidth = 0;
        int bmHeight = 0;
    } m_bitmapInfo;
    int m_resourceId = -1;
    std::string m_filePath;
};
