#include "platform/gfx/Bitmap.h"

#include "platform/ui/win32/Native_win32.h"
// After our headers: the system's names constants (IDOK, SW_HIDE...) by macros.
#include "platform/WinApi_win32.h"

namespace platform {

SystemColours SystemColoursFromPalette() {
    using ui::win32::FromColorRef;
    return SystemColours{
        FromColorRef(GetSysColor(COLOR_WINDOW)), FromColorRef(GetSysColor(COLOR_BTNFACE)),
        FromColorRef(GetSysColor(COLOR_BTNSHADOW)), FromColorRef(GetSysColor(COLOR_3DLIGHT))};
}

}  // namespace platform
