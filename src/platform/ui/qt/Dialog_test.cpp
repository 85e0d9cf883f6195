/*
 * Drives dialogs built from a template through Qt events and through the CWnd wrappers, then
 * checks the resulting widgets, geometry, focus and notifications. The fixture's `dialog` is
 * already created but not shown when a test starts, and its `log` collects handled notifications
 * as text such as "Clicked 1006". Tests compare that log as a whole, so an extra or repeated
 * notification fails just as a lost one does. Tests that need their own dialog class or lifetime
 * call EnsureApplication before they construct anything, then Create or DoModal. Changes to
 * application-wide state, such as the palette, are undone before the test ends.
 */
#include "platform/ui/Dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

#include "platform/gfx/DeviceContext.h"
#include "platform/ui/Icon.h"
#include "testing/UiInput.h"
#include "testing/qt/QtTesting.h"

namespace platform::ui::testing {
namespace {

using input::Key;

using Log = std::vector<std::string>;

// ---- Template layout ---------------------------------------------------------------------

TEST(DluToPixels, ScalesBySixQuartersAndThirteenEighthsRoundingToNearest) {
    struct Case {
        int dlu, x, y;
    };
    // x * 1.5 and y * 1.625; halves round up.
    const Case cases[] = {{0, 0, 0},   {1, 2, 2},    {2, 3, 3},       {3, 5, 5},
                          {4, 6, 7},   {5, 8, 8},    {7, 11, 11},     {8, 12, 13},
                          {9, 14, 15}, {12, 18, 20}, {100, 150, 163}, {190, 285, 309}};
    for (const Case& c : cases) {
        // Worked values: 7 across is 7 * 6 / 4 = 10.5, which gives 11, while 7 down is 7 * 13 / 8
        // = 11.375, which also gives 11. 100 down is 162.5 and gives 163, so plain integer
        // division, which would yield 162, fails here.
        EXPECT_EQ(DluToPixelsX(c.dlu), c.x) << c.dlu;
        EXPECT_EQ(DluToPixelsY(c.dlu), c.y) << c.dlu;
    }
}

TEST_F(DialogTest, ClientAreaIsTheTemplateSizeAndControlsSitAtTheirTemplatePlaces) {
    QDialog* window = DialogWindow(dialog);
    ASSERT_NE(window, nullptr);
    // Create passes the converted template size to setFixedSize, which measures without the window
    // frame. 200 units across are 300 pixels and 190 down are 308.75, rounded to 309.
    EXPECT_EQ(window->size(), QSize(300, 309));
    EXPECT_EQ(dialog.GetClientRect().Width(), 300);
    EXPECT_EQ(dialog.GetClientRect().Height(), 309);

    struct Case {
        int id;
        QRect place;
    };
    // Position and size are converted separately, so rounding can add up: for kOk, 95 units across
    // give 142.5, so 143, and a width of 45 gives 67.5, so 68. Its right edge is then 211,
    // although 140 units converted at once would be 210. Expected places must be worked out number
    // by number.
    const Case cases[] = {
        {kLabel, QRect(11, 15, 60, 13)},     {kName, QRect(75, 11, 150, 20)},
        {kNotes, QRect(75, 39, 210, 65)},    {kList, QRect(11, 114, 120, 81)},
        {kTree, QRect(143, 146, 143, 98)},   {kPreview, QRect(11, 203, 120, 41)},
        {kLine, QRect(11, 252, 279, 2)},     {kOk, QRect(143, 276, 68, 23)},
        {IDCANCEL, QRect(218, 276, 68, 23)},
    };
    for (const Case& c : cases) {
        CWnd* control = dialog.GetDlgItem(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(ToWidget(control->Native())->parentWidget(), window) << c.id;
        EXPECT_EQ(ToWidget(control->Native())->geometry(), c.place) << c.id;
        // For a control the wrapper reports the rectangle in the dialog's client coordinates, not
        // on the screen, which is why it can be compared with the Qt geometry directly.
        const CRect rect = control->GetWindowRect();
        EXPECT_EQ(QRect(rect.left, rect.top, rect.Width(), rect.Height()), c.place) << c.id;
    }
    // A closed combo box is one field high, not as high as its dropped list.
    const QRect combo = ToWidget(dialog.GetDlgItem(kCombo)->Native())->geometry();
    EXPECT_EQ(combo.topLeft(), QPoint(143, 114));
    EXPECT_EQ(combo.width(), 150);
    // The template gives the combo box 60 units, 97.5 pixels rounded to 98, for field and list
    // together. PlaceControl takes the smaller of that and the widget's size hint.
    EXPECT_LT(combo.height(), 98);
}

TEST_F(DialogTest, TitleAccessibleNamesAndObjectNamesComeFromTheTemplate) {
    EXPECT_EQ(DialogWindow(dialog)->windowTitle(), QStringLiteral("Настройка"));
    // GetWindowText hands the title back in the program's own text encoding through FromScreen, so
    // it is compared with the Cp form and not with the UTF-8 literal.
    EXPECT_EQ(dialog.GetWindowText(), Cp("Настройка"));
    struct Case {
        int id;
        const char* name;
    };
    // A control without a caption falls back to "control" and its id, so a screen reader still has
    // something to tell it by; kName, kTree and kPreview take that path. The others are read by
    // their captions.
    const Case cases[] = {{kLabel, "Имя:"},        {kOk, "OK"},
                          {IDCANCEL, "Отмена"},    {kName, "control 1002"},
                          {kTree, "control 1007"}, {kPreview, "control 1008"}};
    for (const Case& c : cases) {
        const QWidget* widget = ToWidget(dialog.GetDlgItem(c.id)->Native());
        EXPECT_EQ(widget->objectName(), QStringLiteral("ctl%1").arg(c.id));
        EXPECT_EQ(widget->accessibleName(), QString::fromUtf8(c.name)) << c.id;
    }
}

TEST_F(DialogTest, GetDlgItemGivesTheWrapperClassOfTheControlKind) {
    // One wrapper class can stand for different widgets: kName is a single-line edit and kNotes a
    // multi-line one, yet both are CEdit. Asking for the wrong class, or for an id the template
    // lacks, gives null rather than a failure.
    EXPECT_NE(dialog.GetDlgItemAs<CStatic>(kLabel), nullptr);
    EXPECT_NE(dialog.GetDlgItemAs<CEdit>(kName), nullptr);
    EXPECT_NE(dialog.GetDlgItemAs<CEdit>(kNotes), nullptr);
    EXPECT_NE(dialog.GetDlgItemAs<CListBox>(kList), nullptr);
    EXPECT_NE(dialog.GetDlgItemAs<CComboBox>(kCombo), nullptr);
    EXPECT_NE(dialog.GetDlgItemAs<CTreeCtrl>(kTree), nullptr);
    EXPECT_NE(dialog.GetDlgItemAs<CButton>(kOk), nullptr);
    EXPECT_EQ(dialog.GetDlgItemAs<CListBox>(kCombo), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(9999), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(kTree)->GetDlgCtrlID(), kTree);
}

TEST_F(DialogTest, WidgetsFollowTheControlStyles) {
    // Each style is checked on a control that has it and, where it matters, on one that lacks it.
    // Without the second check, a widget factory that set the style everywhere would pass.
    EXPECT_EQ(WidgetOf<QLineEdit>(dialog, kPassword)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(WidgetOf<QLineEdit>(dialog, kName)->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(WidgetOf<QLineEdit>(dialog, kReadOnly)->isReadOnly());
    EXPECT_FALSE(WidgetOf<QLineEdit>(dialog, kName)->isReadOnly());
    auto* notes = WidgetOf<QPlainTextEdit>(dialog, kNotes);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    auto* combo = WidgetOf<QComboBox>(dialog, kCombo);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert);
    EXPECT_EQ(combo->completer(), nullptr);
    auto* tree = WidgetOf<QTreeWidget>(dialog, kTree);
    EXPECT_EQ(tree->columnCount(), 1);
    EXPECT_TRUE(tree->isHeaderHidden());
    // No lines at the root: the top level has no button, as on Windows without that style.
    EXPECT_FALSE(tree->rootIsDecorated());
    EXPECT_EQ(tree->textElideMode(), Qt::ElideNone);
    auto* list = WidgetOf<QListWidget>(dialog, kList);
    EXPECT_FALSE(list->isSortingEnabled());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    // Qt turns autoDefault on for push buttons inside a QDialog, which would let whichever button
    // has the focus answer Enter. MakeButton switches it off for all but the template's default
    // button, and the next two lines hold it to that.
    EXPECT_TRUE(WidgetOf<QPushButton>(dialog, kOk)->isDefault());
    EXPECT_FALSE(WidgetOf<QPushButton>(dialog, IDCANCEL)->autoDefault());
    EXPECT_FALSE(WidgetOf<QPushButton>(dialog, kHidden)->autoDefault());
}

// ---- The window as the template makes it -------------------------------------------------

TEST(DialogWindow, StandsAtTheTemplatePlaceWithACaptionAndCloseBoxOnlyAndAFixedSize) {
    // Qt needs its application object before the first widget exists, so this comes ahead of the
    // dialog in each test that does not use the fixture.
    EnsureApplication();
    DialogTemplate placed = TestTemplate();
    placed.x = 10;
    placed.y = 20;
    class PlacedDialog : public CDialog {
      public:
        explicit PlacedDialog(const DialogTemplate& t) : CDialog(t) {}
    } dialog(placed);
    dialog.Create();
    input::Present(dialog);
    const CRect outer = dialog.GetWindowRectOnScreen();
    EXPECT_EQ(outer.left, 15);  // 10 * 6 / 4
    EXPECT_EQ(outer.top, 33);   // 20 * 13 / 8, rounded
    const Qt::WindowFlags flags = DialogWindow(dialog)->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are how Qt records setFixedSize, so this is the check that
    // the user cannot resize the window.
    EXPECT_EQ(DialogWindow(dialog)->minimumSize(), DialogWindow(dialog)->maximumSize());
}

// ---- Looks of the template styles --------------------------------------------------------

// The colour at a point of a control as it paints itself.
QRgb PixelOf(QWidget* widget, QPoint at) {
    // grab() has the widget paint itself into a pixmap even while it is hidden, so colours can be
    // read without showing the dialog.
    return widget->grab().toImage().pixel(at);
}

TEST_F(DialogTest, ReadOnlyEditsShowTheButtonFaceAndFollowTheSystemColours) {
    QWidget* readOnly = ToWidget(dialog.GetDlgItem(kReadOnly)->Native());
    QWidget* editable = ToWidget(dialog.GetDlgItem(kName)->Native());
    // Right of any text, inside the border.
    const auto inside = [](QWidget* w) { return QPoint(w->width() - 4, w->height() / 2); };
    const QPalette saved = QApplication::palette();
    // The first pass runs with the palette as it is, the second with a colour no ordinary theme
    // would give. An edit that had merely copied the button colour when it was created would pass
    // the first and fail the second.
    for (const QColor face : {saved.color(QPalette::Button), QColor(200, 180, 40)}) {
        QPalette colours = saved;
        colours.setColor(QPalette::Button, face);
        QApplication::setPalette(colours);
        QCoreApplication::processEvents();
        EXPECT_EQ(PixelOf(readOnly, inside(readOnly)), face.rgb()) << face.name().toStdString();
        EXPECT_EQ(PixelOf(editable, inside(editable)), saved.color(QPalette::Base).rgb());
    }
    // The palette belongs to the whole application, so it is put back before the next test, and
    // the events it causes are handled here.
    QApplication::setPalette(saved);
    QCoreApplication::processEvents();
    // If both colours were the same, the checks above could not tell a read-only edit from an
    // editable one, so such a palette makes the test fail instead of passing without meaning.
    ASSERT_NE(saved.color(QPalette::Button), saved.color(QPalette::Base));
}

// ---- Mouse and keys as a person gives them -----------------------------------------------

TEST_F(DialogTest, AClickOnAStaticReachesTheControlUnderIt) {
    input::Present(dialog);
    auto* list = dialog.GetDlgItemAs<CListBox>(kList);
    for (const char* line : {"one", "two"})
        list->AddString(line);
    // A static made after the list lies over it.
    const CRect place = list->GetWindowRect();
    // The static covers the list's whole rectangle, so the click below can reach a row only by
    // going through it.
    dialog.GetDlgItem(kTitle)->MoveWindow(place.left, place.top, place.Width(), place.Height());
    EXPECT_TRUE(input::ClickListRow(dialog, kList, 1));
    EXPECT_EQ(list->GetCurSel(), 1);
}

// With its list open, a combo box takes Enter and Escape for the list; closed, the dialog
// takes them.
TEST_F(DialogTest, EnterAndEscapeActOnAnOpenListAloneAndOnTheDialogOnceItIsClosed) {
    input::Present(dialog);
    auto* combo = dialog.GetDlgItemAs<CComboBox>(kCombo);
    for (const char* item : {"Alpha", "Beta", "Gamma"})
        combo->AddString(item);
    combo->SetCurSel(0);
    // What one action does and the full state after it. `log` is everything recorded since the
    // test began, not just what this step added, so it grows from row to row.
    struct Step {
        const char* what;
        std::function<bool()> act;
        bool open;
        int selection;
        std::string text;
        Log log;
    };
    const auto arrow = [&] { return input::ClickComboArrow(dialog, kCombo); };
    // The comma makes the lambda yield true after the key is sent, giving key steps the same bool
    // result as the clicks, which can fail.
    const auto key = [&](Key k) { return input::PressKey(dialog, k), true; };
    const std::string typed = "typed";
    // The steps form one session: each starts from the state the row before left, so a row cannot
    // be moved or removed alone. Moving in the open list leaves GetCurSel and the text as they
    // were until Enter or a click takes the row. SetCurSel(-1) returns false, hence its negation
    // in the step that clears the selection.
    const Step steps[] = {
        {"open the list", arrow, true, 0, "Alpha", {}},
        {"move down", [&] { return key(Key::Down); }, true, 0, "Alpha", {}},
        {"Enter takes the highlighted row",
         [&] { return key(Key::Enter); },
         false,
         1,
         "Beta",
         {"SelEndOk 1005"}},
        {"open again", arrow, true, 1, "Beta", {"SelEndOk 1005"}},
        {"move down", [&] { return key(Key::Down); }, true, 1, "Beta", {"SelEndOk 1005"}},
        {"Escape keeps the choice before",
         [&] { return key(Key::Escape); },
         false,
         1,
         "Beta",
         {"SelEndOk 1005"}},
        {"open again", arrow, true, 1, "Beta", {"SelEndOk 1005"}},
        {"a click on a row takes it",
         [&] { return input::ClickOpenListRow(dialog, kCombo, 2); },
         false,
         2,
         "Gamma",
         {"SelEndOk 1005", "SelEndOk 1005"}},
        {"no selection and a text of one's own",
         [&] { return !combo->SetCurSel(-1) && input::TypeText(dialog, kCombo, typed); },
         false,
         -1,
         typed,
         {"SelEndOk 1005", "SelEndOk 1005"}},
        {"open with no row highlighted",
         arrow,
         true,
         -1,
         typed,
         {"SelEndOk 1005", "SelEndOk 1005"}},
        {"Enter still ends the choice",
         [&] { return key(Key::Enter); },
         false,
         -1,
         typed,
         {"SelEndOk 1005", "SelEndOk 1005", "SelEndOk 1005"}},
        {"closed: Enter presses the default button",
         [&] { return key(Key::Enter); },
         false,
         -1,
         typed,
         {"SelEndOk 1005", "SelEndOk 1005", "SelEndOk 1005", "Clicked 1006"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.act());
        EXPECT_EQ(input::IsListOpen(dialog, kCombo), step.open);
        EXPECT_EQ(combo->GetCurSel(), step.selection);
        EXPECT_EQ(combo->GetWindowText(), step.text);
        EXPECT_EQ(dialog.log, step.log);
        // Enter and Escape meant for the open list must not leak through to the dialog; Escape
        // would end it and the remaining steps would run on a closed window.
        EXPECT_FALSE(dialog.IsEnded());
    }
    // The list is closed after the last step, so the same key that only shut the list before now
    // cancels the dialog.
    input::PressKey(dialog, Key::Escape);
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(dialog.GetResult(), IDCANCEL);
}

// Field and dropped list share the control's placed height, in whole rows; more items
// than fit scroll.
TEST_F(DialogTest, TheDroppedListFillsThePlacedHeightBelowTheField) {
    input::Present(dialog);
    auto* combo = dialog.GetDlgItemAs<CComboBox>(kCombo);
    struct Case {
        int items;
        int height;  // 0: the template's, 60 dialog units
        bool scrolls;
    };
    // The cases cover a list too long for the template's height, one too long for a larger height
    // set later, and one short enough to fit. Setting the height goes through the wrapper's
    // MoveWindow, whose height again means field and list together.
    for (const Case c : {Case{20, 0, true}, Case{20, 100, true}, Case{2, 100, false}}) {
        SCOPED_TRACE(std::to_string(c.items) + " items, height " + std::to_string(c.height));
        combo->ResetContent();
        for (int i = 0; i < c.items; ++i)
            combo->AddString("item " + std::to_string(i));
        const CRect place = combo->GetWindowRect();
        if (c.height > 0)
            combo->MoveWindow(place.left, place.top, place.Width(), c.height);
        const int total = c.height > 0 ? c.height : 98;
        ASSERT_TRUE(input::ClickComboArrow(dialog, kCombo));
        const CRect field = input::FieldRectOnScreen(dialog, kCombo);
        const CRect list = input::OpenListRect(dialog, kCombo);
        const int rows = input::OpenListVisibleRows(dialog, kCombo);
        ASSERT_GT(rows, 0);
        // One pixel of slack is allowed where the list meets the field; the width below has to
        // match exactly.
        EXPECT_NEAR(list.top, field.bottom, 1);
        EXPECT_EQ(list.Width(), field.Width());
        EXPECT_LE(field.Height() + list.Height(), total);
        EXPECT_EQ(input::OpenListScrolls(dialog, kCombo), c.scrolls);
        if (c.scrolls) {
            // Not a row more would fit.
            EXPECT_GT(field.Height() + list.Height() + list.Height() / rows, total);
        } else {
            // With room to spare, the two items are both visible and the list has no need to
            // scroll.
            EXPECT_EQ(rows, c.items);
        }
        // Closes the list before the next case refills the combo box. The key goes to the list, so
        // the dialog stays open for the following round.
        input::PressKey(dialog, Key::Escape);
        EXPECT_FALSE(input::IsListOpen(dialog, kCombo));
    }
}

// ---- Visibility and geometry -------------------------------------------------------------

TEST_F(DialogTest, EachControlKeepsItsOwnVisibleFlagWhateverTheDialogShows) {
    // IsWindowVisible on a control answers for the control's own flag, as set by the template or
    // ShowWindow, even though the dialog itself has not been shown. Qt's isVisible also needs the
    // parents to be visible, which is why the two differ further down.
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_TRUE(dialog.GetDlgItem(kLabel)->IsWindowVisible());
    EXPECT_FALSE(dialog.GetDlgItem(kHidden)->IsWindowVisible());

    dialog.GetDlgItem(kHidden)->ShowWindow(SW_SHOW);
    dialog.GetDlgItem(kLabel)->ShowWindow(SW_HIDE);
    EXPECT_TRUE(dialog.GetDlgItem(kHidden)->IsWindowVisible());
    EXPECT_FALSE(
        ToWidget(dialog.GetDlgItem(kHidden)->Native())->isVisible());  // the dialog is hidden
    EXPECT_FALSE(dialog.GetDlgItem(kLabel)->IsWindowVisible());

    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_TRUE(ToWidget(dialog.GetDlgItem(kHidden)->Native())->isVisible());
    EXPECT_FALSE(ToWidget(dialog.GetDlgItem(kLabel)->Native())->isVisible());

    dialog.ShowWindow(SW_HIDE);
    EXPECT_FALSE(dialog.IsWindowVisible());
    // Hiding the dialog must not clear the flags of its controls, or showing it again would bring
    // back the wrong set.
    EXPECT_TRUE(dialog.GetDlgItem(kHidden)->IsWindowVisible());
}

TEST_F(DialogTest, ControlMoveWindowUsesTheDialogClientCoordinates) {
    CWnd* list = dialog.GetDlgItem(kList);
    list->MoveWindow(5, 6, 70, 80);
    const CRect rect = list->GetWindowRect();
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.top, 6);
    // Right and bottom are left plus width and top plus height, 5 + 70 = 75 and 6 + 80 = 86, so
    // they lie one pixel beyond the control.
    EXPECT_EQ(rect.right, 75);
    EXPECT_EQ(rect.bottom, 86);
    EXPECT_EQ(list->GetClientRect().Width(), 70);
}

TEST_F(DialogTest, DialogMoveWindowTakesTheOuterSizeAndLeavesTheWindowsClientArea) {
    dialog.MoveWindow(100, 50, 406, 328);
    // MoveWindow takes the size of the whole window and subtracts the frame constants to get the
    // client area. The outer rectangle read back below adds up to 406 by 328 again, so a size can
    // be read and set repeatedly without the window shrinking.
    EXPECT_EQ(DialogWindow(dialog)->size(), QSize(406 - kFrameWidth, 328 - kFrameHeight));
    const CRect outer = dialog.GetWindowRectOnScreen();
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 50);
    EXPECT_EQ(outer.Width(), 406);
    EXPECT_EQ(outer.Height(), 328);
    EXPECT_EQ(dialog.GetWindowRect().Width(), 406);
    EXPECT_EQ(dialog.GetClientRect().Height(), 328 - kFrameHeight);
}

TEST_F(DialogTest, CenterWindowCentresTheOuterRectangleOnThePrimaryScreen) {
    // Starts from a corner position and a known outer size, so that the centring has to move the
    // window and must leave its size alone.
    dialog.MoveWindow(3, 4, 306, 228);
    dialog.CenterWindow();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const CRect outer = dialog.GetWindowRectOnScreen();
    EXPECT_EQ(outer.Width(), 306);
    EXPECT_EQ(outer.Height(), 228);
    EXPECT_EQ(outer.left, area.x() + (area.width() - 306) / 2);
    EXPECT_EQ(outer.top, area.y() + (area.height() - 228) / 2);
}

// ---- Tab order ---------------------------------------------------------------------------

int ControlIdOf(const QWidget* widget) {
    // The focus can sit in a widget inside a control, such as the field of an editable combo box,
    // so the search climbs to the nearest parent named "ctl" and a number. "ctl1005" gives 1005; 0
    // means no control was found.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (widget->objectName().startsWith(QStringLiteral("ctl")))
            return widget->objectName().mid(3).toInt();
    }
    return 0;
}

TEST_F(DialogTest, TabVisitsTheVisibleTabStopsInTemplateOrder) {
    QDialog* window = DialogWindow(dialog);
    window->show();
    window->activateWindow();
    // Qt reports no focus widget while the application has no active window, so the window is
    // activated explicitly before the focus is read.
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    dialog.GetDlgItem(kName)->SetFocus();
    ASSERT_EQ(ControlIdOf(QApplication::focusWidget()), kName);

    std::vector<int> visited;
    // Eight presses make one full round: seven further stops and then back to kName. The round
    // passes through the multi-line edit only because its setTabChangesFocus is on; otherwise Tab
    // would be typed into the text and the focus would stay there.
    for (int i = 0; i < 8; ++i) {
        PressKey(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(ControlIdOf(QApplication::focusWidget()));
    }
    // Statics, the read-only edit without a tab stop, the hidden button and the button
    // without a tab stop are passed over.
    EXPECT_EQ(visited,
              (std::vector<int>{kNotes, kList, kCombo, kTree, kPassword, kOk, IDCANCEL, kName}));
}

TEST_F(DialogTest, CreateGivesTheFocusToTheFirstTabStop) {
    // Create set the focus while the window was still hidden. Qt remembers that choice in the
    // window and applies it once the window is shown and active.
    DialogWindow(dialog)->show();
    QApplication::setActiveWindow(DialogWindow(dialog));
    QCoreApplication::processEvents();
    EXPECT_EQ(ControlIdOf(QApplication::focusWidget()), kName);
}

// ---- Notifications -----------------------------------------------------------------------

TEST_F(DialogTest, ButtonClickByMouseOrProgramSendsClicked) {
    QPushButton* ok = WidgetOf<QPushButton>(dialog, kOk);
    const QPoint centre = ok->rect().center();
    // A click needs the press and the release both inside the button. Click() on the wrapper then
    // takes the other route and must send the same notification, so two entries are expected.
    SendMouse(ok, QEvent::MouseButtonPress, centre);
    SendMouse(ok, QEvent::MouseButtonRelease, centre);
    dialog.GetDlgItemAs<CButton>(kOk)->Click();
    EXPECT_EQ(dialog.log, (Log{"Clicked 1006", "Clicked 1006"}));
}

TEST_F(DialogTest, DoubleClickOnAListLineSendsDblClk) {
    DialogWindow(dialog)->show();
    auto* list = dialog.GetDlgItemAs<CListBox>(kList);
    for (const char* line : {"one", "two", "three"})
        list->AddString(line);
    QListWidget* widget = WidgetOf<QListWidget>(dialog, kList);
    // Lets the shown list lay out its rows, since the click positions below are computed from the
    // row rectangles. The mouse events go to the viewport, the part of a Qt list that receives
    // them.
    QCoreApplication::processEvents();

    DoubleClick(widget->viewport(), widget->visualItemRect(widget->item(1)).center());
    EXPECT_EQ(dialog.log, (Log{"DblClk 1004"}));
    EXPECT_EQ(list->GetCurSel(), 1);

    // Below the last line there is no line to double-click.
    const QRect last = widget->visualItemRect(widget->item(2));
    DoubleClick(widget->viewport(), QPoint(last.center().x(), last.bottom() + 20));
    EXPECT_EQ(dialog.log, (Log{"DblClk 1004"}));
}

TEST_F(DialogTest, UserTypingInAnEditSendsChangePerEdit) {
    TypeText(WidgetOf<QLineEdit>(dialog, kName), QStringLiteral("ab"));
    TypeText(WidgetOf<QPlainTextEdit>(dialog, kNotes), QStringLiteral("x"));
    // Two typed letters give two Change entries: each edit is reported by itself, not once for the
    // whole text.
    EXPECT_EQ(dialog.log, (Log{"Change 1002", "Change 1002", "Change 1003"}));
    EXPECT_EQ(dialog.GetDlgItem(kName)->GetWindowText(), "ab");
    EXPECT_EQ(dialog.GetDlgItem(kNotes)->GetWindowText(), "x");
}

TEST_F(DialogTest, ProgramSetWindowTextSendsExactlyOneChangeBeforeReturningEvenForTheSameText) {
    struct Step {
        int id;
        const char* text;
        const char* expected;
    };
    // The same text is set twice on purpose: Qt's own signals cannot be relied on here, as
    // textEdited is silent for program changes, so the Change comes from the setter. In the
    // multi-line edit the textChanged signal is held back during a program change, which keeps it
    // from being reported twice. `seenNames` grows with the three kName steps and not with the
    // kNotes ones.
    const Step steps[] = {
        {kName, "first", "Change 1002"},   {kName, "first", "Change 1002"},
        {kName, "", "Change 1002"},        {kNotes, "a\r\nb", "Change 1003"},
        {kNotes, "a\r\nb", "Change 1003"}, {kNotes, "", "Change 1003"},
    };
    for (const Step& step : steps) {
        dialog.log.clear();
        dialog.GetDlgItem(step.id)->SetWindowText(step.text);
        EXPECT_EQ(dialog.log, (Log{step.expected})) << step.id << " " << step.text;
    }
    // The handler already sees the new text.
    EXPECT_EQ(dialog.seenNames, (Log{"first", "first", ""}));
}

TEST_F(DialogTest, ComboSendsSelEndOkForAUserChoiceOnly) {
    auto* combo = dialog.GetDlgItemAs<CComboBox>(kCombo);
    for (const char* item : {"Alpha", "Beta", "Gamma"})
        combo->AddString(item);
    QComboBox* widget = WidgetOf<QComboBox>(dialog, kCombo);

    combo->SetCurSel(0);
    combo->SetWindowText("Beta");
    // Unlike an edit, a combo box keeps quiet when the program changes its selection or text.
    EXPECT_EQ(dialog.log, Log{});

    // Typed text that matches an item is no choice when the focus leaves.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    // The field holds "Beta", the text of an existing item, when the focus leaves. The event goes
    // straight to the widget, so no window has to be active.
    QCoreApplication::sendEvent(widget, &focusOut);
    EXPECT_EQ(dialog.log, Log{});

    combo->SetCurSel(0);
    // Down on the closed combo box moves the selection from item 0 to item 1 and counts as a
    // finished choice, since there is no open list to confirm it in.
    PressKey(widget, Qt::Key_Down);
    EXPECT_EQ(dialog.log, (Log{"SelEndOk 1005"}));
    EXPECT_EQ(combo->GetCurSel(), 1);

    Q_EMIT widget->activated(2);  // a pick from the dropped list
    EXPECT_EQ(dialog.log, (Log{"SelEndOk 1005", "SelEndOk 1005"}));
}

TEST_F(DialogTest, TreeCaretChangeSendsSelChangedAlsoForSelectItem) {
    auto* tree = dialog.GetDlgItemAs<CTreeCtrl>(kTree);
    HTREEITEM first = tree->InsertItem("first");
    HTREEITEM second = tree->InsertItem("second");
    // Filling the tree must not move the caret, or the dialog would react to a selection nobody
    // made.
    EXPECT_EQ(dialog.log, Log{});

    // Selecting from the program does notify here, in contrast to the combo box. The notification
    // hangs on the caret having really moved, so selecting the same item again adds nothing.
    tree->SelectItem(second);
    EXPECT_EQ(dialog.log, (Log{"SelChanged 1007"}));
    tree->SelectItem(second);  // no change, no notification
    EXPECT_EQ(dialog.log, (Log{"SelChanged 1007"}));

    PressKey(WidgetOf<QTreeWidget>(dialog, kTree), Qt::Key_Up);
    EXPECT_EQ(dialog.log, (Log{"SelChanged 1007", "SelChanged 1007"}));
    EXPECT_EQ(tree->GetSelectedItem(), first);
}

// ---- Keys --------------------------------------------------------------------------------

enum class DefaultButton { Shown, Hidden, Disabled };

// One way of pressing Enter: where the key goes, the state of the default button, and the log and
// kNotes text expected afterwards.
struct EnterCase {
    const char* name;
    int receiver;  // 0: the dialog window
    Qt::KeyboardModifiers modifiers;
    DefaultButton button;
    std::vector<std::string> log;
    std::string notes;  // the multi-line edit's text afterwards
};

// GoogleTest prints a parameter with this operator when a case fails; without it the message would
// show the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const EnterCase& c) {
    return os << c.name;
}

class EnterKey : public DialogTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKey, PressesTheDefaultButtonWhenItIsVisibleAndEnabled) {
    const EnterCase& c = GetParam();
    dialog.GetDlgItem(kNotes)->SetWindowText("ab");
    // Setting the text above was itself logged as a Change, which must not count towards the
    // result of the key.
    dialog.log.clear();
    QWidget* ok = ToWidget(dialog.GetDlgItem(kOk)->Native());
    if (c.button == DefaultButton::Hidden)
        dialog.GetDlgItem(kOk)->ShowWindow(SW_HIDE);
    if (c.button == DefaultButton::Disabled)
        ok->setEnabled(false);
    QWidget* receiver =
        c.receiver == 0 ? DialogWindow(dialog) : ToWidget(dialog.GetDlgItem(c.receiver)->Native());
    // Puts the cursor behind "ab", so that a line break typed with Ctrl+Enter ends up at the end
    // and the text reads back as "ab\r\n". At the start it would come before the letters.
    if (auto* notes = qobject_cast<QPlainTextEdit*>(receiver))
        notes->moveCursor(QTextCursor::End);

    PressKey(receiver, Qt::Key_Return, c.modifiers);

    EXPECT_EQ(dialog.log, c.log);
    EXPECT_EQ(dialog.GetDlgItem(kNotes)->GetWindowText(), c.notes);
    EXPECT_FALSE(dialog.IsEnded());
}

const std::vector<std::string> kOkClicked{"Clicked 1006"};
const std::vector<std::string> kNothing{};

// Plain Enter presses the default button wherever the focus is, even on another button or in the
// multi-line edit, where only Ctrl+Enter breaks the line. A hidden or disabled default button
// makes Enter do nothing. The names passed to the generator become part of the test names, so they
// must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Dialog, EnterKey,
    ::testing::Values(
        EnterCase{"InEdit", kName, Qt::NoModifier, DefaultButton::Shown, kOkClicked, "ab"},
        EnterCase{"OnWindow", 0, Qt::NoModifier, DefaultButton::Shown, kOkClicked, "ab"},
        EnterCase{"InList", kList, Qt::NoModifier, DefaultButton::Shown, kOkClicked, "ab"},
        EnterCase{"InCombo", kCombo, Qt::NoModifier, DefaultButton::Shown, kOkClicked, "ab"},
        EnterCase{"InTree", kTree, Qt::NoModifier, DefaultButton::Shown, kOkClicked, "ab"},
        EnterCase{"OnOtherButton", IDCANCEL, Qt::NoModifier, DefaultButton::Shown, kOkClicked,
                  "ab"},
        EnterCase{"KeypadEnter", kName, Qt::KeypadModifier, DefaultButton::Shown, kOkClicked, "ab"},
        EnterCase{"InMultiLineEdit", kNotes, Qt::NoModifier, DefaultButton::Shown, kOkClicked,
                  "ab"},
        EnterCase{"CtrlInMultiLineEdit",
                  kNotes,
                  Qt::ControlModifier,
                  DefaultButton::Shown,
                  {"Change 1003"},
                  "ab\r\n"},
        EnterCase{"DefaultHidden", kName, Qt::NoModifier, DefaultButton::Hidden, kNothing, "ab"},
        EnterCase{"DefaultDisabled", kName, Qt::NoModifier, DefaultButton::Disabled, kNothing,
                  "ab"}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, EnterWhileTheDialogIsShownClicksTheDefaultButton) {
    DialogWindow(dialog)->show();
    // The cases above send Key_Return to a hidden dialog; this one sends the keypad's separate
    // Key_Enter to a visible one, where Qt's own default button handling could add a second click.
    PressKey(ToWidget(dialog.GetDlgItem(kList)->Native()), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dialog.log, (Log{"Clicked 1006"}));
}

TEST_F(DialogTest, F1AnywhereRunsOnHelpInfoAndTheHelpEntry) {
    PressKey(ToWidget(dialog.GetDlgItem(kList)->Native()), Qt::Key_F1);
    PressKey(ToWidget(dialog.GetDlgItem(kNotes)->Native()), Qt::Key_F1);
    PressKey(DialogWindow(dialog), Qt::Key_F1);
    EXPECT_EQ(dialog.helpRequests, 3);
    // The help entry carries id 0 whichever control had the key, so the handler cannot learn from
    // it where F1 was pressed.
    EXPECT_EQ(dialog.log, (Log{"Help 0", "Help 0", "Help 0"}));
}

struct CancelCase {
    const char* name;
    std::function<void(RecordingDialog&)> act;
};

TEST(DialogCancel, EscapeCloseBoxAndTheCancelButtonEndTheDialogWithIdCancel) {
    EnsureApplication();
    const CancelCase cases[] = {
        {"Escape in an edit",
         [](RecordingDialog& d) {
             PressKey(ToWidget(d.GetDlgItem(kName)->Native()), Qt::Key_Escape);
         }},
        {"Escape on the window",
         [](RecordingDialog& d) { PressKey(DialogWindow(d), Qt::Key_Escape); }},
        {"close box", [](RecordingDialog& d) { DialogWindow(d)->close(); }},
        {"Cancel button", [](RecordingDialog& d) { d.GetDlgItemAs<CButton>(IDCANCEL)->Click(); }},
    };
    for (const CancelCase& c : cases) {
        // Ending is final for a dialog object in this test, so each way of cancelling gets a fresh
        // one. It is shown first, so the last check proves that the window was really hidden.
        RecordingDialog dialog;
        dialog.Create();
        DialogWindow(dialog)->show();
        c.act(dialog);
        EXPECT_TRUE(dialog.IsEnded()) << c.name;
        EXPECT_EQ(dialog.GetResult(), IDCANCEL) << c.name;
        EXPECT_FALSE(dialog.IsWindowVisible()) << c.name;
    }
}

TEST_F(DialogTest, AnExceptionInAHandlerIsReportedAndTheDialogGoesOn) {
    dialog.GetDlgItemAs<CButton>(kThrows)->Click();
    // Stops the test if no message box was recorded, because the lines below index the first one.
    // The box carries the exception's text under the dialog's title.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "boom");
    EXPECT_EQ(boxes.calls[0].caption, Cp("Настройка"));
    EXPECT_EQ(boxes.calls[0].type, MB_ICONERROR);
    EXPECT_FALSE(dialog.IsEnded());

    dialog.GetDlgItemAs<CButton>(kOk)->Click();
    EXPECT_EQ(dialog.log, (Log{"Clicked 1006"}));
}

TEST_F(DialogTest, SendNotificationWalksTheMapChainAndIgnoresUnmappedPairs) {
    // Calls the dispatch directly, without a widget event. A pair counts as mapped only when both
    // code and id match: DblClk is handled for kList but not for kOk.
    dialog.SendNotification(Notification::DblClk, kList);
    dialog.SendNotification(Notification::Clicked, kList);  // not mapped
    dialog.SendNotification(Notification::DblClk, kOk);     // not mapped
    EXPECT_EQ(dialog.log, (Log{"DblClk 1004"}));
    EXPECT_FALSE(dialog.IsEnded());
    // IDOK is a different id from kOk, which is why clicking the default button elsewhere leaves
    // the dialog open while this ends it. The entry is found only after the search has moved on
    // from the derived class's map to the base class's.
    dialog.SendNotification(Notification::Clicked, IDOK);  // CDialog's own table
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(dialog.GetResult(), IDOK);
}

TEST_F(DialogTest, SetIconGivesTheWindowEveryImageOfTheIcon) {
    // Builds a square image of one colour with exactly side * side pixels, the count SetIcon
    // insists on. The 4 by 4 image below would need 16 and has none, so it is skipped while the
    // other two are kept.
    auto image = [](int side, std::uint32_t argb) {
        return IconImage{side, side, std::vector<std::uint32_t>(side * side, argb)};
    };
    // A size without its pixels is passed over.
    dialog.SetIcon(CIcon({image(16, 0x80112233), image(32, 0xFF445566), IconImage{4, 4, {}}}),
                   true);
    const QIcon icon = DialogWindow(dialog)->windowIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    const auto pixelOf = [&](int side) {
        return icon.pixmap(QSize(side, side))
            .toImage()
            .convertToFormat(QImage::Format_ARGB32)
            .pixel(5, 5);
    };
    EXPECT_EQ(pixelOf(32), 0xFF445566u);
    // Only the alpha is compared for the half-transparent image: Qt may store pixmaps with colours
    // multiplied by alpha, and converting back can shift the colour slightly.
    EXPECT_EQ(qAlpha(pixelOf(16)), 0x80);
}

// ---- Modal loop --------------------------------------------------------------------------

TEST(DialogModal, DoModalShowsTheWindowAndReturnsTheEndDialogResult) {
    EnsureApplication();
    RecordingDialog dialog;
    bool shownDuringLoop = false;
    QObject context;
    // A zero timer fires only once an event loop runs, so the lambda executes inside DoModal and
    // sees the window as the user would. DoModal also creates the dialog here, as nobody called
    // Create before.
    QTimer::singleShot(0, &context, [&] {
        shownDuringLoop = dialog.IsWindowVisible();
        dialog.EndDialog(42);
    });
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_TRUE(shownDuringLoop);
    EXPECT_FALSE(dialog.IsWindowVisible());
}

// Ends itself while it is still being set up. It returns true to ask for the first focus, which
// Create then skips because the dialog has already ended.
class EndingInInit : public CDialog {
  public:
    EndingInInit() : CDialog(TestTemplate()) {}
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        EndDialog(7);
        return true;
    }
};

TEST(DialogModal, EndDialogDuringOnInitDialogReturnsWithoutShowing) {
    EnsureApplication();
    EndingInInit dialog;
    bool loopRan = false;
    QObject context;  // drops the timer with the test
    // Serves as a probe: had DoModal entered its loop even briefly, the timer would have fired and
    // set the flag.
    QTimer::singleShot(0, &context, [&] { loopRan = true; });
    EXPECT_EQ(dialog.DoModal(), 7);
    EXPECT_FALSE(loopRan);
    EXPECT_FALSE(dialog.IsWindowVisible());
}

// ---- Data exchange and owner drawing -----------------------------------------------------

class PreviewStatic : public CStatic {
  public:
    // The order of the calls made on this control, with short names; tests clear it to look at one
    // phase only.
    std::vector<std::string> calls;
    bool erase = true;
    CRect drawnRect;

    // Fills 200 by 200 pixels, more than the 120 by 41 control, so the whole background turns blue
    // when `erase` is set. Returning false says that nothing was painted and leaves the background
    // to the control.
    bool OnEraseBkgnd(DeviceContext* dc) override {
        calls.push_back("erase");
        if (erase)
            dc->PatBlt(0, 0, 200, 200, 0x0000FF);
        return erase;
    }
    // Paints a red 10 by 10 square at the origin it is given, so that a test can tell from the
    // pixels where that origin lies, and keeps the rectangle it was offered.
    void DrawItem(const DRAWITEMSTRUCT& item) override {
        calls.push_back("draw");
        drawnRect = item.rcItem;
        item.dc->PatBlt(0, 0, 10, 10, 0xFF0000);
    }
    void OnSysColorChange() override { calls.push_back("colours"); }

  protected:
    void PreSubclassWindow() override { calls.push_back("subclass"); }
};

class BindingDialog : public CDialog {
  public:
    BindingDialog() : CDialog(TestTemplate()) {}
    // These members are destroyed before the CDialog destructor walks its list of controls, so a
    // bound member must have given its control back by then.
    PreviewStatic preview;
    CListBox list;

  protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, kPreview, preview);
        DDX_Control(dx, kList, list);
    }
};

TEST(DataExchange, DdxControlBindsTheMemberToTheControlAndCallsPreSubclassWindow) {
    EnsureApplication();
    BindingDialog dialog;
    QWidget* before = nullptr;
    dialog.Create();
    before = DialogWindow(dialog)->findChild<QWidget*>(QStringLiteral("ctl1008"));
    // Binding replaces the dialog's own wrapper with the member but keeps the widget: lookups
    // return the member's address, while the Qt widget is still the one named for id 1008.
    EXPECT_EQ(dialog.GetDlgItem(kPreview), &dialog.preview);
    EXPECT_EQ(dialog.GetDlgItemAs<CListBox>(kList), &dialog.list);
    EXPECT_EQ(ToWidget(dialog.preview.Native()), before);
    EXPECT_EQ(dialog.preview.GetDlgCtrlID(), kPreview);
    EXPECT_EQ(dialog.preview.GetStyle() & style::kStaticTypeMask, style::kStaticOwnerDraw);
    EXPECT_EQ(dialog.preview.calls, (Log{"subclass"}));
    dialog.list.AddString("x");
    EXPECT_EQ(WidgetOf<QListWidget>(dialog, kList)->count(), 1);
}

TEST(DataExchange, OwnerDrawnStaticErasesThenDraws) {
    EnsureApplication();
    struct Case {
        bool erase;
        QRgb background;
    };
    const Case cases[] = {{true, qRgb(0, 0, 255)}, {false, 0}};
    for (const Case& c : cases) {
        BindingDialog dialog;
        dialog.preview.erase = c.erase;
        dialog.Create();
        // Drops the "subclass" entry recorded during Create, leaving only what the painting below
        // adds.
        dialog.preview.calls.clear();
        QWidget* widget = ToWidget(dialog.preview.Native());
        const QImage image = widget->grab().toImage();

        EXPECT_EQ(dialog.preview.calls, (Log{"erase", "draw"})) << c.erase;
        EXPECT_EQ(dialog.preview.drawnRect.Width(), widget->width());
        EXPECT_EQ(dialog.preview.drawnRect.Height(), widget->height());
        // Point (2, 2) lies in the owner's red square, while the point near the far corner, (117,
        // 38) for a 120 by 41 control, lies outside it and shows the background. Without an erase
        // that background must be the button face, not leftover or black pixels.
        EXPECT_EQ(image.pixel(2, 2), qRgb(255, 0, 0));
        const QRgb expected =
            c.erase ? c.background : widget->palette().color(QPalette::Button).rgb();
        EXPECT_EQ(image.pixel(widget->width() - 3, widget->height() - 3), expected) << c.erase;
    }
}

// An etched owner-drawn static keeps its edge around what its owner draws, picture or
// empty face alike: the owner draws the client area inside it.
TEST(DataExchange, AnEtchedOwnerDrawnStaticKeepsItsEdgeAroundTheClientArea) {
    EnsureApplication();
    for (const bool erase : {true, false}) {
        BindingDialog dialog;
        dialog.preview.erase = erase;
        dialog.Create();
        // Adds the etched style after creation, with nothing to remove, so the control has to take
        // up its edge from a style change at run time.
        dialog.preview.ModifyStyle(0, style::kStaticEtched);
        QWidget* widget = ToWidget(dialog.preview.Native());
        const QImage image = widget->grab().toImage();
        const int w = widget->width(), h = widget->height();
        // The edge takes one pixel on each side: 120 by 41 leaves 118 by 39. The owner is offered
        // that same smaller area, and its origin lands on pixel (1, 1) of the control.
        EXPECT_EQ(dialog.preview.GetClientRect().Width(), w - 2);
        EXPECT_EQ(dialog.preview.GetClientRect().Height(), h - 2);
        EXPECT_EQ(dialog.preview.drawnRect.Width(), w - 2);
        EXPECT_EQ(dialog.preview.drawnRect.Height(), h - 2);
        // The owner's drawing starts inside the edge.
        EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0));
        const QRgb inside =
            erase ? qRgb(0, 0, 255) : widget->palette().color(QPalette::Button).rgb();
        EXPECT_EQ(image.pixel(w - 2, h - 2), inside) << erase;
        // A sunken edge: shadow at the top left, light at the bottom right.
        for (const QPoint at :
             {QPoint(0, h / 2), QPoint(w / 2, 0), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1)}) {
            EXPECT_NE(image.pixel(at), inside) << erase << " " << at.x() << "," << at.y();
            EXPECT_NE(image.pixel(at), qRgb(255, 0, 0));
        }
        // The left and right edges must differ from each other; a flat frame in one colour would
        // pass the checks in the loop but would not look sunken.
        EXPECT_NE(image.pixel(0, h / 2), image.pixel(w - 1, h / 2));
    }
}

TEST(DataExchange, PaletteChangeCallsOnSysColorChangeOnce) {
    EnsureApplication();
    BindingDialog dialog;
    dialog.Create();
    dialog.preview.calls.clear();
    const QPalette saved = QApplication::palette();
    QPalette changed = saved;
    changed.setColor(QPalette::Button, QColor(10, 120, 30));
    QApplication::setPalette(changed);
    QCoreApplication::processEvents();
    QApplication::setPalette(saved);
    QCoreApplication::processEvents();
    // Two entries for two palette changes, the new colours and the return to the saved ones, so
    // each change reaches the control once.
    EXPECT_EQ(dialog.preview.calls, (Log{"colours", "colours"}));
}

TEST(DataExchange, AMemberGoingAwayFirstHandsTheControlBack) {
    EnsureApplication();
    RecordingDialog dialog;
    dialog.Create();
    {
        // The inner block makes the bound member die before the dialog, the reverse of a member
        // that lives as long as its dialog's derived class.
        CListBox list;
        CDataExchange dx(dialog);
        DDX_Control(&dx, kList, list);
        EXPECT_EQ(dialog.GetDlgItem(kList), &list);
    }
    auto* own = dialog.GetDlgItemAs<CListBox>(kList);
    ASSERT_NE(own, nullptr);
    // Index 0 shows that the list behind the wrapper is still there and empty: only the binding
    // ended with the member, not the control.
    EXPECT_EQ(own->AddString("still works"), 0);
}

}  // namespace
}  // namespace platform::ui::testing
