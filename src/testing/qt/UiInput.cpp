// Input for the dialog tests through Qt's window-system entry (QTest's QWindow functions):
// the events take the way platform input takes, through the window that shows the control,
// so Qt picks the widget under the mouse, gives focus on a click, detects double-clicks and
// hands keys to an open popup, as it does for a person's input.

#include "testing/UiInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include "platform/ui/Dialog.h"
#include "platform/ui/qt/Controls.h"  // ToScreen

namespace platform::ui::input {
namespace {

// QRect::right() and bottom() name the last pixel inside, so the edges are built from width and
// height instead. The CRect's right and bottom lie one past the area: left 10 with width 5 gives
// right 15, where QRect::right() would say 14.
CRect ToCRect(const QRect& r) {
    return CRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The control's widget when a person can reach it: shown on a shown dialog, enabled.
QWidget* Reachable(const CDialog& dialog, int id) {
    const CWnd* wnd = dialog.GetDlgItem(id);
    QWidget* widget = wnd == nullptr ? nullptr : ToWidget(wnd->Native());
    // Both Qt checks take the ancestors into account, so a control in a hidden or disabled dialog
    // is turned down here without the dialog being asked.
    if (widget == nullptr || !widget->isVisible() || !widget->isEnabled())
        return nullptr;
    return widget;
}

template <class W>
W* ReachableAs(const CDialog& dialog, int id) {
    // dynamic_cast passes null through, so callers see one result, null, for an unreachable
    // control and for a widget of another class.
    return dynamic_cast<W*>(Reachable(dialog, id));
}

enum class Clicks { Single, Double };

// Moves the mouse to `at` (in `widget`'s coordinates) and clicks there, through the
// window that shows `widget`. False when the point is outside the widget or another
// widget covers it there.
bool ClickAt(QWidget& widget, QPoint at, Clicks clicks) {
    if (!widget.rect().contains(at))
        return false;
    // For the viewport of a dropped list this is the popup, not the dialog, so the same function
    // serves controls and open lists.
    QWidget* top = widget.window();
    QWindow* window = top->windowHandle();
    if (window == nullptr || !top->isVisible())
        return false;
    const QPoint local = widget.mapTo(top, at);
    // childAt() returns the innermost visible child, so a hit on a part inside `widget`, such as
    // the edit line of a combo box, counts as well. Where no child lies at the point it returns
    // null, which fails the test below.
    QWidget* hit = top->childAt(local);
    if (hit != &widget && !widget.isAncestorOf(hit))
        return false;
    // QTest's window functions take positions relative to the window, hence the mapped point. The
    // move comes before the press so that hover handling, such as the highlight in an open list,
    // has run by then.
    QTest::mouseMove(window, local);
    if (clicks == Clicks::Double)
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, local);
    else
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, local);
    return true;
}

// The window that gets the keyboard: an open popup's, else the dialog's.
QWindow* KeyboardWindow(const CDialog& dialog) {
    // The popup is looked up for the whole application, and it comes first because an open popup
    // takes the keys even though the dialog still has a focus widget.
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->windowHandle();
    QWidget* window = DialogWindow(dialog);
    // Null for a dialog that is not shown; TypeKeys turns that into false, and Stroke drops the
    // key.
    return window != nullptr && window->isVisible() ? window->windowHandle() : nullptr;
}

void Stroke(QWindow* window, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
    // QTest::Click sends the press and the release. Without a window nothing is sent, so PressKey,
    // which has no result, does nothing when the dialog is hidden.
    if (window != nullptr)
        QTest::sendKeyEvent(QTest::Click, window, key, text, modifiers);
}

// A key as Qt reports it: its code and the Latin-1 text that comes with the event, empty for keys
// that produce no character.
struct KeyCode {
    Qt::Key key;
    const char* text;
};

KeyCode CodeOf(Key key, unsigned modifiers) {
    switch (key) {
        case Key::Enter:
            return {Qt::Key_Return, "\r"};
        case Key::Escape:
            return {Qt::Key_Escape, "\x1b"};
        case Key::F1:
            return {Qt::Key_F1, ""};
        case Key::Tab:
            // Qt reports Shift+Tab as a key of its own, Backtab. PressKey still passes the Shift
            // modifier along with it.
            return (modifiers & kShift) ? KeyCode{Qt::Key_Backtab, ""} : KeyCode{Qt::Key_Tab, "\t"};
        case Key::Up:
            return {Qt::Key_Up, ""};
        case Key::Down:
            return {Qt::Key_Down, ""};
        case Key::Left:
            return {Qt::Key_Left, ""};
        case Key::Right:
            return {Qt::Key_Right, ""};
        case Key::Home:
            return {Qt::Key_Home, ""};
        case Key::End:
            return {Qt::Key_End, ""};
        case Key::Space:
            return {Qt::Key_Space, " "};
        case Key::Delete:
            return {Qt::Key_Delete, "\x7f"};
    }
    // Reached only by a value outside the enumeration. The switch has no default, which lets a
    // compiler warn when a new key lacks its case.
    return {Qt::Key_unknown, ""};
}

Qt::KeyboardModifiers QtModifiers(unsigned modifiers) {
    Qt::KeyboardModifiers result = Qt::NoModifier;
    if (modifiers & kShift)
        result |= Qt::ShiftModifier;
    if (modifiers & kCtrl)
        result |= Qt::ControlModifier;
    return result;
}

QTreeWidgetItem* TreeItem(const CDialog& dialog, int id, const std::string& text) {
    const auto* wrapper = dialog.GetDlgItemAs<CTreeCtrl>(id);
    // The search goes through the control's wrapper, not through Qt, so `text` stays in CP1251
    // here.
    return wrapper == nullptr ? nullptr : ToItem(wrapper->FindItem(text));
}

// The combo box's dropped list: a popup window of its own while open.
QWidget* OpenList(const CDialog& dialog, int id) {
    const CWnd* wnd = dialog.GetDlgItem(id);
    auto* combo = wnd == nullptr ? nullptr : qobject_cast<QComboBox*>(ToWidget(wnd->Native()));
    if (combo == nullptr)
        return nullptr;
    // view() creates the list on first use, so a view exists even if the list was never dropped.
    // That is why the popup must also be visible, and be a window other than the combo box's own.
    QWidget* popup = combo->view()->window();
    return popup != combo->window() && popup->isVisible() ? popup : nullptr;
}

QAbstractItemView* OpenListView(const CDialog& dialog, int id) {
    // A non-null OpenList has already proved that the control exists and is a combo box, so the
    // lookups below need no checks.
    return OpenList(dialog, id) == nullptr
               ? nullptr
               : qobject_cast<QComboBox*>(ToWidget(dialog.GetDlgItem(id)->Native()))->view();
}

QListWidgetItem* ItemAt(QListWidget& list, int row) {
    return row < 0 ? nullptr : list.item(row);
}

// The part of `row` that shows in the list's viewport, when the row shows in its whole
// height; empty otherwise. A row wider than the list shows its left part.
QRect ShownRow(const QAbstractItemView& view, int row) {
    // index() gives an invalid index for a row outside the model, so such a row ends as an empty
    // rectangle.
    const QModelIndex index = view.model() == nullptr ? QModelIndex() : view.model()->index(row, 0);
    if (!index.isValid())
        return {};
    const QRect place = view.visualRect(index);
    const QRect shown = place & view.viewport()->rect();
    // Height must be whole, width may be cut. In a viewport 50 pixels high with rows of 16, row 2
    // (32 to 47) shows, while row 3 (48 to 63) keeps 2 pixels and counts as not shown. A row 200
    // wide in a viewport 80 wide yields the 80 visible pixels, so the centre of the result can
    // still be clicked.
    return shown.height() == place.height() && shown.width() > 0 ? shown : QRect();
}

}  // namespace

void Present(CDialog& dialog) {
    QWidget* window = DialogWindow(dialog);
    // An ended dialog must stay off the screen, so it is not shown again.
    if (window == nullptr || dialog.IsEnded())
        return;
    window->show();
    window->raise();
    window->activateWindow();
    // Makes the window active within Qt directly, so focus handling does not hang on the platform
    // granting the request above. The wait that follows is limited to 500 ms and its result is
    // dropped: a test goes on either way.
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window, 500);
}

bool ClickControl(CDialog& dialog, int id) {
    QWidget* widget = Reachable(dialog, id);
    return widget != nullptr && ClickAt(*widget, widget->rect().center(), Clicks::Single);
}

bool ClickTreeItem(CDialog& dialog, int id, const std::string& text) {
    auto* tree = ReachableAs<QTreeWidget>(dialog, id);
    QTreeWidgetItem* item = tree == nullptr ? nullptr : TreeItem(dialog, id, text);
    if (item == nullptr)
        return false;
    const QRect row = tree->visualItemRect(item);
    // The rectangle is empty for an item under a collapsed parent. The row's top left corner must
    // be in view, but its bottom may be cut; ClickAt then decides by the row's middle. In a
    // viewport 200 high, a row of 16 at top 190 is clicked at y 197, while one at top 195 has its
    // middle at 202 and is refused.
    if (row.isEmpty() || !tree->viewport()->rect().contains(row.topLeft()))
        return false;
    // On the text, where a Windows tree takes the click.
    const int textMiddle = tree->fontMetrics().horizontalAdvance(item->text(0)) / 2 + 3;
    // A text 60 pixels wide gives an offset of 33, so a row starting at 40 is clicked at x 73. The
    // minimum keeps the point inside a row narrower than that: with width 20 the offset is 19.
    const QPoint at(row.left() + std::min(textMiddle, row.width() - 1), row.center().y());
    return ClickAt(*tree->viewport(), at, Clicks::Single);
}

bool ClickTreeItemButton(CDialog& dialog, int id, const std::string& text) {
    auto* tree = ReachableAs<QTreeWidget>(dialog, id);
    QTreeWidgetItem* item = tree == nullptr ? nullptr : TreeItem(dialog, id, text);
    // The button sits in the indentation column just before the item; an item of the top
    // level has none (no lines at the root), nor has an item without children.
    if (item == nullptr || item->childCount() == 0 || item->parent() == nullptr)
        return false;
    const QRect row = tree->visualItemRect(item);
    if (row.isEmpty())
        return false;
    // With an indentation of 20 and a row starting at 40, the button's column covers 20 to 39 and
    // the click goes to x 30. A button scrolled out of view needs no check here, since ClickAt
    // refuses a point outside the viewport.
    const QPoint centre(row.left() - tree->indentation() + tree->indentation() / 2,
                        row.top() + row.height() / 2);
    return ClickAt(*tree->viewport(), centre, Clicks::Single);
}

bool ClickListRow(CDialog& dialog, int id, int row) {
    auto* list = ReachableAs<QListWidget>(dialog, id);
    const QRect place =
        list == nullptr || ItemAt(*list, row) == nullptr ? QRect() : ShownRow(*list, row);
    // ShownRow answers in viewport coordinates, so the click must go to the viewport: the list
    // widget's own origin can differ by its frame. A row that is cut off or missing has an empty
    // place and gets no click.
    return !place.isEmpty() && ClickAt(*list->viewport(), place.center(), Clicks::Single);
}

bool DoubleClickListRow(CDialog& dialog, int id, int row) {
    auto* list = ReachableAs<QListWidget>(dialog, id);
    const QRect place =
        list == nullptr || ItemAt(*list, row) == nullptr ? QRect() : ShownRow(*list, row);
    return !place.isEmpty() && ClickAt(*list->viewport(), place.center(), Clicks::Double);
}

bool DoubleClickBelowLastRow(CDialog& dialog, int id) {
    auto* list = ReachableAs<QListWidget>(dialog, id);
    if (list == nullptr)
        return false;
    const QRect area = list->viewport()->rect();
    int below = area.top();
    if (list->count() > 0) {
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        below = last.bottom() + 1;
    }
    // Some free pixels must remain under the last row. In a viewport covering 0 to 49 with rows of
    // 16, two rows end at 31, so `below` is 32 and the click lands at y 40. Three rows end at 47,
    // `below` is 48, and 50 > 49 returns false. An empty list offers its whole area.
    if (below + 2 > area.bottom())
        return false;
    return ClickAt(*list->viewport(), QPoint(area.center().x(), (below + area.bottom()) / 2),
                   Clicks::Double);
}

bool ClickComboArrow(CDialog& dialog, int id) {
    auto* combo = ReachableAs<QComboBox>(dialog, id);
    if (combo == nullptr)
        return false;
    // The style decides where the arrow sits, so it is asked rather than assumed. The answer can
    // depend on whether the field is editable and framed, and initFrom() fills in only the general
    // widget state, so these are set by hand.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxArrow, combo);
    return ClickAt(*combo, arrow.center(), Clicks::Single);
}

bool IsListOpen(const CDialog& dialog, int id) {
    return OpenList(dialog, id) != nullptr;
}

bool ClickOpenListRow(CDialog& dialog, int id, int row) {
    QAbstractItemView* view = OpenListView(dialog, id);
    if (view == nullptr)
        return false;
    // Nothing is scrolled into view: a row that the open list does not show in its whole height
    // returns false.
    const QRect place = ShownRow(*view, row);
    if (place.isEmpty())
        return false;
    return ClickAt(*view->viewport(), place.center(), Clicks::Single);
}

CRect OpenListRect(const CDialog& dialog, int id) {
    const QWidget* popup = OpenList(dialog, id);
    // For a top-level window such as the popup, frameGeometry() is already in screen coordinates.
    return popup == nullptr ? CRect{} : ToCRect(popup->frameGeometry());
}

int OpenListVisibleRows(const CDialog& dialog, int id) {
    const QAbstractItemView* view = OpenListView(dialog, id);
    if (view == nullptr)
        return 0;
    int rows = 0;
    // Goes through the whole model, so the count holds wherever the list is scrolled. Rows cut at
    // an edge do not count: a view 50 pixels high with rows of 16, scrolled to the top, gives 3.
    for (int row = 0; row < view->model()->rowCount(); ++row)
        rows += ShownRow(*view, row).isEmpty() ? 0 : 1;
    return rows;
}

bool OpenListScrolls(const CDialog& dialog, int id) {
    const QAbstractItemView* view = OpenListView(dialog, id);
    // A visible bar alone is not enough, because a bar can show with nothing to scroll; its
    // maximum is then 0.
    return view != nullptr && view->verticalScrollBar()->isVisible() &&
           view->verticalScrollBar()->maximum() > 0;
}

int ListSidewaysRange(const CDialog& dialog, int id) {
    const CWnd* wnd = dialog.GetDlgItem(id);
    const auto* view =
        qobject_cast<const QAbstractItemView*>(wnd == nullptr ? nullptr : ToWidget(wnd->Native()));
    // With the policy set to always off, the hidden bar may still hold a range, which nobody could
    // use with the mouse, so the answer is 0.
    if (view == nullptr || view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return 0;
    return view->horizontalScrollBar()->maximum();
}

CRect FieldRectOnScreen(const CDialog& dialog, int id) {
    const CWnd* wnd = dialog.GetDlgItem(id);
    const QWidget* widget = wnd == nullptr ? nullptr : ToWidget(wnd->Native());
    if (widget == nullptr)
        return {};
    // Neither visibility nor the enabled state is checked, unlike in the functions that click.
    return ToCRect(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

void PressKey(CDialog& dialog, Key key, unsigned modifiers) {
    const KeyCode code = CodeOf(key, modifiers);
    // The modifiers serve twice: CodeOf uses them to pick the key code, and here they go out as
    // the keys held down.
    Stroke(KeyboardWindow(dialog), code.key, QString::fromLatin1(code.text),
           QtModifiers(modifiers));
}

namespace {

// One key stroke per character of `text` to `window`; "\r\n" or "\n" as Ctrl+Enter.
void TypeCharacters(QWindow* window, const std::string& text) {
    // After the conversion from CP1251 each character is a single QChar, so stepping by QChar
    // sends one stroke per character.
    const QString screen = ToScreen(text);
    for (qsizetype i = 0; i < screen.size(); ++i) {
        const QChar c = screen.at(i);
        // The "\r" of a pair is skipped and its "\n" makes the stroke, so "a\r\nb" is typed as a,
        // Ctrl+Enter, b. A lone "\r" also counts as a line end.
        if (c == QLatin1Char('\r') && i + 1 < screen.size() &&
            screen.at(i + 1) == QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            Stroke(window, Qt::Key_Return, QStringLiteral("\r"), Qt::ControlModifier);
            continue;
        }
        // Latin letters and digits have key codes of their own; other characters come as
        // text alone, as an input method gives them.
        const QChar upper = c.toUpper();
        // Qt's codes for these keys equal the ASCII codes of the capitals and digits: "a" goes out
        // as Key_A with the text "a". A Cyrillic letter lies above 0x80 and is sent as Key_unknown
        // with its text, as are spaces and punctuation. Case travels in the text alone; no Shift
        // is reported.
        const bool plainKey = upper.unicode() < 0x80 && upper.isLetterOrNumber();
        Stroke(window, plainKey ? Qt::Key(upper.unicode()) : Qt::Key_unknown, QString(c),
               Qt::NoModifier);
    }
}

}  // namespace

bool TypeText(CDialog& dialog, int id, const std::string& text) {
    QWidget* widget = Reachable(dialog, id);
    QWidget* field = widget;
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        field = combo->lineEdit();
    const auto* line = qobject_cast<QLineEdit*>(field);
    auto* multi = qobject_cast<QPlainTextEdit*>(field);
    // Decided before the click, so a read-only field is refused without the focus having moved.
    if (field == nullptr || (line == nullptr && multi == nullptr) ||
        (line != nullptr && line->isReadOnly()) || (multi != nullptr && multi->isReadOnly()))
        return false;
    // In a multi-line edit the text area is the viewport, a child widget, and that is where the
    // mouse lands.
    QWidget* target = multi != nullptr ? multi->viewport() : field;
    if (!ClickAt(*target, target->rect().center(), Clicks::Single))
        return false;
    // The strokes go to a window, not to the field; they reach the field because the click above
    // gave it the focus.
    QWindow* window = KeyboardWindow(dialog);
    Stroke(window, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    // TypeCharacters would send nothing for an empty text and leave the selected text in place, so
    // Delete removes it.
    if (text.empty()) {
        Stroke(window, Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier);
        return true;
    }
    TypeCharacters(window, text);
    return true;
}

bool TypeKeys(CDialog& dialog, const std::string& text) {
    QWindow* window = KeyboardWindow(dialog);
    // Checked here because Stroke ignores a missing window without telling, and the caller would
    // take the text for typed.
    if (window == nullptr)
        return false;
    TypeCharacters(window, text);
    return true;
}

void ClickCloseBox(CDialog& dialog) {
    // The window manager's close box asks the window to close, as this does.
    if (QWidget* window = DialogWindow(dialog); window != nullptr && window->isVisible())
        window->close();
    // Handles the events that closing has posted, so the caller finds their effects already in
    // place.
    QCoreApplication::processEvents();
}

int FocusedControl(const CDialog& dialog) {
    const QWidget* window = DialogWindow(dialog);
    // The focus may sit on a part inside a control, such as a combo box's edit line, so the search
    // climbs until a widget carries a control's object name: "ctl1005" gives 1005. Reaching the
    // dialog window itself means no control has the focus. The naming of the control widgets must
    // keep this form.
    for (const QWidget* w = window == nullptr ? nullptr : window->focusWidget();
         w != nullptr && w != window; w = w->parentWidget()) {
        if (w->objectName().startsWith(QStringLiteral("ctl")))
            return w->objectName().mid(3).toInt();
    }
    return 0;
}

std::string AccessibleName(const CDialog& dialog, int id) {
    const CWnd* wnd = dialog.GetDlgItem(id);
    const QWidget* widget = wnd == nullptr ? nullptr : ToWidget(wnd->Native());
    return widget == nullptr ? std::string() : FromScreen(widget->accessibleName());
}

bool WaitCursorShown() {
    // The presence of an override cursor decides; its shape is not compared.
    return QApplication::overrideCursor() != nullptr;
}

// Defined here so that the header needs no Qt types.
struct BusyWatch::Backend {
    QTimer timer;
};

BusyWatch::BusyWatch(std::function<void()> look) : m_backend(std::make_unique<Backend>()) {
    // The connection belongs to the timer and ends with it. The calls come from the event loop of
    // the thread that created the watch, so they need that loop to run.
    QObject::connect(&m_backend->timer, &QTimer::timeout, std::move(look));
    m_backend->timer.start(5);
}

// Defaulted here and not in the header, because unique_ptr needs the complete Backend to delete
// it. Destroying the timer stops the calls.
BusyWatch::~BusyWatch() = default;

CRect ScreenWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? CRect{} : ToCRect(screen->availableGeometry());
}

platform::Bitmap CaptureControl(const CDialog& dialog, int id) {
    const CWnd* wnd = dialog.GetDlgItem(id);
    QWidget* widget = wnd == nullptr ? nullptr : ToWidget(wnd->Native());
    if (widget == nullptr)
        return platform::Bitmap();
    // grab() renders the widget afresh, so a repaint still pending does not leave old pixels in
    // the result. Format_RGB32 stores a pixel as 0xFFRRGGBB, the layout promised to callers, so
    // rows can be copied unchanged.
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        pixels.insert(pixels.end(), row, row + image.width());
    }
    return platform::Bitmap(image.width(), image.height(), std::move(pixels));
}

// The parameter has no name because the answer is the same for every dialog.
std::pair<int, int> DialogBaseUnits(const CDialog&) {
    // The framework places every control with the fixed units of the template's font.
    return {DluToPixelsX(4), DluToPixelsY(8)};
}

std::vector<std::string> ClippedTexts(const CDialog& dialog, const DialogTemplate& layout) {
    std::vector<std::string> clipped;
    for (const ControlTemplate& c : layout.controls) {
        const CWnd* item = dialog.GetDlgItem(c.id);
        QWidget* w = item ? ToWidget(item->Native()) : nullptr;
        // isHidden() asks about the control itself, not its ancestors, so a control set to show is
        // examined even while the dialog is off the screen.
        if (w == nullptr || w->isHidden())
            continue;
        const QString text = ToScreen(item->GetWindowText());
        const QFontMetrics metrics(w->font());
        bool fits = true;
        // Lists and trees are QFrames too, so the kind from the layout is needed to tell a static
        // text from them. Controls matching none of the branches, such as single-line edits, keep
        // `fits` true and are not reported.
        if (auto* frame = qobject_cast<QFrame*>(w); frame && c.kind == ControlKind::Static) {
            if (text.isEmpty())
                continue;
            const QRect room = frame->contentsRect();
            // The height of 100000 leaves the wrapped text free to take as many lines as it needs.
            // In a place 13 pixels high, two lines of 13 need 26 and are reported; a single word
            // wider than the place fails on width.
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
            fits = needed.width() <= room.width() && needed.height() <= room.height();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            fits = metrics.horizontalAdvance(button->text()) + 6 <= button->width();
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                const QRect r = tree->visualItemRect(*it);
                const int right = r.left() + metrics.horizontalAdvance((*it)->text(0));
                // An item starting at 40 with a text 100 wide ends at 140 and is reported in a
                // viewport 130 wide. Items are listed one by one here, so the loop then goes on
                // without the check at the end.
                if (right > tree->viewport()->width())
                    clipped.push_back(std::to_string(c.id) + ": " + (*it)->text(0).toStdString());
            }
            continue;
        }
        if (!fits)
            clipped.push_back(std::to_string(c.id) + ": " + text.toStdString());
    }
    return clipped;
}

bool SaveScreenshot(CDialog& dialog, const std::string& file) {
    QWidget* window = DialogWindow(dialog);
    if (window == nullptr)
        return false;
    window->show();
    // Lets the events from showing the window run before the picture is taken.
    QCoreApplication::processEvents();
    const QString path = QString::fromStdString(file);
    // save() does not create directories, so missing ones are made first. If that fails, save()
    // fails as well and the result is false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return window->grab().save(path);
}

}  // namespace platform::ui::input
