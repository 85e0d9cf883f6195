#pragma once
// The application object: runs the one dialog modally and ends the program with it.

#include "platform/ui/App.h"

class CConfigApp : public platform::ui::CWinApp {
  public:
    CConfigApp();
    bool InitInstance() override;
};
