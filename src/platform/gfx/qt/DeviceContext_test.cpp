/*
 * Checks DeviceContext over Qt by painting on small in-memory images and reading the pixels back.
 * Paint wraps an image in a painter and a context, and a test inspects the image once that painter
 * has gone. The stretch tests copy a bitmap whose colours encode their own coordinates, so a
 * copied pixel names its source. The text tests go through Text or DrawWith and judge the box of
 * changed pixels, the returned height or whole images.
 */
#include "platform/gfx/DeviceContext.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/qt/QtSurface.h"

namespace platform {
namespace {

// Text needs a GUI application for its fonts.
void EnsureApplication() {
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these are
    // static like the application itself.
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        static QApplication app(argc, argv);
}

// Red 0x20, green 0x40, blue 0xA0. The blue differs from the bitmap marker 0x5A, black text can
// only lower the channels, and the yellow text background raises red and green, so each kind of
// paint stands out from bare canvas.
constexpr QRgb kCanvas = 0xFF2040A0;

// QRect's right() and bottom() name the last pixel inside, while a CRect ends one past it, so the
// size is passed instead: 3, 4, 5, 6 has right() 7 but needs a right edge of 8.
CRect ToC(const QRect& r) {
    return RectAt(r.x(), r.y(), r.width(), r.height());
}

QImage Canvas(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kCanvas);
    return image;
}

// Paints on `image` through a DeviceContext, the painter ended before it returns.
void Paint(QImage& image, const std::function<void(DeviceContext&, QPainter&)>& draw) {
    QPainter painter(&image);
    // Declared after the painter, so it is destroyed first and does not outlast the surface it
    // draws on.
    DeviceContext dc(SurfaceOf(painter));
    draw(dc, painter);
}

// ---- StretchBlt -------------------------------------------------------------------------

// Each pixel tells where it came from: red = column, green = row, blue a marker.
Bitmap CoordinateBitmap(int width, int height) {
    // Rows are appended top first, left to right. Each coordinate has eight bits, so neither side
    // may exceed 256; pixel 3, 2 becomes 0x03025A.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<std::uint32_t>(x) << 16 | y << 8 | 0x5A);
    return Bitmap(width, height, std::move(pixels));
}

struct StretchCase {
    const char* name;
    QSize bitmap;
    QRect src;
    QRect dest;
    QSize canvas;
};

std::ostream& operator<<(std::ostream& os, const StretchCase& c) {
    return os << c.name;
}

// True when source offset s (of n) holds the point that the centre of destination offset d
// (of m) maps to, to within half a pixel: |(s + 0.5) - (d + 0.5) * n / m| <= 0.5.
bool IsNearest(std::int64_t s, std::int64_t n, std::int64_t d, std::int64_t m) {
    // The inequality above multiplied by 2m, which keeps it in integers. With n = 5, m = 13 and d
    // = 6 the target is 65: s = 2 gives 65 and passes, s = 1 gives 39, 26 away, and fails. On a
    // tie both neighbours pass, as s = 0 and s = 1 do for n = 2, m = 1.
    return std::llabs((2 * s + 1) * m - (2 * d + 1) * n) <= m;
}

class Stretch : public ::testing::TestWithParam<StretchCase> {};

TEST_P(Stretch, EveryDestinationPixelTakesTheNearestSourcePixelInsideSrc) {
    const StretchCase& c = GetParam();
    const Bitmap bitmap = CoordinateBitmap(c.bitmap.width(), c.bitmap.height());
    QImage canvas = Canvas(c.canvas.width(), c.canvas.height());
    bool drawn = false;
    Paint(canvas, [&](DeviceContext& dc, QPainter&) {
        drawn = dc.StretchBlt(ToC(c.dest), bitmap, ToC(c.src));
    });
    // Asserted out here because an ASSERT inside the lambda would leave only the lambda.
    ASSERT_TRUE(drawn);
    QImage fromInts = Canvas(c.canvas.width(), c.canvas.height());
    Paint(fromInts, [&](DeviceContext& dc, QPainter&) {
        dc.StretchBlt(c.dest.x(), c.dest.y(), c.dest.width(), c.dest.height(), bitmap, c.src.x(),
                      c.src.y(), c.src.width(), c.src.height());
    });
    EXPECT_EQ(fromInts, canvas) << "left, top, width, height form";

    std::set<int> columns, rows;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb p = canvas.pixel(x, y);
            if (!c.dest.contains(x, y)) {
                ASSERT_EQ(p, kCanvas) << "outside the destination at " << x << "," << y;
                continue;
            }
            ASSERT_EQ(qBlue(p), 0x5A) << "not from the bitmap at " << x << "," << y;
            const int sx = qRed(p), sy = qGreen(p);
            ASSERT_TRUE(c.src.contains(sx, sy)) << sx << "," << sy << " outside the source";
            // Both offsets count from their own rectangle's corner. In the clipped case x = 0 is
            // offset 7 of 40 and maps to column 3 of 20, so a cut-off left edge must not shift the
            // mapping.
            EXPECT_TRUE(
                IsNearest(sx - c.src.left(), c.src.width(), x - c.dest.left(), c.dest.width()))
                << "column " << sx << " for x " << x;
            EXPECT_TRUE(
                IsNearest(sy - c.src.top(), c.src.height(), y - c.dest.top(), c.dest.height()))
                << "row " << sy << " for y " << y;
            columns.insert(sx);
            rows.insert(sy);
        }
    }
    // Enlarging shows every source column and row of the visible part.
    const QRect shown = c.dest & QRect(QPoint(0, 0), c.canvas);
    // Each column is sure of a pixel only when dest is at least as wide as src and is not clipped.
    // The preview must show 99 columns; the clipped case shows 25 of 40 pixels and skips this
    // count.
    if (c.dest.width() >= c.src.width() && shown.width() == c.dest.width()) {
        EXPECT_EQ(columns.size(), static_cast<std::size_t>(c.src.width()));
    }
    if (c.dest.height() >= c.src.height() && shown.height() == c.dest.height()) {
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.src.height()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Stretch,
    ::testing::Values(
        // The preview: a 100 x 50 title from its 99 x 49 top-left pixels onto 180 x 180, so
        // column 99 and row 49 never show.
        StretchCase{"PreviewDropsLastRowAndColumn",
                    {100, 50},
                    {0, 0, 99, 49},
                    {0, 0, 180, 180},
                    {180, 180}},
        StretchCase{"OneToOne", {8, 6}, {0, 0, 8, 6}, {0, 0, 8, 6}, {8, 6}},
        StretchCase{"ShrinkFromAnInnerRect", {40, 30}, {5, 3, 31, 20}, {2, 1, 9, 7}, {12, 10}},
        StretchCase{"OffsetDestination", {10, 10}, {2, 2, 5, 5}, {4, 3, 13, 11}, {20, 16}},
        StretchCase{"ClippedByTheDevice", {20, 10}, {0, 0, 20, 10}, {-7, -3, 40, 30}, {25, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each pair breaks one condition: 11 columns of 10, a left edge of -1, rows 3 to 6 of a bitmap
// with 5, or a rectangle without area. The call must then paint nothing, not the part that fits.
TEST(DeviceContext, StretchBltRefusesRectanglesItCannotCopy) {
    const Bitmap bitmap = CoordinateBitmap(10, 5);
    struct Case {
        const char* name;
        QRect src;
        QRect dest;
    } const cases[] = {
        {"source wider than the bitmap", {0, 0, 11, 5}, {0, 0, 8, 8}},
        {"source left of the bitmap", {-1, 0, 4, 4}, {0, 0, 8, 8}},
        {"source below the bitmap", {0, 3, 4, 4}, {0, 0, 8, 8}},
        {"empty source (1 x 1 bitmap less one)", {0, 0, 0, 0}, {0, 0, 8, 8}},
        {"empty destination", {0, 0, 4, 4}, {0, 0, 0, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage canvas = Canvas(8, 8);
        // Starts true, so that false can only have come from the call.
        bool drawn = true;
        Paint(canvas, [&](DeviceContext& dc, QPainter&) {
            drawn = dc.StretchBlt(ToC(c.dest), bitmap, ToC(c.src));
        });
        EXPECT_FALSE(drawn);
        EXPECT_EQ(canvas, Canvas(8, 8));
    }
}

// ---- PatBlt and settings ------------------------------------------------------------------

TEST(DeviceContext, PatBltFillsExactlyTheRectIgnoringTheTopByte) {
    QImage canvas = Canvas(12, 12);
    const QRect rect(3, 4, 5, 6);
    // The leading 0x12 must be dropped, leaving 0x336699, which pixel() reports with an opaque FF
    // on top.
    Paint(canvas, [&](DeviceContext& dc, QPainter&) { dc.PatBlt(ToC(rect), 0x12336699); });
    QImage fromInts = Canvas(12, 12);
    Paint(fromInts, [&](DeviceContext& dc, QPainter&) { dc.PatBlt(3, 4, 5, 6, 0x12336699); });
    EXPECT_EQ(fromInts, canvas);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(canvas.pixel(x, y), rect.contains(x, y) ? 0xFF336699 : kCanvas)
                << x << "," << y;
}

// Each call is checked against the value left by the one before it, so their order matters. The
// first of each pair reads the default: opaque mode and white.
TEST(DeviceContext, SettersReturnThePreviousValueFromWindowsDefaults) {
    QImage canvas = Canvas(1, 1);
    Paint(canvas, [](DeviceContext& dc, QPainter&) {
        EXPECT_EQ(dc.SetBkMode(BkMode::Transparent), BkMode::Opaque);
        EXPECT_EQ(dc.SetBkMode(BkMode::Opaque), BkMode::Transparent);
        EXPECT_EQ(dc.SetBkColor(0x123456), 0xFFFFFFu);
        EXPECT_EQ(dc.SetBkColor(0), 0x123456u);
    });
}

// ---- DrawText -----------------------------------------------------------------------------

constexpr std::uint32_t kBkColour = 0xFFFF00;

// The bounding box of every pixel that is no longer the canvas colour.
QRect Ink(const QImage& image) {
    // Uniting a null QRect with another gives the other, so the first changed pixel sets the box.
    // Changes at 3, 4 and 7, 9 give a box 5 wide and 6 high; an untouched image gives an empty
    // one.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kCanvas)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

struct TextResult {
    QImage image;
    int height = 0;
};

// Makes sure of the application first, since fonts need it. The size is in pixels, so the screen's
// resolution does not change it.
QFont TextFont() {
    EnsureApplication();
    QFont font("DejaVu Sans");
    font.setPixelSize(14);
    return font;
}

QFontMetrics Metrics() {
    return QFontMetrics(TextFont());
}

// Black text in TextFont on a 240 x 80 canvas; `draw` makes the DrawText call.
TextResult DrawWith(const std::function<int(DeviceContext&)>& draw, BkMode mode) {
    TextResult result{Canvas(240, 80)};
    Paint(result.image, [&](DeviceContext& dc, QPainter& painter) {
        painter.setFont(TextFont());
        painter.setPen(Qt::black);
        // Mode and colour must be set before the callback draws. The colour is set in transparent
        // mode too, which lets a test show that it is then ignored.
        dc.SetBkMode(mode);
        dc.SetBkColor(kBkColour);
        result.height = draw(dc);
    });
    return result;
}

TextResult Text(const QString& text, QRect rect, unsigned format,
                BkMode mode = BkMode::Transparent) {
    return DrawWith(
        [&](DeviceContext& dc) { return dc.DrawText(text.toStdString(), ToC(rect), format); },
        mode);
}

TEST(DeviceContext, BackgroundModeDecidesWhetherTheTextBackgroundIsFilled) {
    const QRect rect(20, 20, 200, 40);
    const unsigned format = kDtCenter | kDtVCenter | kDtSingleLine;
    const TextResult transparent = Text("Title", rect, format, BkMode::Transparent);
    const TextResult opaque = Text("Title", rect, format, BkMode::Opaque);

    // Transparent: black ink over the canvas blends towards black only; the background
    // colour appears nowhere.
    ASSERT_FALSE(Ink(transparent.image).isEmpty());
    for (int y = 0; y < transparent.image.height(); ++y) {
        for (int x = 0; x < transparent.image.width(); ++x) {
            const QRgb p = transparent.image.pixel(x, y);
            ASSERT_TRUE(qRed(p) <= qRed(kCanvas) && qGreen(p) <= qGreen(kCanvas) &&
                        qBlue(p) <= qBlue(kCanvas))
                << "painted background at " << x << "," << y;
        }
    }
    // Opaque: the background colour fills behind the text, and only around it.
    int filled = 0;
    for (int y = 0; y < opaque.image.height(); ++y)
        for (int x = 0; x < opaque.image.width(); ++x)
            filled += opaque.image.pixel(x, y) == (0xFF000000u | kBkColour) ? 1 : 0;
    // Glyphs and their blended edges cover part of the background, so only more than half of the
    // ink box is asked for.
    EXPECT_GT(filled, Ink(transparent.image).width() * Ink(transparent.image).height() / 2);
    EXPECT_TRUE(rect.contains(Ink(opaque.image)));
}

struct AlignCase {
    const char* name;
    unsigned format;
    bool hCentred;
    bool vCentred;
};

TEST(DeviceContext, DrawTextAlignsAsTheFormatSays) {
    const QRect rect(30, 10, 180, 60);
    const AlignCase cases[] = {
        {"centred both ways", kDtCenter | kDtVCenter | kDtSingleLine | kDtNoPrefix, true, true},
        {"the preview's format",
         kDtCenter | kDtVCenter | kDtWordBreak | kDtSingleLine | kDtNoClip | kDtNoPrefix, true,
         true},
        {"top left", kDtSingleLine, false, false},
        {"vertical centring needs a single line", kDtCenter | kDtVCenter, true, false},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect ink = Ink(Text("Title", rect, c.format).image);
        ASSERT_FALSE(ink.isEmpty());
        // QRectF halves the true size, giving 120, 40 for this rectangle; QRect::center() would
        // round to 119, 39.
        const QPointF inkCentre = QRectF(ink).center();
        const QPointF rectCentre = QRectF(rect).center();
        if (c.hCentred) {
            EXPECT_NEAR(inkCentre.x(), rectCentre.x(), 3);
        } else {
            EXPECT_NEAR(ink.left(), rect.left(), 3);
        }
        if (c.vCentred) {
            EXPECT_NEAR(inkCentre.y(), rectCentre.y(), 4);
        } else {
            // Ink starts below the line's top by about the ascent less the height of a capital, so
            // that gap is allowed for.
            EXPECT_NEAR(ink.top(), rect.top(), Metrics().ascent() - Metrics().capHeight() + 2);
        }
    }
}

TEST(DeviceContext, SingleLineOutranksWordBreakAndLineBreaks) {
    const int line = Metrics().height();
    // Sixty pixels are too narrow for the three words, and the cases turn clipping off so that ink
    // below the 20 pixel height still counts.
    const QRect narrow(10, 5, 60, 20);
    struct Case {
        const char* name;
        const char* text;
        unsigned format;
        bool oneLine;
    } const cases[] = {
        {"word break wraps", "alpha beta gamma", kDtWordBreak | kDtNoClip, false},
        {"single line does not", "alpha beta gamma", kDtWordBreak | kDtSingleLine | kDtNoClip,
         true},
        {"a line break is a blank", "alpha\nbeta", kDtSingleLine | kDtNoClip, true},
        {"a line break breaks otherwise", "alpha\nbeta", kDtNoClip, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextResult r = Text(QString::fromUtf8(c.text), narrow, c.format);
        const QRect ink = Ink(r.image);
        if (c.oneLine) {
            EXPECT_LE(ink.height(), line);
            EXPECT_GE(r.height, line);
            EXPECT_LT(r.height, 2 * line);
        } else {
            EXPECT_GT(ink.height(), line);
            EXPECT_GE(r.height, 2 * line);
        }
    }
}

TEST(DeviceContext, NoPrefixShowsAmpersandsAsTheyAre) {
    const QRect rect(10, 10, 200, 40);
    const auto inkWidth = [&](const char* text, unsigned format) {
        return Ink(Text(text, rect, kDtSingleLine | kDtNoClip | format).image).width();
    };
    // "&&" is one "&" with prefixes, two without; "&x" underlines x rather than showing "&".
    const int ampersand = inkWidth("&", kDtNoPrefix);
    EXPECT_GT(inkWidth("&&", kDtNoPrefix), ampersand * 3 / 2);
    EXPECT_NEAR(inkWidth("&&", 0), ampersand, 2);
    EXPECT_GT(inkWidth("&x", kDtNoPrefix), inkWidth("&x", 0) + ampersand / 2);
}

TEST(DeviceContext, TextIsClippedToTheRectUnlessNoClip) {
    // Thirty by ten pixels is narrower than the caption and lower than a line of 14 pixel text, so
    // unclipped ink has to spill out.
    const QRect small(60, 30, 30, 10);
    const QString text = "A long caption";
    const QRect clipped = Ink(Text(text, small, kDtSingleLine).image);
    const QRect free = Ink(Text(text, small, kDtSingleLine | kDtNoClip).image);
    ASSERT_FALSE(clipped.isEmpty());
    EXPECT_TRUE(small.contains(clipped));
    EXPECT_FALSE(small.contains(free));
}

TEST(DeviceContext, Utf8AndCp1251TextDrawLikeTheSameQString) {
    const QRect rect(10, 10, 200, 40);
    // Without the no-prefix flag the ampersand would be taken as a prefix and not shown.
    const unsigned format = kDtSingleLine | kDtNoPrefix;
    const TextResult expected =
        Text(QString::fromUtf8("Привет & пока"), rect, format, BkMode::Opaque);
    // Without this, three blank images would count as equal.
    ASSERT_FALSE(Ink(expected.image).isEmpty());
    const TextResult fromUtf8 = DrawWith(
        [&](DeviceContext& dc) {
            return dc.DrawText(std::string_view("Привет & пока"), ToC(rect), format);
        },
        BkMode::Opaque);
    const TextResult fromCp1251 = DrawWith(
        [&](DeviceContext& dc) {
            return dc.DrawTextCp1251("\xCF\xF0\xE8\xE2\xE5\xF2 & \xEF\xEE\xEA\xE0", rect.x(),
                                     rect.y(), rect.width(), rect.height(), format);
        },
        BkMode::Opaque);
    EXPECT_EQ(fromUtf8.image, expected.image);
    EXPECT_EQ(fromCp1251.image, expected.image);
}

}  // namespace
}  // namespace platform
