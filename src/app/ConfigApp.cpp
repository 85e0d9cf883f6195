#include "app/ConfigApp.h"

#include "res/Titles.h"
#include "ui/ConfigDlg.h"

CConfigApp::CConfigApp() : CWinApp(kProgramName) {}

bool CConfigApp::InitInstance() {
    CConfigDlg dialog(Arguments());
    SetMainWindow(&dialog);
    dialog.DoModal();
    SetMainWindow(nullptr);
    // The program ends when its dialog does.
    return false;
}
