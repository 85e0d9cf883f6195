// The Qt side of Bitmap, kept apart so the decoder builds (and is fuzzed) without Qt.

#include <QGuiApplication>
#include <QImage>
#include <QPalette>

#include <cstring>

#include "platform/gfx/qt/BitmapQt.h"

namespace platform {

SystemColours SystemColoursFromPalette() {
    // Only a GUI application has a palette; a command-line use gets the classic scheme.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return ClassicSystemColours();
    const QPalette palette = QGuiApplication::palette();
    const auto rgb = [&](QPalette::ColorRole role) {
        return static_cast<std::uint32_t>(palette.color(QPalette::Active, role).rgb()) & 0xFFFFFF;
    };
    // COLOR_WINDOW is the background of edit fields and lists, which Qt calls Base; the 3-D
    // light lies between the face and the highlight, as Midlight lies between Button and
    // Light.
    return SystemColours{rgb(QPalette::Base), rgb(QPalette::Button), rgb(QPalette::Dark),
                         rgb(QPalette::Midlight)};
}

QImage ToQImage(const Bitmap& bitmap) {
    if (bitmap.IsEmpty())
        return QImage();
    const int width = bitmap.Width();
    QImage image(width, bitmap.Height(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(image.scanLine(y), bitmap.Pixels().data() + static_cast<std::size_t>(y) * width,
                    rowBytes);
    return image;
}

}  // namespace platform
