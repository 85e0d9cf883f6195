// What the application object is on both backends: the one current object, and the call
// of InitInstance that ends the program with a box instead of an escaped exception.

#include "platform/ui/App.h"

#include <exception>

#include "platform/ui/Services.h"

namespace platform::ui {
namespace {

CWinApp* g_current = nullptr;

}  // namespace

CWinApp::CWinApp(std::string name) : m_name(std::move(name)) {
    g_current = this;
}

CWinApp::~CWinApp() {
    if (g_current == this)
        g_current = nullptr;
}

CWinApp* CWinApp::Current() {
    return g_current;
}

int CWinApp::RunInstance() {
    try {
        InitInstance();
    } catch (const std::exception& e) {
        MessageBox(nullptr, e.what(), m_name, MB_ICONERROR);
        if (m_exitStatus == 0)
            m_exitStatus = 1;
    }
    return m_exitStatus;
}

}  // namespace platform::ui
