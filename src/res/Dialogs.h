#pragma once
// The program's dialog template and icon.

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Icon.h"

#include <vector>

inline constexpr int IDD_KESTROVINCONFIG_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 104;

// Template 102: the one dialog with every control of every page.
const platform::ui::DialogTemplate& ConfigDialogTemplate();

// Icon 104 at a given size in pixels (square), drawn by the program itself.
platform::ui::IconImage ProgramIconImage(int size);
// Icon 104 at the sizes a desktop uses (16, 24, 32, 48, 64, 128, 256).
platform::ui::CIcon ProgramIcon();
