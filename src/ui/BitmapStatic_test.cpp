#include "ui/BitmapStatic.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include "platform/gfx/BitmapEncode.h"
#include "testing/DialogFixture.h"

namespace {

using testing_support::DialogTest;

constexpr std::uint32_t kBlue = 0x2040C0, kRed = 0xFF0000, kGreen = 0x00FF00;

// A picture whose last column is red and last row green: neither may show once stretched.
std::string EdgedBmp(int width, int height, std::uint32_t body = kBlue) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, body);
    for (int y = 0; y < height; ++y)
        pixels[y * width + width - 1] = kRed;
    for (int x = 0; x < width; ++x)
        pixels[(height - 1) * width + x] = kGreen;
    return platform::EncodeBmp24(platform::Bitmap(width, height, pixels));
}

class BitmapStaticTest : public DialogTest {
  protected:
    CBitmapStatic& Preview() { return Dialog().m_preview; }
    QImage Grab() {
        return Preview().Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The one-pixel edge around the client area: a darker top and left, and no pixel of
    // it in the colour inside.
    bool EdgeShows(const QImage& image, std::uint32_t inside) {
        const int w = image.width(), h = image.height();
        for (int i = 0; i < std::max(w, h); ++i) {
            for (const QPoint at :
                 {QPoint(std::min(i, w - 1), 0), QPoint(0, std::min(i, h - 1)),
                  QPoint(std::min(i, w - 1), h - 1), QPoint(w - 1, std::min(i, h - 1))}) {
                if ((image.pixel(at) & 0xFFFFFF) == inside)
                    return false;
            }
        }
        return qGray(image.pixel(0, h / 2)) < qGray(image.pixel(w - 1, h / 2));
    }
    int Count(const QImage& image, std::uint32_t rgb) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == rgb;
        return n;
    }
};

TEST_F(BitmapStaticTest, StretchesAllButTheLastRowAndColumnOverTheWholeControl) {
    m_tree.Write("pic/title.bmp", EdgedBmp(100, 50));
    Start({"template state"});
    Dialog().MoveItem(IDC_PREVIEW, 270, 70, 180, 180);
    Preview().LoadFromFile(m_tree.Text("pic/title.bmp"));
    ASSERT_NE(Preview().Bitmap(), nullptr);
    const QImage image = Grab();
    ASSERT_EQ(image.width(), 180);
    ASSERT_EQ(image.height(), 180);
    // The picture fills the client area, inside the control's etched edge.
    EXPECT_EQ(Preview().GetClientRect().Width(), 178);
    EXPECT_EQ(Preview().GetClientRect().Height(), 178);
    EXPECT_EQ(Count(image, kRed), 0);
    EXPECT_EQ(Count(image, kGreen), 0);
    EXPECT_EQ(Count(image, kBlue), 178 * 178);
    EXPECT_TRUE(EdgeShows(image, kBlue));
}

TEST_F(BitmapStaticTest, WithoutABitmapTheControlIsButtonFaceInsideItsEdge) {
    Start({"template state"});
    EXPECT_EQ(Preview().Bitmap(), nullptr);
    const QImage image = Grab();
    const std::uint32_t face = QApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFF;
    EXPECT_EQ(Count(image, face), (image.width() - 2) * (image.height() - 2));
    EXPECT_TRUE(EdgeShows(image, face));
}

TEST_F(BitmapStaticTest, AFailedLoadKeepsThePictureButRemembersThePath) {
    m_tree.Write("a.bmp", EdgedBmp(10, 10));
    m_tree.Write("bad.bmp", "BM not really");
    m_tree.Write("b.bmp", EdgedBmp(20, 30));
    Start({"template state"});
    Preview().LoadFromFile(m_tree.Text("a.bmp"));
    const platform::Bitmap* first = Preview().Bitmap();
    ASSERT_NE(first, nullptr);
    for (const std::string& failing : {m_tree.Text("missing.bmp"), m_tree.Text("bad.bmp")}) {
        Preview().LoadFromFile(failing);
        EXPECT_EQ(Preview().Bitmap(), first);
        EXPECT_EQ(Preview().FilePath(), failing);
        EXPECT_EQ(Preview().ResourceId(), -1);
    }
    // A second picture replaces the first: the control owns exactly one.
    Preview().LoadFromFile(m_tree.Text("b.bmp"));
    ASSERT_NE(Preview().Bitmap(), nullptr);
    EXPECT_EQ(Preview().Bitmap()->Width(), 20);
    EXPECT_EQ(Preview().Bitmap()->Height(), 30);
    EXPECT_EQ(Preview().LoadFromResource(7), 0);
    EXPECT_EQ(Preview().ResourceId(), 7);
    EXPECT_EQ(Preview().FilePath(), "");
    EXPECT_EQ(Preview().Bitmap()->Width(), 20);
}

TEST_F(BitmapStaticTest, ASystemColourChangeReloadsTheFile) {
    m_tree.Write("skin.bmp", EdgedBmp(10, 10, kBlue));
    Start({"template state"});
    Preview().LoadFromFile(m_tree.Text("skin.bmp"));
    m_tree.Write("skin.bmp", EdgedBmp(10, 10, 0x123456));
    Preview().OnSysColorChange();
    ASSERT_NE(Preview().Bitmap(), nullptr);
    EXPECT_EQ(Preview().Bitmap()->Pixel(0, 0) & 0xFFFFFF, 0x123456u);
}

TEST_F(BitmapStaticTest, TheControlBecomesOwnerDrawnAndDrawsItsTextCentred) {
    Start({"template state"});
    EXPECT_EQ(Preview().GetStyle() & platform::ui::style::kStaticTypeMask,
              platform::ui::style::kStaticOwnerDraw);
    Dialog().MoveItem(IDC_PREVIEW, 0, 0, 200, 40);
    const QImage blank = Grab();
    Preview().SetWindowText("W&W");
    const QImage text = Grab();
    int minX = 200, maxX = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (text.pixel(x, y) != blank.pixel(x, y))
                minX = std::min(minX, x), maxX = std::max(maxX, x);
    ASSERT_GE(maxX, 0) << "no text drawn";
    EXPECT_NEAR((minX + maxX) / 2.0, 100, 3);
}

}  // namespace
