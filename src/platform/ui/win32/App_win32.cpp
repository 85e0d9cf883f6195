#include "platform/ui/App.h"

#include "platform/ui/win32/Native_win32.h"
// After our headers: the system's names constants (IDOK, SW_HIDE...) by macros.
#include "platform/WinApi_win32.h"

#include <objbase.h>
#include <shellapi.h>

#include <exception>

#include "platform/ui/Services.h"

namespace platform::ui {
namespace {

// The arguments as the system keeps them, in UTF-16, whatever the C runtime made of them
// in the ANSI code page.
std::vector<std::string> SystemArguments() {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (list == nullptr)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(platform::win32::Narrow(list[i]));
    LocalFree(list);
    return args;
}

}  // namespace

int CWinApp::Run(int argc, char** argv) {
    m_args = SystemArguments();
    ApplyDialogLook();
    return RunInstance();
}

void ApplyDialogLook() {
    // The shell and the accessibility objects the controls hand to screen readers need
    // the window thread in a single-threaded apartment, for the life of the program.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // The dialog font and its units are the system's own; only the common controls (the
    // tree view) need registering.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
}

}  // namespace platform::ui
