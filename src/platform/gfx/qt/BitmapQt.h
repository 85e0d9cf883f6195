#pragma once
// Bitmaps on the Qt side.

#include <QImage>

#include "platform/gfx/Bitmap.h"

namespace platform {

// A QImage::Format_RGB32 copy; a null image for an empty bitmap.
QImage ToQImage(const Bitmap& bitmap);

}  // namespace platform
