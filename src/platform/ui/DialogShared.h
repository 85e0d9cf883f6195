#pragma once
// Internal to the dialog framework: what its backends share.

#include <memory>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

namespace platform::ui {

// The framework's own wrapper of a control kind (CEdit, CStatic, CButton, CListBox,
// CComboBox, CTreeCtrl).
std::unique_ptr<CWnd> MakeWrapper(ControlKind kind);

}  // namespace platform::ui
