/*
 * Chooses among an icon's stored images by width alone, without scaling.
 */
#include "platform/ui/Icon.h"

namespace platform::ui {

const IconImage* CIcon::Best(int size) const {
    const IconImage* fitting = nullptr;
    const IconImage* smallest = nullptr;
    // With widths 16, 32 and 48, size 40 gives 32 and size 8 gives 16; no images give nullptr.
    for (const IconImage& image : m_images) {
        if (image.width <= size && (!fitting || image.width > fitting->width))
            fitting = &image;
        if (!smallest || image.width < smallest->width)
            smallest = &image;
    }
    return fitting ? fitting : smallest;
}

}  // namespace platform::ui
