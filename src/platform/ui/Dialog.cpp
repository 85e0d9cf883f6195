/*
 * Keeps one wrapper in use per template control and turns notifications into member function
 * calls. During OnInitDialog the data exchange lets DDX_Control put a member in place of the
 * dialog's own wrapper, and ~CWnd puts a fresh one back, so GetDlgItem keeps finding the control.
 * Notifications go through Dispatch, which searches the message map chain and runs the handler
 * inside Guarded.
 */
#include "platform/ui/Dialog.h"

#include <exception>
#include <functional>
#include <stdexcept>

#include "platform/ui/DialogShared.h"
#include "platform/ui/Services.h"

// What the dialog framework does the same on every backend: the wrappers of the control
// kinds, binding members to controls, and the message map's dispatch.

namespace platform::ui {

CWnd::CWnd() = default;

CDialog::CDialog(const DialogTemplate& dialogTemplate)
    : m_template(dialogTemplate), m_backend(NewPart<Backend>()) {
    m_id = dialogTemplate.id;
    // A dialog is its own owner, which is how ~CWnd tells it from a control that has a slot to
    // give back.
    m_owner = this;
}

CWnd::~CWnd() {
    if (m_owner != nullptr && m_owner != this)
        m_owner->Unbind(*this);
}

// The concrete class matters to GetDlgItemAs, whose dynamic_cast gives nullptr on a mismatch.
std::unique_ptr<CWnd> MakeWrapper(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
            return std::make_unique<CEdit>();
        case ControlKind::Static:
            return std::make_unique<CStatic>();
        case ControlKind::Button:
            return std::make_unique<CButton>();
        case ControlKind::ListBox:
            return std::make_unique<CListBox>();
        case ControlKind::ComboBox:
            return std::make_unique<CComboBox>();
        case ControlKind::TreeView:
            return std::make_unique<CTreeCtrl>();
    }
    return std::make_unique<CWnd>();
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    dx->Dialog().Bind(id, control);
}

const MessageMap* CDialog::DialogMessageMap() {
    // The null base ends the chain. OnOK and OnCancel are virtual, so these entries reach a
    // derived class's override.
    static const MessageMap map{nullptr,
                                {{Notification::Clicked, IDOK, &CDialog::OnOK},
                                 {Notification::Clicked, IDCANCEL, &CDialog::OnCancel}}};
    return &map;
}

const MessageMap* CDialog::GetMessageMap() const {
    return DialogMessageMap();
}

bool CDialog::OnInitDialog() {
    CDataExchange dx(*this);
    DoDataExchange(&dx);
    return true;
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// Relies on m_controls running parallel to the template's controls. While m_controls is still
// empty every id gives -1, so GetDlgItem returns nullptr and Bind throws.
int CDialog::IndexOf(int id) const {
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_template.controls[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

CWnd* CDialog::GetDlgItem(int id) const {
    const int index = IndexOf(id);
    return index < 0 ? nullptr : WrapperAt(index);
}

void CDialog::Bind(int id, CWnd& control) {
    const int index = IndexOf(id);
    if (index < 0)
        throw std::invalid_argument("DDX_Control: the dialog has no control " + std::to_string(id));
    CWnd*& slot = m_controls[static_cast<std::size_t>(index)];
    if (slot == &control)
        return;
    // A member bound elsewhere gives that control back first. This must come before the copying
    // below, because Unbind clears the member's widget and owner.
    if (control.m_owner != nullptr)
        control.m_owner->Unbind(control);

    CWnd* previous = slot;
    control.m_widget = previous->m_widget;
    control.m_id = id;
    control.m_style = previous->m_style;
    control.m_owner = this;
    slot = &control;
    // Without an owner, the displaced wrapper's destructor skips Unbind.
    previous->m_owner = nullptr;
    previous->m_widget = nullptr;
    m_ownWrappers[static_cast<std::size_t>(index)].reset();

    // Runs last, so that an override already finds the widget, id and style in place.
    control.PreSubclassWindow();
    control.Invalidate();
}

// Gives the slot a new wrapper of the template's kind, carrying over widget, id and style; a
// control found in no slot is merely detached.
void CDialog::Unbind(CWnd& control) {
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i] != &control)
            continue;
        std::unique_ptr<CWnd> own = MakeWrapper(m_template.controls[i].kind);
        own->m_widget = control.m_widget;
        own->m_id = control.m_id;
        own->m_style = control.m_style;
        own->m_owner = this;
        m_controls[i] = own.get();
        m_ownWrappers[i] = std::move(own);
    }
    control.m_owner = nullptr;
    control.m_widget = nullptr;
}

void CDialog::SendNotification(Notification code, int id) {
    Dispatch(code, id);
}

void CDialog::Dispatch(Notification code, int id) {
    if (m_destroying)
        return;
    // Help does not stop here: the map is still searched for a Help entry afterwards.
    if (code == Notification::Help)
        Guarded([this] { OnHelpInfo(); });
    // The most derived table comes first and the first match ends the search, so a derived Clicked
    // entry for IDOK keeps OnOK from running.
    for (const MessageMap* map = GetMessageMap(); map != nullptr; map = map->base) {
        for (const MessageMapEntry& entry : map->entries) {
            if (entry.code == code && entry.id == id && entry.handler != nullptr) {
                const auto handler = entry.handler;
                Guarded([this, handler] { (this->*handler)(); });
                return;
            }
        }
    }
}

void CDialog::Guarded(const std::function<void()>& action) {
    std::string text;
    try {
        action();
        return;
    } catch (const std::exception& e) {
        // Copied because what() may not outlive the exception, and the box opens after the catch
        // block.
        text = e.what();
    } catch (...) {
        text = "An unexpected error stopped this action.";
    }
    // The program goes on after a failed action, as it would after a failed command.
    try {
        MessageBox(this, text, m_template.caption, MB_ICONERROR);
    } catch (...) {
    }
}

}  // namespace platform::ui
