# Every target names its sources. The platform's are listed by backend: shared ones, the
# POSIX services, and the Qt dialog framework. The Windows program (cmake/Windows.cmake)
# takes the shared lists with its own *_win32.cpp backends.
set(PLATFORM_SOURCES
  src/platform/ClockShared.cpp
  src/platform/FileFindShared.cpp
  src/platform/FileShared.cpp
  src/platform/IniFile.cpp
  src/platform/PathMapShared.cpp
  src/platform/SysInfoShared.cpp
  src/platform/Text.cpp
  src/platform/gfx/Bitmap.cpp
  src/platform/gfx/BitmapEncode.cpp)
set(PLATFORM_POSIX_SOURCES
  src/platform/Clock.cpp
  src/platform/Console_posix.cpp
  src/platform/FileDescriptor_posix.cpp
  src/platform/FileFind.cpp
  src/platform/File_posix.cpp
  src/platform/PathMap.cpp
  src/platform/ShellCopy.cpp
  src/platform/SysInfo.cpp)
set(PLATFORM_WIN32_SOURCES
  src/platform/Clock_win32.cpp
  src/platform/Console_win32.cpp
  src/platform/FileFind_win32.cpp
  src/platform/File_win32.cpp
  src/platform/PathMap_win32.cpp
  src/platform/ShellCopy_win32.cpp
  src/platform/SysInfo_win32.cpp
  src/platform/WinApi_win32.cpp)
set(PLATFORM_UI_SOURCES
  src/platform/ui/Dialog.cpp
  src/platform/ui/DialogTemplate.cpp
  src/platform/ui/Icon.cpp)
set(PLATFORM_UI_QT_SOURCES
  src/platform/gfx/qt/BitmapQt.cpp
  src/platform/gfx/qt/DeviceContext.cpp
  src/platform/ui/qt/App.cpp
  src/platform/ui/qt/Controls.cpp
  src/platform/ui/qt/CopyProgress.cpp
  src/platform/ui/qt/Dialog.cpp
  src/platform/ui/qt/Services.cpp
  src/platform/ui/qt/Wnd.cpp)
set(PLATFORM_UI_WIN32_SOURCES
  src/platform/gfx/win32/DeviceContext_win32.cpp
  src/platform/gfx/win32/SystemColours_win32.cpp
  src/platform/ui/win32/Accessible_win32.cpp
  src/platform/ui/win32/App_win32.cpp
  src/platform/ui/win32/CopyProgress_win32.cpp
  src/platform/ui/win32/Dialog_win32.cpp
  src/platform/ui/win32/Services_win32.cpp
  src/platform/ui/win32/Wnd_win32.cpp)

# The rules of the shared files, with no window.
set(RULES_SOURCES
  src/app/CommandLine.cpp
  src/catalog/CatalogScanner.cpp
  src/catalog/SkinSelection.cpp
  src/game/GameList.cpp
  src/game/GameProfile.cpp
  src/game/RunCopyLists.cpp
  src/player/NewPlayer.cpp
  src/player/PasswordScrambler.cpp
  src/player/PlayerProfile.cpp
  src/storage/BasePaths.cpp
  src/storage/EventLog.cpp
  src/storage/ProfileAccess.cpp)

# The check of the whole store, on the rules.
set(CHECK_SOURCES
  src/check/CheckReport.cpp
  src/check/StoreCheck.cpp)

# The program's dialog and its resources.
set(DIALOG_SOURCES
  src/app/ConfigApp.cpp
  src/app/LoginFormDlg.cpp
  src/app/StartupDlg.cpp
  src/catalog/CatalogScannerDlg.cpp
  src/catalog/SkinSelectionDlg.cpp
  src/game/GameListDlg.cpp
  src/game/GameProfileDlg.cpp
  src/game/NewGameDlg.cpp
  src/game/RunCopyListsDlg.cpp
  src/player/NewPlayerDlg.cpp
  src/player/PlayerProfileDlg.cpp
  src/player/SaveCommandDlg.cpp
  src/res/Dialogs.cpp
  src/res/Strings.cpp
  src/storage/StorageDlg.cpp
  src/ui/BitmapStatic.cpp
  src/ui/ConfigDlg.cpp
  src/ui/Layout.cpp
  src/ui/Pages.cpp
  src/ui/StringTable.cpp
  src/ui/TabTree.cpp)
