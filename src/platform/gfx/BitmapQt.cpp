// The Qt side of Bitmap, kept apart so the decoder builds (and is fuzzed) without Qt.

#include <QGuiApplication>
#include <QImage>
#include <QPalette>

#include <cstring>

#include "platform/gfx/Bitmap.h"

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

QImage Bitmap::ToQImage() const {
    if (IsEmpty())
        return QImage();
    QImage image(m_width, m_height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * sizeof(std::uint32_t);
    for (int y = 0; y < m_height; ++y)
        std::memcpy(image.scanLine(y), m_pixels.data() + static_cast<std::size_t>(y) * m_width,
                    rowBytes);
    return image;
}

}  // namespace platform
