// What the services' backends share: the end of a wait.

#include "platform/ui/Services.h"

namespace platform::ui {

CWaitCursor::~CWaitCursor() {
    Restore();
}

void CWaitCursor::Restore() {
    if (!m_active)
        return;
    m_active = false;
    EndWait();
}

}  // namespace platform::ui
