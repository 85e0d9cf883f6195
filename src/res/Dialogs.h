#pragma once
// The program's dialog template and icon.

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Icon.h"
#include "res/Resource.h"

#include <vector>

// The one dialog with every control of every page: a control for each row of ControlRows().
const platform::ui::DialogTemplate& ConfigDialogTemplate();

// The program icon at a given size in pixels (square), drawn by the program itself.
platform::ui::IconImage ProgramIconImage(int size);
// The program icon at the sizes a desktop uses (16, 24, 32, 48, 64, 128, 256).
platform::ui::CIcon ProgramIcon();
