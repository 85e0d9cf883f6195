// What the services' backends share: the test seams, and the end of a wait.

#include "platform/ui/Services.h"

#include <utility>

#include "platform/ui/ServicesShared.h"

namespace platform::ui {

// Returns a reference to the one static object, so a setter's assignment is what later callers
// see; it is built on first use, whatever the order of static initialization.
std::function<int(const MessageBoxCall&)>& MessageBoxHandler() {
    static std::function<int(const MessageBoxCall&)> handler;
    return handler;
}

std::function<bool(const std::string&)>& DocumentOpener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}

void SetMessageBoxHandler(std::function<int(const MessageBoxCall&)> handler) {
    MessageBoxHandler() = std::move(handler);
}

void SetDocumentOpener(std::function<bool(const std::string&)> opener) {
    DocumentOpener() = std::move(opener);
}

CWaitCursor::~CWaitCursor() {
    Restore();
}

void CWaitCursor::Restore() {
    // Lets the destructor follow an explicit Restore: each object ends its wait at most once.
    if (!m_active)
        return;
    m_active = false;
    EndWait();
}

}  // namespace platform::ui
