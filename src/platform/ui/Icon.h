#pragma once
// An icon: the same picture at one or more sizes, with alpha.

#include <cstdint>
#include <vector>

namespace platform::ui {

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // 0xAARRGGBB, row 0 at the top
};

class CIcon {
  public:
    CIcon() = default;
    explicit CIcon(std::vector<IconImage> images) : m_images(std::move(images)) {}
    bool IsNull() const { return m_images.empty(); }
    const std::vector<IconImage>& Images() const { return m_images; }
    // The image closest to `size` pixels (the largest not above it, else the smallest).
    const IconImage* Best(int size) const;

  private:
    std::vector<IconImage> m_images;
};

}  // namespace platform::ui
