/*
 * Checks the bitmap control inside a running dialog, mostly by its pixels. A test writes small
 * generated BMP files into the fixture's tree, starts the dialog, loads a picture into the preview
 * control and captures what is shown. Counting exact colours then tells whether picture, button
 * face or edge ended up where expected. Failed loads, reloads and the remembered source are
 * checked through the control's accessors instead.
 */
#include "ui/BitmapStatic.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/BitmapEncode.h"
#include "testing/DialogFixture.h"
#include "testing/UiInput.h"

namespace {

using testing_support::DialogTest;

constexpr std::uint32_t kBlue = 0x2040C0, kRed = 0xFF0000, kGreen = 0x00FF00;

// A picture whose last column is red and last row green: neither may show once stretched.
std::string EdgedBmp(int width, int height, std::uint32_t body = kBlue) {
    // The green row is written after the red column, so the shared bottom right corner is green.
    // At 100 by 50 that makes 49 red and 100 green pixels around a 99 by 49 body.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, body);
    for (int y = 0; y < height; ++y)
        pixels[y * width + width - 1] = kRed;
    for (int x = 0; x < width; ++x)
        pixels[(height - 1) * width + x] = kGreen;
    // The tests expect the body colour to survive loading from these 24-bit files, although it is
    // also the colour of the first pixel.
    return platform::EncodeBmp24(platform::Bitmap(width, height, pixels));
}

class BitmapStaticTest : public DialogTest {
  protected:
    CBitmapStatic& Preview() { return Dialog().m_preview; }
    // What the control shows, as a person sees it.
    platform::Bitmap Grab() { return platform::ui::input::CaptureControl(Dialog(), IDC_PREVIEW); }
    // Drops the top byte, so captured pixels compare equal to plain 0xRRGGBB constants.
    static std::uint32_t Rgb(const platform::Bitmap& image, int x, int y) {
        return image.Pixel(x, y) & 0xFFFFFF;
    }
    // The grey level of a pixel, weighted as the eye sees the three colours.
    static int Grey(std::uint32_t rgb) {
        // The weights add up to 32, so white stays 255. kBlue gives (32 * 11 + 64 * 16 + 192 * 5)
        // / 32 = 73.
        return static_cast<int>(((rgb >> 16) & 0xFF) * 11 + ((rgb >> 8) & 0xFF) * 16 +
                                (rgb & 0xFF) * 5) /
               32;
    }
    // The one-pixel edge around the client area: a darker top and left, and no pixel of
    // it in the colour inside.
    bool EdgeShows(const platform::Bitmap& image, std::uint32_t inside) {
        const int w = image.Width(), h = image.Height();
        // One loop walks all four sides: it runs for the longer side, and the clamp makes the
        // shorter one repeat its last pixel.
        for (int i = 0; i < std::max(w, h); ++i) {
            const int x = std::min(i, w - 1), y = std::min(i, h - 1);
            if (Rgb(image, x, 0) == inside || Rgb(image, 0, y) == inside ||
                Rgb(image, x, h - 1) == inside || Rgb(image, w - 1, y) == inside)
                return false;
        }
        // The shading is judged at mid height only, left edge against right.
        return Grey(Rgb(image, 0, h / 2)) < Grey(Rgb(image, w - 1, h / 2));
    }
    int Count(const platform::Bitmap& image, std::uint32_t rgb) {
        return static_cast<int>(
            std::count_if(image.Pixels().begin(), image.Pixels().end(),
                          [rgb](std::uint32_t p) { return (p & 0xFFFFFF) == rgb; }));
    }
};

TEST_F(BitmapStaticTest, StretchesAllButTheLastRowAndColumnOverTheWholeControl) {
    m_tree.Write("pic/title.bmp", EdgedBmp(100, 50));
    Start({"template state"});
    // A fixed size makes the counts below exact: 180 less one edge pixel on either side leaves
    // 178.
    Dialog().MoveItem(IDC_PREVIEW, 270, 70, 180, 180);
    Preview().LoadFromFile(m_tree.Text("pic/title.bmp"));
    ASSERT_NE(Preview().Bitmap(), nullptr);
    const platform::Bitmap image = Grab();
    ASSERT_EQ(image.Width(), 180);
    ASSERT_EQ(image.Height(), 180);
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
    const platform::Bitmap image = Grab();
    const std::uint32_t face = platform::SystemColoursFromPalette().btnFace;
    // Exactly the inside has the face colour; an edge pixel of that colour would raise the count.
    EXPECT_EQ(Count(image, face), (image.Width() - 2) * (image.Height() - 2));
    EXPECT_TRUE(EdgeShows(image, face));
}

TEST_F(BitmapStaticTest, AFailedLoadKeepsThePictureButRemembersThePath) {
    m_tree.Write("a.bmp", EdgedBmp(10, 10));
    m_tree.Write("bad.bmp", "BM not really");
    m_tree.Write("b.bmp", EdgedBmp(20, 30));
    Start({"template state"});
    Preview().LoadFromFile(m_tree.Text("a.bmp"));
    // Comparing addresses is enough to detect a replacement: Keep allocates the new bitmap before
    // the old one is released, so the two cannot share an address.
    const platform::Bitmap* first = Preview().Bitmap();
    ASSERT_NE(first, nullptr);
    // The two paths fail at different steps: the first names a file that was not written, the
    // second a file whose content is no bitmap.
    for (const std::string& failing : {m_tree.Text("missing.bmp"), m_tree.Text("bad.bmp")}) {
        Preview().LoadFromFile(failing);
        EXPECT_EQ(Preview().Bitmap(), first);
        EXPECT_EQ(Preview().FilePath(), failing);
        EXPECT_EQ(Preview().ResourceId(), -1);
    }
    // A second picture replaces the first: the control owns exactly one.
    Preview().LoadFromFile(m_tree.Text("b.bmp"));
    // The old bitmap is gone by now and first must not be used, so the new one is told by its
    // size.
    ASSERT_NE(Preview().Bitmap(), nullptr);
    EXPECT_EQ(Preview().Bitmap()->Width(), 20);
    EXPECT_EQ(Preview().Bitmap()->Height(), 30);
    // Choosing a resource number clears the path but leaves the 20 pixel wide picture in place.
    EXPECT_EQ(Preview().LoadFromResource(7), 0);
    EXPECT_EQ(Preview().ResourceId(), 7);
    EXPECT_EQ(Preview().FilePath(), "");
    EXPECT_EQ(Preview().Bitmap()->Width(), 20);
}

TEST_F(BitmapStaticTest, ASystemColourChangeReloadsTheFile) {
    m_tree.Write("skin.bmp", EdgedBmp(10, 10, kBlue));
    Start({"template state"});
    Preview().LoadFromFile(m_tree.Text("skin.bmp"));
    // Same name, new content: only reading the file again can bring up the new colour.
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
    // Captured at the same size before the text is set, so any pixel that differs later belongs to
    // the text.
    const platform::Bitmap blank = Grab();
    Preview().SetWindowText("W&W");
    const platform::Bitmap text = Grab();
    ASSERT_EQ(text.Width(), 200);
    ASSERT_EQ(blank.Height(), 40);
    // Both start outside the range, so the first differing pixel sets them; maxX stays -1 when
    // nothing was drawn.
    int minX = 200, maxX = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (text.Pixel(x, y) != blank.Pixel(x, y))
                minX = std::min(minX, x), maxX = std::max(maxX, x);
    ASSERT_GE(maxX, 0) << "no text drawn";
    // The middle of the drawn span may lie from 97 to 103: columns 80 to 119 give 99.5 and pass.
    EXPECT_NEAR((minX + maxX) / 2.0, 100, 3);
}

}  // namespace
