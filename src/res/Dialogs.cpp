/*
 * Builds the program's resources in code: the template of the configuration dialog and the icon,
 * drawn from formulas. The template is a list of controls made once, given accessible names and
 * then shared by reference. The icon goes through three steps: a colour for a point in the unit
 * square, an image averaged from many such points for each pixel, and an icon that gathers the
 * images of several sizes. Since the drawing uses unit coordinates, no size depends on another.
 */
#include "res/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Text.h"
#include "res/Titles.h"

namespace {

using platform::ui::ControlKind;
using platform::ui::ControlTemplate;
using platform::ui::DialogTemplate;
namespace st = platform::ui::style;

// Styles every control of a kind has.
constexpr unsigned kEdit = st::kBorder | st::kTabStop | st::kEditAutoHScroll;
constexpr unsigned kStatic = st::kGroup;
constexpr unsigned kButton = st::kTabStop;
// Without integral height a list keeps the exact height it is given instead of shrinking to whole
// rows.
constexpr unsigned kList =
    st::kTabStop | st::kListNotify | st::kListNoIntegralHeight | st::kListStaticEdge;

// Only the controls with kVisible show at creation: the lines, the status text, the preview, the
// player combo box, the password and the second label. All others, Save and Exit among them, stay
// hidden until code shows them, so a control added here without that style will not appear by
// itself.
DialogTemplate MakeTemplate() {
    using K = ControlKind;
    DialogTemplate t{IDD_KESTROVINCONFIG_DIALOG, kProgramName, 0, 0, 374, 254, {}};
    // Template order is creation order and so the tab order.
    t.controls = {
        {IDC_PLAYER_NAME, K::Edit, kEdit, "", 4, 146, 168, 13},
        {IDC_PLAYER_SKIN, K::Edit, kEdit | st::kEditReadOnly, "", 11, 2, 113, 13},
        {IDC_GAME_LIST, K::ListBox, kList | st::kVScroll | st::kHScroll | st::kListScrollAlways, "",
         206, 200, 51, 36},
        {IDC_GAME_URL, K::Edit, kEdit, "", 187, 39, 32, 14},
        {IDC_COPY_LIST, K::ListBox, kList | st::kVScroll | st::kHScroll, "", 269, 208, 52, 21},
        {IDC_RUN_LIST, K::ListBox, kList | st::kVScroll, "", 264, 186, 51, 18},
        {IDC_TAB_TREE, K::TreeView,
         st::kTabStop | st::kBorder | st::kTreeHasLines | st::kTreeHasButtons, "", 242, 4, 55, 36},
        {IDC_ADD_RUN, K::Button, kButton, "Add", 327, 90, 38, 15},
        {IDC_REMOVE_RUN, K::Button, kButton, "Remove", 327, 110, 37, 15},
        {IDC_ADD_COPY, K::Button, kButton, "Add", 317, 26, 38, 15},
        {IDC_SET_COPY, K::Button, kButton, "Set", 319, 44, 38, 15},
        {IDC_REMOVE_COPY, K::Button, kButton, "Remove", 321, 60, 37, 15},
        {IDC_SAVE, K::Button, kButton | st::kButtonDefault | st::kButtonEtched, "Save", 289, 236,
         40, 16},
        {IDC_EXIT, K::Button, kButton | st::kButtonEtched, "Exit", 334, 236, 35, 16},
        {IDC_LABEL_NAME, K::Static, kStatic, "Name:", 5, 28, 57, 10},
        {IDC_LABEL_DIR, K::Static, kStatic, "Directory:", 37, 116, 57, 12},
        {IDC_PLAYER_DIR, K::Static, kStatic | st::kStaticEtched, "user directory", 13, 67, 168, 12},
        {IDC_LABEL_SKIN, K::Static, kStatic, "Skin:", 40, 28, 57, 10},
        {IDC_LABEL_CREATED, K::Static, kStatic, "Created:", 75, 25, 57, 12},
        {IDC_CREATED, K::Static, kStatic | st::kStaticEtched, "01-01-2003 01:01 User: Comp:", 11,
         71, 168, 12},
        {IDC_LABEL_LOGON, K::Static, kStatic, "Last logon:", 3, 50, 57, 12},
        {IDC_LAST_LOGON, K::Static, kStatic | st::kStaticEtched, "01-01-2003 01:01 User: Comp:", 10,
         65, 168, 12},
        {IDC_LINE_TOP, K::Static, kStatic | st::kStaticEtched | st::kVisible, "", 83, 244, 32, 8},
        {IDC_LINE_BOTTOM, K::Static, kStatic | st::kStaticEtched | st::kVisible, "", 47, 244, 32,
         8},
        {IDC_LINE_SIDE, K::Static, kStatic | st::kStaticEtched | st::kVisible, "", 1, 244, 43, 8},
        {IDC_LABEL_GAMES, K::Static, kStatic, "User`s games:", 26, 134, 55, 10},
        {IDC_LABEL_URL, K::Static, kStatic, "Web site:", 123, 45, 51, 8},
        {IDC_LABEL_COPY, K::Static, kStatic, "Files will be copy:", 3, 39, 87, 9},
        {IDC_LABEL_RUN, K::Static, kStatic, "File will be run:", 113, 30, 103, 10},
        {IDC_STATUS, K::Static, kStatic | st::kVisible, "System message", 1, 221, 62, 15},
        {IDC_PREVIEW, K::Static, kStatic | st::kStaticEtched | st::kVisible, "", 207, 7, 33, 25},
        {IDC_BROWSE_SKINS, K::Button, kButton | st::kButtonVCenter, ":::", 7, 108, 16, 13},
        {IDC_GAME_INFO, K::Edit,
         st::kBorder | st::kTabStop | st::kEditMultiLine | st::kVScroll | st::kEditAutoVScroll, "",
         24, 15, 168, 13},
        {IDC_LABEL_INFO, K::Static, kStatic, "Game info:", 59, 47, 57, 12},
        {IDC_CATALOG, K::ListBox, kList | st::kVScroll, "", 161, 203, 35, 33},
        {IDC_GAME_SKIN, K::Edit, kEdit | st::kEditReadOnly, "", 15, 164, 113, 13},
        {IDC_HINT, K::Static, kStatic | st::kStaticCenter, "Static", 160, 106, 118, 11},
        {IDC_GAME_NAME, K::Edit, kEdit, "", 115, 82, 168, 13},
        {IDC_GAME_DIR, K::Edit, kEdit | st::kEditReadOnly, "", 121, 116, 168, 13},
        {IDC_PLAYERS, K::ComboBox, st::kTabStop | st::kComboDropDown | st::kVScroll | st::kVisible,
         "", 212, 135, 140, 56},
        {IDC_PASSWORD, K::Edit, kEdit | st::kEditPassword | st::kVisible, "", 215, 160, 136, 12},
        {IDC_LABEL_SECOND, K::Static, kStatic | st::kStaticEtched | st::kVisible, "Static", 167,
         177, 90, 15},
        {IDC_NEW_GAME, K::Button, kButton, "GAME", 339, 181, 30, 12},
    };
    // Names for assistive technology, and for tools that find controls by name.
    const std::pair<int, const char*> names[] = {
        {IDC_PLAYER_NAME, "Имя игрока"},
        {IDC_PLAYER_SKIN, "Скин игрока"},
        {IDC_CREATED, "Создан"},
        {IDC_LAST_LOGON, "Последний доступ"},
        {IDC_PLAYER_DIR, "Директория игрока"},
        {IDC_PREVIEW, "Картинка скина"},
        {IDC_GAME_NAME, "Название игры"},
        {IDC_GAME_DIR, "Директория игры"},
        {IDC_STATUS, "Строка состояния"},
        {IDC_COPY_LIST, "Копируемые файлы"},
        {IDC_GAME_LIST, "Профайлы игр"},
        {IDC_RUN_LIST, "Запускаемые файлы"},
        {IDC_GAME_INFO, "Информация об игре"},
        {IDC_GAME_URL, "Веб-сайт или путь копирования"},
        {IDC_TAB_TREE, "Дерево закладок"},
        {IDC_CATALOG, "Список для выбора"},
        {IDC_GAME_SKIN, "Скин игры"},
        {IDC_HINT, "Подсказка"},
        {IDC_PLAYERS, "Игрок"},
        {IDC_PASSWORD, "Пароль"},
        {IDC_LINE_TOP, "Линия"},
        {IDC_LINE_BOTTOM, "Линия"},
        {IDC_LINE_SIDE, "Линия"},
    };
    // Matches names to controls by id, so the order of the two lists need not agree. A control
    // without an entry, such as a button, gets no name here. The literals are UTF-8 and have to be
    // converted, as accessibleName takes CP1251.
    for (auto& control : t.controls) {
        for (const auto& [id, name] : names) {
            if (control.id == id)
                control.accessibleName = platform::Utf8ToCp1251(name);
        }
    }
    return t;
}

// Signed distance from a point to a segment, for drawing strokes with soft edges.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    // Projects the point onto the line, with 0 at the first end and 1 at the second. The clamp
    // makes points beyond an end measure to that end, which rounds the tips of the strokes. The
    // two ends must differ, since the squared length is the divisor. For the upright stroke the
    // point (0.42, 0.50) gives t = 0.5 and a distance of 0.1.
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The icon in unit coordinates: a rounded square in deep blue with a white kestrel-wing
// "K" and an amber eye. Returns 0xAARRGGBB.
std::uint32_t IconColour(double x, double y) {
    const double r = 0.18;
    // Moves the point to the nearest spot of the inner square, so only the corners are rounded. At
    // (0, 0) the distance to (0.18, 0.18) is about 0.25, more than r, and the point is
    // transparent; at (0.5, 0) it is just 0.18 and the point belongs to the icon.
    const double cx = std::clamp(x, r, 1 - r), cy = std::clamp(y, r, 1 - r);
    if (std::hypot(x - cx, y - cy) > r)
        return 0x00000000;
    const double stroke = 0.075;
    // The smallest of the three distances joins the strokes into one shape. The limit applies on
    // both sides of a segment, so a stroke is 0.15 wide.
    const double k = std::min({SegmentDistance(x, y, 0.32, 0.22, 0.32, 0.78),
                               SegmentDistance(x, y, 0.36, 0.52, 0.72, 0.22),
                               SegmentDistance(x, y, 0.45, 0.45, 0.74, 0.78)});
    // Tested before the strokes, because the eye overlaps the lower arm and has to stay on top.
    if (std::hypot(x - 0.70, y - 0.56) < 0.06)
        return 0xFFF2A93B;
    if (k < stroke)
        return 0xFFFFFFFF;
    // Only green varies: 0x70 at the top edge, 0x50 halfway down and 0x30 at the bottom.
    const int shade = static_cast<int>(0x30 + 0x40 * (1 - y));
    return 0xFF000000u | (0x1E << 16) | (shade << 8) | 0x8C;
}

}  // namespace

const platform::ui::DialogTemplate& ConfigDialogTemplate() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const DialogTemplate t = MakeTemplate();
    return t;
}

// Draws one square image, rows from the top down, as 0xAARRGGBB with colours not multiplied by
// alpha. The size must be positive.
platform::ui::IconImage ProgramIconImage(int size) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    constexpr int kSamples = 4;  // per axis: edges come out smooth at every size
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double a = 0, red = 0, green = 0, blue = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples lie in the middle of their quarter of the pixel: at size 16 the
                    // first one is at 0.125 / 16, not on the edge of the image.
                    const std::uint32_t c = IconColour((x + (sx + 0.5) / kSamples) / size,
                                                       (y + (sy + 0.5) / kSamples) / size);
                    // Weights each colour by its alpha, so transparent samples, whose colour is
                    // black, do not darken the rounded corners.
                    const double ca = (c >> 24) / 255.0;
                    a += ca;
                    red += ca * ((c >> 16) & 0xFF);
                    green += ca * ((c >> 8) & 0xFF);
                    blue += ca * (c & 0xFF);
                }
            }
            const double n = kSamples * kSamples;
            std::uint32_t out = 0;
            // A pixel with no opaque sample stays fully transparent; dividing by its zero alpha
            // sum would give no colour.
            if (a > 0) {
                // Alpha is averaged over all 16 samples, but colour only over the covered ones.
                // With 8 white and 8 transparent samples a is 8 and red is 2040, giving alpha 128
                // and red 255: half-transparent white, not grey. Adding 0.5 rounds to the nearest
                // whole value.
                out = (static_cast<std::uint32_t>(a / n * 255 + 0.5) << 24) |
                      (static_cast<std::uint32_t>(red / a + 0.5) << 16) |
                      (static_cast<std::uint32_t>(green / a + 0.5) << 8) |
                      static_cast<std::uint32_t>(blue / a + 0.5);
            }
            pixels[static_cast<std::size_t>(y) * size + x] = out;
        }
    }
    return {size, size, std::move(pixels)};
}

platform::ui::CIcon ProgramIcon() {
    std::vector<platform::ui::IconImage> images;
    // Every size is drawn from the formulas rather than scaled from another, so the small ones
    // keep smooth edges.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        images.push_back(ProgramIconImage(size));
    return platform::ui::CIcon(std::move(images));
}
