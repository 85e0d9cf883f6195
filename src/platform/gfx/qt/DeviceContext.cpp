/*
 * Carries out the device context's drawing calls on the QPainter that PainterOf yields for the
 * surface. StretchBlt samples the bitmap itself into a temporary image covering just the visible
 * part, then draws that image. Text goes through DrawText, which turns the format bits into Qt
 * flags, measures, fills the background in opaque mode and then draws. Its painter changes sit
 * between save and restore, so they do not leak into later calls.
 */
#include "platform/gfx/DeviceContext.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include "platform/Text.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/qt/QtSurface.h"

namespace platform {

namespace {

QColor Opaque(std::uint32_t colour) {
    return QColor::fromRgb(0xFF000000u | colour);
}

// The source offset whose pixel is nearest to where the centre of destination pixel `d`
// lands, i.e. floor((d + 0.5) * srcLength / destLength); always below srcLength.
int NearestSource(std::int64_t d, std::int64_t destLength, std::int64_t srcLength) {
    // Doubling both sides keeps the half-pixel centre in integers: 2 source pixels over 4 give
    // 2/8, 6/8, 10/8, 14/8, so offsets 0, 0, 1, 1. The arithmetic is 64-bit because the product
    // can exceed an int.
    return static_cast<int>(((2 * d + 1) * srcLength) / (2 * destLength));
}

QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

}  // namespace

bool DeviceContext::StretchBlt(const CRect& destRect, const Bitmap& bitmap, const CRect& srcRect) {
    QPainter& painter = PainterOf(m_surface);
    const QRect dest = ToQRect(destRect);
    const QRect src = ToQRect(srcRect);
    const QRect bounds(0, 0, bitmap.Width(), bitmap.Height());
    // Rejecting empty rectangles here also keeps NearestSource from dividing by zero.
    if (dest.isEmpty() || src.isEmpty() || !bounds.contains(src) || !painter.isActive())
        return false;
    bool invertible = false;
    // The painter maps logical to device coordinates; the inverse brings the device's bounds back
    // to logical ones, where they can be intersected with dest.
    const QTransform toLogical = painter.combinedTransform().inverted(&invertible);
    const QPaintDevice* device = painter.device();
    if (!invertible || device == nullptr)
        return false;

    // A destination far larger than the device (a huge control, a zoomed view) must not
    // cost a huge image: only what can show is sampled.
    QRect visible = dest & toLogical.mapRect(QRect(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        visible &= painter.clipBoundingRect().toAlignedRect();
    // Being wholly out of view counts as success, not failure.
    if (visible.isEmpty())
        return true;

    QImage image(visible.size(), QImage::Format_RGB32);
    if (image.isNull())
        return false;
    for (int y = 0; y < visible.height(); ++y) {
        // Offsets count from dest, not from the visible part, so cropping does not shift the
        // picture: with dest.top() at -10 and visible.top() at 0, the first row uses offset 10.
        const int sy = src.top() + NearestSource(std::int64_t{visible.top()} + y - dest.top(),
                                                 dest.height(), src.height());
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < visible.width(); ++x) {
            const int sx =
                src.left() + NearestSource(std::int64_t{visible.left()} + x - dest.left(),
                                           dest.width(), src.width());
            line[x] = bitmap.Pixel(sx, sy);
        }
    }
    painter.drawImage(visible.topLeft(), image);
    return true;
}

void DeviceContext::PatBlt(const CRect& rect, std::uint32_t colour) {
    PainterOf(m_surface).fillRect(ToQRect(rect), Opaque(colour));
}

int DeviceContext::DrawText(std::string_view utf8, const CRect& area, unsigned format) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QRect rect = ToQRect(area);
    QPainter& painter = PainterOf(m_surface);
    if (text.isEmpty())
        return 0;
    // Qt's own clipping is switched off: kDtNoClip decides, through the painter's clip.
    int flags = Qt::TextDontClip;
    const bool singleLine = (format & kDtSingleLine) != 0;
    flags |= (format & kDtCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= (singleLine && (format & kDtVCenter)) ? Qt::AlignVCenter : Qt::AlignTop;
    if (singleLine)
        flags |= Qt::TextSingleLine;
    else if (format & kDtWordBreak)
        flags |= Qt::TextWordWrap;
    if (!(format & kDtNoPrefix))
        flags |= Qt::TextShowMnemonic;

    painter.save();
    // Intersecting can only narrow a clip the caller has already set.
    if (!(format & kDtNoClip))
        painter.setClipRect(rect, Qt::IntersectClip);
    // Measured with the same rectangle and flags as the drawing below, so the background fits the
    // text and does not fill the whole area.
    const QRect drawn = painter.boundingRect(rect, flags, text);
    if (m_bkMode == BkMode::Opaque)
        painter.fillRect(drawn, Opaque(m_bkColour));
    // The painter's own opaque mode would paint its background brush, not ours.
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(rect, flags, text);
    painter.restore();
    // The full laid-out height, including any part the clip cut off.
    return drawn.height();
}

int DeviceContext::DrawTextCp1251(std::string_view cp1251, int x, int y, int width, int height,
                                  unsigned format) {
    return DrawText(std::string_view(Cp1251ToUtf8(cp1251)), RectAt(x, y, width, height), format);
}

}  // namespace platform
