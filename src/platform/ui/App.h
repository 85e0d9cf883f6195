#pragma once
// The application object: sets up the backend's application (Qt's on Linux, the common
// controls on Windows), keeps the command line and runs InitInstance.

#include <string>
#include <vector>

namespace platform::ui {

class CDialog;

class CWinApp {
  public:
    // `name`: the program's name, the caption of the boxes the framework shows for it.
    explicit CWinApp(std::string name = {});
    virtual ~CWinApp();

    // Keeps the arguments (converted to CP1251), all of them, the toolkit's own options
    // included; sets up the backend's application (unless one exists) without them and
    // the dialog font, and calls InitInstance. Returns the process status.
    int Run(int argc, char** argv);

    virtual bool InitInstance() = 0;

    // The arguments after the program name, CP1251.
    const std::vector<std::string>& Arguments() const { return m_args; }
    void SetArguments(std::vector<std::string> args) { m_args = std::move(args); }
    void SetMainWindow(CDialog* dialog) { m_mainWnd = dialog; }
    CDialog* MainWindow() const { return m_mainWnd; }
    // The status Run returns (InitInstance's false result ends the program normally).
    void SetExitStatus(int status) { m_exitStatus = status; }
    int ExitStatus() const { return m_exitStatus; }

    static CWinApp* Current();

  private:
    // Calls InitInstance; an exception that escapes it is shown in a box and ends the
    // program with status 1. Returns the process status.
    int RunInstance();

    std::string m_name;
    std::vector<std::string> m_args;
    CDialog* m_mainWnd = nullptr;
    int m_exitStatus = 0;
};

// Sets up fonts and style the dialogs expect on the existing application: on Linux the
// template font "MS Shell Dlg" 8 pt becomes DejaVu Sans at 11 pixels.
void ApplyDialogLook();

}  // namespace platform::ui
