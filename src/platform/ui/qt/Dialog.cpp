#include "platform/ui/Dialog.h"

#include <QAbstractItemView>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>

#include "platform/PartOps.h"
#include "platform/ui/DialogShared.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Services.h"
#include "platform/ui/qt/Controls.h"

namespace platform::ui {
namespace {

Qt::ScrollBarPolicy ScrollPolicy(bool wanted, bool always) {
    if (!wanted)
        return Qt::ScrollBarAlwaysOff;
    return always ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
}

// A control's notification to its dialog.
using Notify = std::function<void(Notification)>;

// The widgets of the control kinds, each as its template entry asks, parented to the
// dialog's window. Qt's signals become the notifications the program handles.

QWidget* MakeMultiLineEdit(const ControlTemplate& control, const Notify& notify, QWidget* parent) {
    const unsigned styleBits = control.style;
    auto* edit = new MultiLineEdit(parent);
    QString text = ToScreen(control.caption);
    edit->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    edit->setReadOnly(styleBits & style::kEditReadOnly);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy((styleBits & style::kVScroll) ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setTabChangesFocus(true);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, notify] {
        if (!edit->InProgramChange())
            notify(Notification::Change);
    });
    return edit;
}

QWidget* MakeLineEdit(const ControlTemplate& control, const Notify& notify, QWidget* parent) {
    auto* edit = new LineEditControl(ToScreen(control.caption), parent);
    if (control.style & style::kEditPassword)
        edit->setEchoMode(QLineEdit::Password);
    edit->setReadOnly(control.style & style::kEditReadOnly);
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [notify] { notify(Notification::Change); });
    return edit;
}

QWidget* MakeStatic(CDialog& owner, int index, const ControlTemplate& control, QWidget* parent) {
    auto* label = new StaticControl(owner, index, parent);
    label->SetText(ToScreen(control.caption));
    label->ApplyStyle(control.style);
    return label;
}

QWidget* MakeButton(const ControlTemplate& control, const Notify& notify, QWidget* parent) {
    auto* button = new QPushButton(ToScreen(control.caption), parent);
    // Only the template's default button may answer Enter.
    const bool isDefault = control.style & style::kButtonDefault;
    button->setAutoDefault(isDefault);
    button->setDefault(isDefault);
    QObject::connect(button, &QPushButton::clicked, button,
                     [notify] { notify(Notification::Clicked); });
    return button;
}

QWidget* MakeListBox(const ControlTemplate& control, const Notify& notify, QWidget* parent) {
    const unsigned styleBits = control.style;
    auto* list = new QListWidget(parent);
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const bool always = styleBits & style::kListScrollAlways;
    list->setVerticalScrollBarPolicy(ScrollPolicy(styleBits & style::kVScroll, always));
    list->setHorizontalScrollBarPolicy(ScrollPolicy(styleBits & style::kHScroll, always));
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [notify] { notify(Notification::DblClk); });
    return list;
}

QWidget* MakeComboBox(const ControlTemplate& control, const Notify& notify, QWidget* parent) {
    auto* combo = new ComboControl(parent);
    combo->setEditable(control.style & style::kComboDropDown);
    // No inline completion and no case-blind completer picking items: the typed text
    // stays as typed, as in a Windows combo box.
    if (combo->isEditable())
        combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setDuplicatesEnabled(true);
    if (combo->isEditable() && !control.caption.empty())
        combo->setEditText(ToScreen(control.caption));
    // The template height holds the field and its dropped list together.
    combo->SetDroppedHeight(DluToPixelsY(control.cy));
    combo->SetChoiceHandler([notify] { notify(Notification::SelEndOk); });
    return combo;
}

QWidget* MakeTreeView(const ControlTemplate& control, const Notify& notify, QWidget* parent) {
    auto* tree = new TreeControl(parent, control.style & style::kTreeHasLines,
                                 control.style & style::kTreeHasButtons);
    tree->setColumnCount(1);
    tree->setHeaderHidden(true);
    // Without lines at the root (no template asks for them) the top level has no button,
    // as on Windows; that leaves room for the texts.
    tree->setRootIsDecorated(false);
    // Indentation columns just wide enough for a button, so the deepest texts of the
    // editor's tree show whole in its width; never an ellipsis.
    tree->setIndentation(10);
    tree->setTextElideMode(Qt::ElideNone);
    tree->setItemsExpandable(true);
    tree->setSortingEnabled(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A mouse press makes the pressed item current before it selects it; the caret is the
    // selected item, and it is reported once it has really moved.
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree, [tree, notify] {
        if (tree->TakeCaretChange())
            notify(Notification::SelChanged);
    });
    return tree;
}

QWidget* MakeWidget(CDialog& owner, int index, const ControlTemplate& control, const Notify& notify,
                    QWidget* parent) {
    switch (control.kind) {
        case ControlKind::Edit:
            return (control.style & style::kEditMultiLine)
                       ? MakeMultiLineEdit(control, notify, parent)
                       : MakeLineEdit(control, notify, parent);
        case ControlKind::Static:
            return MakeStatic(owner, index, control, parent);
        case ControlKind::Button:
            return MakeButton(control, notify, parent);
        case ControlKind::ListBox:
            return MakeListBox(control, notify, parent);
        case ControlKind::ComboBox:
            return MakeComboBox(control, notify, parent);
        case ControlKind::TreeView:
            return MakeTreeView(control, notify, parent);
    }
    return new QWidget(parent);
}

// The control's object name ("ctl<id>") and what assistive technology reads for it.
void NameControl(QWidget& widget, const ControlTemplate& control) {
    widget.setObjectName(QStringLiteral("ctl%1").arg(control.id));
    if (!control.accessibleName.empty()) {
        // A name of its own stays whatever the caption becomes.
        widget.setAccessibleName(ToScreen(control.accessibleName));
        widget.setProperty("fixedAccessibleName", true);
    } else {
        widget.setAccessibleName(control.caption.empty()
                                     ? QStringLiteral("control %1").arg(control.id)
                                     : ToScreen(control.caption));
    }
}

// The template place in pixels.
void PlaceControl(QWidget& widget, const ControlTemplate& control) {
    int height = DluToPixelsY(control.cy);
    // A combo box's template height includes its dropped-down list; closed, it is one
    // field high.
    if (control.kind == ControlKind::ComboBox)
        height = std::min(height, widget.sizeHint().height());
    widget.setGeometry(DluToPixelsX(control.x), DluToPixelsY(control.y), DluToPixelsX(control.cx),
                       height);
}

// Tab stops in template order; statics never take the focus.
void ChainTabStop(QWidget& widget, const ControlTemplate& control, QWidget*& previousTabStop) {
    const bool tabStop = control.style & style::kTabStop;
    if (control.kind == ControlKind::Static)
        widget.setFocusPolicy(Qt::NoFocus);
    else
        widget.setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    if (tabStop && control.kind != ControlKind::Static) {
        if (previousTabStop != nullptr)
            QWidget::setTabOrder(previousTabStop, &widget);
        previousTabStop = &widget;
    }
}

}  // namespace

struct CDialog::Backend {
    std::unique_ptr<QDialog> dialog;
    std::unique_ptr<QEventLoop> loop;
};

QDialog* DialogWindow(const CDialog& dialog) {
    return static_cast<QDialog*>(ToWidget(dialog.Native()));
}


CDialog::~CDialog() {
    // Members of the derived class are gone already; nothing may reach them from here on.
    m_destroying = true;
    if (m_backend->loop)
        m_backend->loop->exit(m_result);
    for (CWnd* control : m_controls) {
        control->m_owner = nullptr;
        control->m_widget = nullptr;
    }
    m_owner = nullptr;
    m_widget = nullptr;
    m_backend->dialog.reset();
}

bool CDialog::Create() {
    if (m_created)
        return false;
    m_created = true;
    m_ended = false;
    auto window = std::make_unique<DialogWidgetImpl>(*this);
    m_widget = ToNative(window.get());
    window->setWindowTitle(ToScreen(m_template.caption));
    window->setFixedSize(DluToPixelsX(m_template.cx), DluToPixelsY(m_template.cy));
    // The template's place, whatever the window manager would choose.
    window->move(DluToPixelsX(m_template.x), DluToPixelsY(m_template.y));
    m_backend->dialog = std::move(window);
    CreateControls();

    bool focusFirst = false;
    Guarded([&] { focusFirst = OnInitDialog(); });
    if (focusFirst && !m_ended)
        FocusFirstTabStop();
    return true;
}

int CDialog::DoModal() {
    if (!m_created)
        Create();
    if (!m_ended) {
        m_backend->dialog->setWindowModality(Qt::ApplicationModal);
        m_backend->dialog->show();
        m_backend->dialog->activateWindow();
        if (!m_ended) {
            m_backend->loop = std::make_unique<QEventLoop>();
            m_backend->loop->exec(QEventLoop::DialogExec);
            m_backend->loop.reset();
        }
    }
    return m_result;
}

void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (m_backend->dialog)
        m_backend->dialog->hide();
    if (m_backend->loop)
        m_backend->loop->exit(result);
}

void CDialog::CreateControls() {
    auto* window = static_cast<DialogWidgetImpl*>(m_backend->dialog.get());
    QWidget* previousTabStop = nullptr;
    const int count = static_cast<int>(m_template.controls.size());
    for (int index = 0; index < count; ++index) {
        const ControlTemplate& control = m_template.controls[static_cast<std::size_t>(index)];
        const int id = control.id;
        const Notify notify = [this, id](Notification code) { Dispatch(code, id); };
        QWidget* widget = MakeWidget(*this, index, control, notify, window);
        if (control.kind == ControlKind::Button && (control.style & style::kButtonDefault) &&
            m_defaultIndex < 0)
            m_defaultIndex = index;
        NameControl(*widget, control);
        PlaceControl(*widget, control);
        ChainTabStop(*widget, control, previousTabStop);
        // An explicit show or hide gives each control its own visible flag.
        widget->setVisible(control.style & style::kVisible);
        window->WatchKeys(*widget);

        std::unique_ptr<CWnd> wrapper = MakeWrapper(control.kind);
        wrapper->m_widget = ToNative(widget);
        wrapper->m_id = id;
        wrapper->m_style = control.style;
        wrapper->m_owner = this;
        m_controls.push_back(wrapper.get());
        m_ownWrappers.push_back(std::move(wrapper));
    }
}

void CDialog::PressDefaultButton() {
    if (m_defaultIndex < 0)
        return;
    auto* button = qobject_cast<QPushButton*>(ToWidget(WrapperAt(m_defaultIndex)->Native()));
    if (button != nullptr && !button->isHidden() && button->isEnabled())
        button->click();
}

void CDialog::FocusFirstTabStop() {
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        QWidget* widget = ToWidget(m_controls[i]->Native());
        if (widget != nullptr && (m_controls[i]->GetStyle() & style::kTabStop) &&
            widget->focusPolicy() != Qt::NoFocus && !widget->isHidden() && widget->isEnabled()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void CDialog::SetWindowText(const std::string& title) {
    if (m_backend->dialog)
        m_backend->dialog->setWindowTitle(ToScreen(title));
}

std::string CDialog::GetWindowText() const {
    return m_backend->dialog ? FromScreen(m_backend->dialog->windowTitle()) : std::string();
}

void CDialog::MoveWindow(int x, int y, int width, int height, bool repaint) {
    if (!m_backend->dialog)
        return;
    // Our layout was made for a Windows frame of this size; the client area keeps what
    // Windows would leave inside it, whatever frame the window manager draws.
    m_backend->dialog->setFixedSize(std::max(0, width - kFrameWidth),
                                    std::max(0, height - kFrameHeight));
    m_backend->dialog->move(x, y);
}

CRect CDialog::GetWindowRectOnScreen() const {
    return m_backend->dialog ? OuterRect(*m_backend->dialog) : CRect{};
}

void CDialog::CenterWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!m_backend->dialog || screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const CRect outer = GetWindowRectOnScreen();
    m_backend->dialog->move(area.x() + (area.width() - outer.Width()) / 2,
                            area.y() + (area.height() - outer.Height()) / 2);
}

void CDialog::SetIcon(const CIcon& icon, bool big) {
    QIcon qtIcon;
    for (const IconImage& image : icon.Images()) {
        if (image.width <= 0 || image.height <= 0 ||
            image.argb.size() != static_cast<std::size_t>(image.width) * image.height)
            continue;
        QImage picture(image.width, image.height, QImage::Format_ARGB32);
        for (int y = 0; y < image.height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < image.width; ++x)
                row[x] = image.argb[static_cast<std::size_t>(y) * image.width + x];
        }
        qtIcon.addPixmap(QPixmap::fromImage(picture));
    }
    if (m_backend->dialog)
        m_backend->dialog->setWindowIcon(qtIcon);
}

bool CDialog::IsIconic() const {
    return m_backend->dialog && m_backend->dialog->isMinimized();
}

}  // namespace platform::ui

KESTROVIN_PART_OPS(platform::ui::CDialog::Backend);
