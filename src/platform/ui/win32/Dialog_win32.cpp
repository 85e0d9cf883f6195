// The dialog on the system's own dialog manager: the template turned into an in-memory
// dialog template (DS_SETFONT, "MS Shell Dlg" 8 pt, so the system's dialog units apply),
// real common controls, the system's notifications dispatched through the message map,
// and a modal loop that lets IsDialogMessageW do Tab, Enter, Escape and the arrow keys.

#include "platform/ui/Dialog.h"

#include "platform/ui/win32/Native_win32.h"
// After our headers: the system's names constants (IDOK, SW_HIDE...) by macros.
#include "platform/WinApi_win32.h"

#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/PartOps.h"
#include "platform/ui/DialogShared.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Services.h"

namespace platform::ui {

// Builds a native dialog from a DialogTemplate and routes its messages back to the CDialog. Create
// turns the template into words with BuildTemplate and hands them to the system. During that call
// WM_INITDIALOG reaches FrameworkAccess::InitDialog, which pairs each template entry with a
// wrapper in m_controls. From then on DialogProc finds the CDialog through DWLP_USER, and Command
// and DrawItem rely on m_controls and the template sharing one index. DoModal runs messages until
// EndDialog sets m_ended. The window then stays hidden but alive until the destructor, and Backend
// holds what must last that long.
struct CDialog::Backend {
    // The in-memory template, kept while the window lives.
    std::vector<WORD> dialogTemplate;
    // WM_SETICON leaves ownership with the sender, so both handles are kept here and destroyed
    // with this struct. The dialog's destructor body destroys the window first.
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    bool inLoop = false;
    // The selection a combo box had when its list dropped, while no choice has ended the
    // drop: Escape on the open list leaves it, though the system's arrow keys moved it
    // meanwhile.
    int selectionBeforeDrop = -1;
    // Set by CBN_DROPDOWN and cleared by whichever of CBN_SELENDOK or CBN_SELENDCANCEL comes
    // first, so one drop is settled once. A single flag and index serve every combo box of the
    // dialog, as a list closes when its box loses the focus.
    bool dropUndecided = false;

    ~Backend() {
        if (bigIcon != nullptr)
            DestroyIcon(bigIcon);
        if (smallIcon != nullptr)
            DestroyIcon(smallIcon);
    }
};

// The dialog procedure and what it needs of the dialog's private parts.
class FrameworkAccess {
  public:
    // Static, as the system calls it with a window handle and no object. The CDialog comes from
    // lParam in WM_INITDIALOG and from DWLP_USER afterwards.
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    static bool InitDialog(CDialog& dialog, HWND hwnd);
    static int IndexOfWindow(const CDialog& dialog, HWND control);
    static bool Command(CDialog& dialog, int id, int code, HWND control);
    static bool DrawItem(CDialog& dialog, const ::DRAWITEMSTRUCT& item);
};

namespace {

using platform::win32::Wide;
using win32::HwndOf;
using win32::ToHwnd;

// ---- The in-memory template --------------------------------------------------------------

class TemplateWriter {
  public:
    // Low word first, the order a DWORD has in memory on Windows, since the system reads the
    // finished words back as a DLGTEMPLATE.
    void Dword(DWORD value) {
        m_words.push_back(LOWORD(value));
        m_words.push_back(HIWORD(value));
    }
    void Word(WORD value) { m_words.push_back(value); }
    // Negative coordinates keep their two's complement bits: -1 is written as 0xFFFF, which the
    // system reads back as a short of -1.
    void Short(int value) { m_words.push_back(static_cast<WORD>(static_cast<short>(value))); }
    // The closing zero is part of the format. An empty text is therefore a single zero word, which
    // the system reads as no title.
    void Text(const std::wstring& text) {
        for (wchar_t c : text)
            m_words.push_back(static_cast<WORD>(c));
        m_words.push_back(0);
    }
    // Items start on a DWORD boundary.
    void AlignDword() {
        // An odd count of 16-bit words means the next one would fall in the middle of a DWORD:
        // after 31 words one zero is added and the item starts at word 32.
        if (m_words.size() % 2 != 0)
            m_words.push_back(0);
    }
    // Moves the words out, so it comes last: the writer has nothing useful to give afterwards.
    std::vector<WORD> Take() { return std::move(m_words); }

  private:
    std::vector<WORD> m_words;
};

// The predefined classes by atom, and the common controls by name.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kListBoxAtom = 0x0083;
constexpr WORD kComboBoxAtom = 0x0085;

struct SystemStyle {
    DWORD style;
    DWORD exStyle;
};

// Translates our style bits one by one, because apart from the static types they are not taken to
// be the system's numbers. The first group applies to every kind of control; the switch reads the
// bits that have a meaning for one kind only. A new kind needs a case both here and in
// BuildTemplate, which writes its window class.
SystemStyle StyleOf(const ControlTemplate& control) {
    const unsigned bits = control.style;
    DWORD style = WS_CHILD;
    DWORD exStyle = 0;
    if (bits & style::kVisible)
        style |= WS_VISIBLE;
    if (bits & style::kTabStop)
        style |= WS_TABSTOP;
    if (bits & style::kGroup)
        style |= WS_GROUP;
    if (bits & style::kBorder)
        style |= WS_BORDER;
    if (bits & style::kVScroll)
        style |= WS_VSCROLL;
    if (bits & style::kHScroll)
        style |= WS_HSCROLL;
    switch (control.kind) {
        case ControlKind::Edit:
            if (bits & style::kEditReadOnly)
                style |= ES_READONLY;
            if (bits & style::kEditPassword)
                style |= ES_PASSWORD;
            if (bits & style::kEditMultiLine)
                style |= ES_MULTILINE;
            if (bits & style::kEditAutoHScroll)
                style |= ES_AUTOHSCROLL;
            if (bits & style::kEditAutoVScroll)
                style |= ES_AUTOVSCROLL;
            break;
        case ControlKind::Static:
            // Our static types are the system's numbers.
            style |= bits & style::kStaticTypeMask;
            if (bits & style::kStaticCenterImage)
                style |= SS_CENTERIMAGE;
            if (bits & style::kStaticEtched)
                exStyle |= WS_EX_STATICEDGE;
            break;
        case ControlKind::Button:
            style |= (bits & style::kButtonDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
            if (bits & style::kButtonVCenter)
                style |= BS_VCENTER;
            if (bits & style::kButtonEtched)
                exStyle |= WS_EX_STATICEDGE;
            break;
        case ControlKind::ListBox:
            if (bits & style::kListNotify)
                style |= LBS_NOTIFY;
            if (bits & style::kListNoIntegralHeight)
                style |= LBS_NOINTEGRALHEIGHT;
            // Keeps a disabled scroll bar in view when all the items fit, where the list box would
            // otherwise hide it.
            if (bits & style::kListScrollAlways)
                style |= LBS_DISABLENOSCROLL;
            if (bits & style::kListStaticEdge)
                exStyle |= WS_EX_STATICEDGE;
            break;
        case ControlKind::ComboBox:
            // CBS_DROPDOWN has a field one can type in, CBS_DROPDOWNLIST only lets one choose from
            // the list. Exactly one of them is set, as they are values of one style field and not
            // separate flags.
            style |= ((bits & style::kComboDropDown) ? CBS_DROPDOWN : CBS_DROPDOWNLIST) |
                     CBS_AUTOHSCROLL;
            break;
        case ControlKind::TreeView:
            if (bits & style::kTreeHasLines)
                style |= TVS_HASLINES;
            if (bits & style::kTreeHasButtons)
                style |= TVS_HASBUTTONS;
            // Without this the selected item loses its highlight as soon as the focus leaves the
            // tree.
            style |= TVS_SHOWSELALWAYS;
            break;
    }
    return SystemStyle{style, exStyle};
}

// Writes a DLGTEMPLATE and its items field by field, in the fixed order the system reads; a word
// left out or added shifts everything after it. WS_VISIBLE is left off, so the window is made
// hidden and DoModal shows it. DS_SETFONT obliges the header to end with a point size and a face
// name.
std::vector<WORD> BuildTemplate(const DialogTemplate& dialog) {
    TemplateWriter out;
    // Caption and system menu with its close box; no minimise or maximise box.
    out.Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    out.Dword(0);
    // Must equal the number of items written by the loop below, since the system reads exactly
    // that many.
    out.Word(static_cast<WORD>(dialog.controls.size()));
    out.Short(dialog.x);
    out.Short(dialog.y);
    out.Short(dialog.cx);
    out.Short(dialog.cy);
    out.Word(0);  // no menu
    out.Word(0);  // the dialog class
    out.Text(Wide(dialog.caption));
    out.Word(8);
    out.Text(L"MS Shell Dlg");
    for (const ControlTemplate& control : dialog.controls) {
        // Needed before each item because the texts have any length. The header up to the class
        // takes 11 words; a caption of 4 letters adds 5, the size 1 and the face name 13, which
        // makes 30 and needs no padding. With 5 letters it is 31, and one zero is added.
        out.AlignDword();
        const SystemStyle system = StyleOf(control);
        out.Dword(system.style);
        out.Dword(system.exStyle);
        out.Short(control.x);
        out.Short(control.y);
        out.Short(control.cx);
        out.Short(control.cy);
        // Only the low 16 bits fit in the item. An id of -1 goes in as 0xFFFF, and Command widens
        // it back to -1 through a short.
        out.Word(static_cast<WORD>(control.id));
        switch (control.kind) {
            case ControlKind::Edit:
                // 0xFFFF announces that the class is given by the atom in the next word. Any other
                // first word would be read as the start of a class name, which is how the tree
                // view is written below.
                out.Word(0xFFFF);
                out.Word(kEditAtom);
                break;
            case ControlKind::Static:
                out.Word(0xFFFF);
                out.Word(kStaticAtom);
                break;
            case ControlKind::Button:
                out.Word(0xFFFF);
                out.Word(kButtonAtom);
                break;
            case ControlKind::ListBox:
                out.Word(0xFFFF);
                out.Word(kListBoxAtom);
                break;
            case ControlKind::ComboBox:
                out.Word(0xFFFF);
                out.Word(kComboBoxAtom);
                break;
            case ControlKind::TreeView:
                out.Text(WC_TREEVIEWW);
                break;
        }
        out.Text(Wide(control.caption));
        out.Word(0);  // no creation data
    }
    return out.Take();
}

// Returns a new icon that the caller must destroy, or null for a missing or inconsistent image or
// when the system refuses. The size test keeps the memcpy below within the bitmap: a 16 by 16
// image must hold exactly 256 pixels. The cast makes the product a size_t, so large sides do not
// overflow an int.
HICON MakeIcon(const IconImage* image) {
    if (image == nullptr || image->width <= 0 || image->height <= 0 ||
        image->argb.size() != static_cast<std::size_t>(image->width) * image->height)
        return nullptr;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = image->width;
    header.bV5Height = -image->height;  // top-down
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    // The masks describe each pixel as a 32-bit number with alpha in the top byte, then red, green
    // and blue, matching the values copied from argb.
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                            DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (colour == nullptr)
        return nullptr;
    // One copy does for the whole image: rows of 32-bit pixels have no padding, and the negative
    // height puts the top row first.
    std::memcpy(bits, image->argb.data(), image->argb.size() * sizeof(std::uint32_t));
    const HBITMAP mask = CreateBitmap(image->width, image->height, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    const HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies of the bitmaps, so these are deleted whether or not
    // it succeeded.
    DeleteObject(colour);
    if (mask != nullptr)
        DeleteObject(mask);
    return icon;
}

}  // namespace

// ---- The dialog procedure ----------------------------------------------------------------

INT_PTR CALLBACK FrameworkAccess::DialogProc(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        // Stored before InitDialog runs, because setting up the controls already sends messages
        // back to this procedure, and they need the pointer.
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        return InitDialog(*dialog, hwnd) ? TRUE : FALSE;
    }
    auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no pointer yet, and those sent
    // during destruction find it cleared. FALSE leaves them to the dialog manager.
    if (dialog == nullptr || dialog->m_destroying)
        return FALSE;
    switch (message) {
        case WM_COMMAND:
            return Command(*dialog, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam))
                       ? TRUE
                       : FALSE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == TVN_SELCHANGINGW) {
                // A caret the tree moves by itself (on taking the focus) is refused.
                const auto* change = reinterpret_cast<const NMTREEVIEWW*>(lParam);
                const bool refused =
                    change->action == TVC_UNKNOWN && !win32::g_programSelectsTreeItem;
                // A dialog procedure's return value only says that the message was handled; the
                // answer itself travels in DWLP_MSGRESULT. TRUE there forbids the change of
                // selection. It is set right before returning, as a nested message could overwrite
                // it.
                SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, refused ? TRUE : FALSE);
                return TRUE;
            }
            if (header->code == TVN_SELCHANGEDW)
                dialog->Dispatch(Notification::SelChanged, static_cast<int>(header->idFrom));
            return FALSE;
        }
        case WM_HELP:
            // The notification is for the dialog as a whole, hence id 0. TRUE ends the message
            // here; the default handling would pass it on to a parent window.
            dialog->Dispatch(Notification::Help, 0);
            return TRUE;
        case WM_DRAWITEM:
            return DrawItem(*dialog, *reinterpret_cast<const ::DRAWITEMSTRUCT*>(lParam)) ? TRUE
                                                                                         : FALSE;
        case WM_SYSCOLORCHANGE:
            for (CWnd* control : dialog->m_controls) {
                if (auto* label = dynamic_cast<CStatic*>(control))
                    dialog->Guarded([label] { label->OnSysColorChange(); });
            }
            return FALSE;
        case WM_PAINT:
            dialog->Guarded([dialog] { dialog->OnPaint(); });
            // FALSE lets the default handling follow, which validates the window. If the update
            // region stayed, WM_PAINT would keep coming.
            return FALSE;
        default:
            return FALSE;
    }
}

// Runs inside CreateDialogIndirectParamW, before Create has the handle back, so m_widget is set
// first for everything that follows, OnInitDialog included. The result tells the dialog manager
// whether to put the focus on its first control itself.
bool FrameworkAccess::InitDialog(CDialog& dialog, HWND hwnd) {
    dialog.m_widget = win32::ToNative(hwnd);
    // The dialog manager makes the controls in template order; several may share an id,
    // so they are met in that order rather than looked up by id.
    HWND child = GetWindow(hwnd, GW_CHILD);
    const int count = static_cast<int>(dialog.m_template.controls.size());
    for (int index = 0; index < count; ++index) {
        const ControlTemplate& control =
            dialog.m_template.controls[static_cast<std::size_t>(index)];
        // A wrapper is made even if the windows run out and child is null. That keeps m_controls
        // at the same length and order as the template, which Command and DrawItem count on when
        // they use one index for both.
        std::unique_ptr<CWnd> wrapper = MakeWrapper(control.kind);
        wrapper->m_widget = win32::ToNative(child);
        wrapper->m_id = control.id;
        wrapper->m_style = control.style;
        wrapper->m_owner = &dialog;
        // The first button marked as default wins; later ones leave the index as it is.
        if (control.kind == ControlKind::Button && (control.style & style::kButtonDefault) &&
            dialog.m_defaultIndex < 0)
            dialog.m_defaultIndex = index;
        if (control.kind == ControlKind::ListBox || control.kind == ControlKind::ComboBox ||
            control.kind == ControlKind::Edit)
            SendMessageW(child, WM_SETFONT, SendMessageW(hwnd, WM_GETFONT, 0, 0), FALSE);
        if (child != nullptr && !control.accessibleName.empty())
            win32::NameForAssistiveTechnology(child, control.accessibleName);
        // Taken before the move in the next statement, after which get() would return null.
        // m_ownWrappers owns the wrapper and m_controls only points to it.
        dialog.m_controls.push_back(wrapper.get());
        dialog.m_ownWrappers.push_back(std::move(wrapper));
        if (child != nullptr)
            child = GetWindow(child, GW_HWNDNEXT);
    }
    if (dialog.m_defaultIndex >= 0) {
        // Tells the dialog manager which id Enter stands for when the focus is not on another push
        // button.
        SendMessageW(
            hwnd, DM_SETDEFID,
            static_cast<WPARAM>(
                dialog.m_template.controls[static_cast<std::size_t>(dialog.m_defaultIndex)].id),
            0);
    }
    bool focusFirst = false;
    dialog.Guarded([&] { focusFirst = dialog.OnInitDialog(); });
    // False leaves the focus where OnInitDialog put it. A dialog that was already ended there gets
    // no focus either, since DoModal will not show it.
    return focusFirst && !dialog.m_ended;
}

// Gives the index shared by m_controls and the template, or -1 for a window that is not one of
// ours. A null handle would match a wrapper that got no window, which is why Command tests for
// null before asking.
int FrameworkAccess::IndexOfWindow(const CDialog& dialog, HWND control) {
    for (std::size_t i = 0; i < dialog.m_controls.size(); ++i) {
        if (HwndOf(*dialog.m_controls[i]) == control)
            return static_cast<int>(i);
    }
    return -1;
}

// Returns true when the notification is dealt with, including those deliberately dropped, and
// false to leave it to the dialog manager. A command without a known control is treated as a
// button's, which lets Enter and Escape through as clicks.
bool FrameworkAccess::Command(CDialog& dialog, int id, int code, HWND control) {
    const int index = control == nullptr ? -1 : IndexOfWindow(dialog, control);
    const ControlKind kind = index < 0
                                 ? ControlKind::Button
                                 : dialog.m_template.controls[static_cast<std::size_t>(index)].kind;
    // Enter and Escape come from the dialog manager as the buttons' clicks, also when the
    // dialog has no such button.
    const int shortId = static_cast<int>(static_cast<short>(id));
    switch (kind) {
        case ControlKind::Button:
            if (code == BN_CLICKED) {
                // The dialog manager sends Enter to the default button also while it is
                // hidden or disabled; a person can press neither.
                if (index >= 0 &&
                    (!dialog.m_controls[static_cast<std::size_t>(index)]->IsWindowVisible() ||
                     !IsWindowEnabled(control)))
                    return true;
                dialog.Dispatch(Notification::Clicked, shortId);
                return true;
            }
            break;
        case ControlKind::Edit:
            // A one-line edit control sends this also for text set by the program, so it can
            // arrive while the dialog is still being filled in.
            if (code == EN_CHANGE) {
                dialog.Dispatch(Notification::Change, shortId);
                return true;
            }
            break;
        case ControlKind::ListBox:
            // List boxes send this only with LBS_NOTIFY, so a template without kListNotify gets no
            // double clicks.
            if (code == LBN_DBLCLK) {
                dialog.Dispatch(Notification::DblClk, shortId);
                return true;
            }
            break;
        case ControlKind::ComboBox:
            if (code == CBN_DROPDOWN) {
                // Gives -1 when nothing is selected, and CB_SETCURSEL with -1 clears the
                // selection, so an empty box is also restored as it was.
                dialog.m_backend->selectionBeforeDrop =
                    static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
                dialog.m_backend->dropUndecided = true;
                return true;
            }
            if (code == CBN_SELENDCANCEL) {
                // The open list closed without a choice: the field and the selection are
                // what they were. (The system also says so when the focus leaves a combo box
                // whose choice was made: that changes nothing.)
                if (std::exchange(dialog.m_backend->dropUndecided, false)) {
                    // With item 2 selected, the list dropped and the arrows moved to item 5,
                    // Escape arrives here with the flag set and item 2 is selected again.
                    SendMessageW(control, CB_SETCURSEL,
                                 static_cast<WPARAM>(dialog.m_backend->selectionBeforeDrop), 0);
                }
                return true;
            }
            // With the list open, the same code falls through to false and nothing is recorded, as
            // the choice may still be cancelled.
            if (code == CBN_SELCHANGE && !SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0)) {
                // The arrow keys on the closed box choose the next item at once.
                win32::RememberChoice(control,
                                      static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0)));
                return true;
            }
            if (code == CBN_SELENDOK) {
                // Cleared before the dispatch: if the handler moves the focus, the
                // CBN_SELENDCANCEL that follows must not bring back the old selection.
                dialog.m_backend->dropUndecided = false;
                win32::RememberChoice(control,
                                      static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0)));
                dialog.Dispatch(Notification::SelEndOk, shortId);
                return true;
            }
            break;
        default:
            break;
    }
    return false;
}

// Lets a static control paint itself through its own hooks: OnEraseBkgnd first, then DrawItem on
// top. Returns false for a window that is not one of our static controls.
bool FrameworkAccess::DrawItem(CDialog& dialog, const ::DRAWITEMSTRUCT& item) {
    const int index = IndexOfWindow(dialog, item.hwndItem);
    auto* hooks = index < 0
                      ? nullptr
                      : dynamic_cast<CStatic*>(dialog.m_controls[static_cast<std::size_t>(index)]);
    if (hooks == nullptr)
        return false;
    const HDC dc = item.hDC;
    // The DC is the control's, lent for this message. Saving it here and restoring it at the end
    // undoes the font, the colour and whatever the hooks select.
    const int saved = SaveDC(dc);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DeviceContext context(SurfaceOf(dc));
    // Stays false if the hook declines or does not finish, and the plain dialog background is then
    // painted, so DrawItem does not draw over old pixels.
    bool erased = false;
    dialog.Guarded([&] { erased = hooks->OnEraseBkgnd(&context); });
    if (!erased)
        FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    const CRect rect{item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
    dialog.Guarded([&] { hooks->DrawItem(DRAWITEMSTRUCT{&context, rect}); });
    RestoreDC(dc, saved);
    return true;
}

// ---- CDialog -----------------------------------------------------------------------------


CDialog::~CDialog() {
    // Members of the derived class are gone already; nothing may reach them from here on.
    m_destroying = true;
    // Read before m_widget is cleared below, or there would be no handle left to destroy.
    const HWND hwnd = HwndOf(*this);
    for (CWnd* control : m_controls) {
        control->m_owner = nullptr;
        control->m_widget = nullptr;
    }
    m_owner = nullptr;
    m_widget = nullptr;
    if (hwnd != nullptr) {
        // DestroyWindow sends further messages to DialogProc before it returns. With the pointer
        // cleared first, they find no dialog. The controls go with their parent, and their
        // WM_NCDESTROY also frees the names given by NameForAssistiveTechnology.
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        DestroyWindow(hwnd);
    }
}

// Makes the window but does not show it. A second call returns false and leaves the existing
// window and result alone.
bool CDialog::Create() {
    if (m_created)
        return false;
    m_created = true;
    // Reset before the window is made, because OnInitDialog runs during the creation and may call
    // EndDialog; a reset afterwards would lose that.
    m_ended = false;
    m_backend->dialogTemplate = BuildTemplate(m_template);
    const HWND hwnd = CreateDialogIndirectParamW(
        GetModuleHandleW(nullptr),
        reinterpret_cast<const DLGTEMPLATE*>(m_backend->dialogTemplate.data()), nullptr,
        &FrameworkAccess::DialogProc, reinterpret_cast<LPARAM>(this));
    if (hwnd == nullptr)
        throw std::runtime_error("The dialog window could not be created.");
    return true;
}

// Creates the dialog if Create has not been called, and returns the result given to EndDialog. If
// OnInitDialog has already ended the dialog, the loop is skipped and the window is not shown.
int CDialog::DoModal() {
    if (!m_created)
        Create();
    const HWND hwnd = HwndOf(*this);
    if (!m_ended && hwnd != nullptr) {
        ::ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
        m_backend->inLoop = true;
        MSG message;
        while (!m_ended) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got <= 0) {
                // WM_QUIT belongs to the loop outside ours.
                if (got == 0)
                    PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            // IsDialogMessageW dispatches the messages it accepts, so only the others are
            // dispatched here; otherwise they would be handled twice.
            if (!IsDialogMessageW(hwnd, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        m_backend->inLoop = false;
    }
    return m_result;
}

// Records the result and hides the window without destroying it, so the controls can still be read
// after DoModal returns. It may be called from a handler deep inside the loop, which then ends
// when that handler returns.
void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (const HWND hwnd = HwndOf(*this)) {
        ::ShowWindow(hwnd, SW_HIDE);
        // Wakes the modal loop, which may be waiting for a message.
        PostMessageW(hwnd, WM_NULL, 0, 0);
    }
}

void CDialog::CreateControls() {
    // The dialog manager makes them from the template (see InitDialog).
}

void CDialog::PressDefaultButton() {
    if (m_defaultIndex < 0)
        return;
    CWnd* button = WrapperAt(m_defaultIndex);
    // The same test as in Command: a hidden or disabled button is not pressed. The cast holds
    // because InitDialog sets m_defaultIndex only for a control of kind Button.
    if (button != nullptr && button->IsWindowVisible() && IsWindowEnabled(HwndOf(*button)))
        static_cast<CButton*>(button)->Click();
}

// Follows template order, which is the order of m_controls. If no control qualifies, the focus
// stays where it is.
void CDialog::FocusFirstTabStop() {
    for (CWnd* control : m_controls) {
        const HWND hwnd = HwndOf(*control);
        if (hwnd != nullptr && (control->GetStyle() & style::kTabStop) &&
            control->IsWindowVisible() && IsWindowEnabled(hwnd)) {
            control->SetFocus();
            return;
        }
    }
}

void CDialog::SetWindowText(const std::string& title) {
    if (const HWND hwnd = HwndOf(*this))
        SetWindowTextW(hwnd, Wide(title).c_str());
}

std::string CDialog::GetWindowText() const {
    const HWND hwnd = HwndOf(*this);
    return hwnd == nullptr ? std::string() : win32::WindowText(hwnd);
}

void CDialog::MoveWindow(int x, int y, int width, int height, bool repaint) {
    if (const HWND hwnd = HwndOf(*this))
        ::MoveWindow(hwnd, x, y, std::max(0, width), std::max(0, height), repaint);
}

// All zeros when there is no window.
CRect CDialog::GetWindowRectOnScreen() const {
    RECT r{};
    if (const HWND hwnd = HwndOf(*this))
        ::GetWindowRect(hwnd, &r);
    return CRect{r.left, r.top, r.right, r.bottom};
}

void CDialog::CenterWindow() {
    const HWND hwnd = HwndOf(*this);
    RECT area{};
    if (hwnd == nullptr || !SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        return;
    const CRect outer = GetWindowRectOnScreen();
    // The work area leaves out the taskbar and need not start at 0, so its corner is added. For an
    // area of 1920 by 1040 at 0,0 and a dialog of 400 by 300, the corner goes to 760,370.
    SetWindowPos(hwnd, nullptr, area.left + (area.right - area.left - outer.Width()) / 2,
                 area.top + (area.bottom - area.top - outer.Height()) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDialog::SetIcon(const CIcon& icon, bool big) {
    const HWND hwnd = HwndOf(*this);
    if (hwnd == nullptr)
        return;
    const int size = GetSystemMetrics(big ? SM_CXICON : SM_CXSMICON);
    HICON made = MakeIcon(icon.Best(size));
    // A failed conversion leaves the present icon in place.
    if (made == nullptr)
        return;
    HICON& kept = big ? m_backend->bigIcon : m_backend->smallIcon;
    SendMessageW(hwnd, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(made));
    // Only after the window has been given the new icon, so that it does not hold a destroyed
    // handle in between.
    if (kept != nullptr)
        DestroyIcon(kept);
    kept = made;
}

bool CDialog::IsIconic() const {
    const HWND hwnd = HwndOf(*this);
    return hwnd != nullptr && ::IsIconic(hwnd);
}

}  // namespace platform::ui

KESTROVIN_PART_OPS(platform::ui::CDialog::Backend);
