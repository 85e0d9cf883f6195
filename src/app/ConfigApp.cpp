#include "app/ConfigApp.h"

#include "ui/ConfigDlg.h"

bool CConfigApp::InitInstance() {
    CConfigDlg dialog(Arguments());
    SetMainWindow(&dialog);
    dialog.DoModal();
    SetMainWindow(nullptr);
    // The program ends when its dialog does.
    return false;
}
