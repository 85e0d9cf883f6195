# Every target both programs are built from, defined once, with its sources and the
# libraries it uses: the SHARED part, and the part of the POSIX (Linux) or the WIN32
# (Windows) build. The options every target is compiled with come before this file;
# what a build adds of its own comes after it: the rest of CMakeLists.txt for Linux,
# cmake/Windows.cmake for Windows.

# The items of a part list that belong to this build.
function(kestrovin_part out)
  cmake_parse_arguments(P "" "" "SHARED;POSIX;WIN32" ${ARGN})
  if(KESTROVIN_WINDOWS)
    set(${out} ${P_SHARED} ${P_WIN32} PARENT_SCOPE)
  else()
    set(${out} ${P_SHARED} ${P_POSIX} PARENT_SCOPE)
  endif()
endfunction()

function(kestrovin_sources target)
  kestrovin_part(items ${ARGN})
  target_sources(${target} PRIVATE ${items})
endfunction()

function(kestrovin_links target)
  kestrovin_part(items ${ARGN})
  target_link_libraries(${target} PUBLIC ${items})
endfunction()

# ---- The program --------------------------------------------------------------------

# The platform: our replacement for the Windows services the program relies on, or the
# services themselves. Text, paths, files, INI, search, copy, names, clock and bitmaps
# need no window system.
add_library(kplatform STATIC)
target_include_directories(kplatform PUBLIC ${CMAKE_SOURCE_DIR}/src)
kestrovin_sources(kplatform
  SHARED src/platform/Clock.cpp
         src/platform/ConsoleProgress.cpp
         src/platform/File.cpp
         src/platform/FileFailure.cpp
         src/platform/FileFind.cpp
         src/platform/GrowingRead.cpp
         src/platform/IniFile.cpp
         src/platform/PathMap.cpp
         src/platform/SysInfo.cpp
         src/platform/Text.cpp
         src/platform/gfx/Bitmap.cpp
         src/platform/gfx/BitmapEncode.cpp
  POSIX  src/platform/Clock_posix.cpp
         src/platform/Console_posix.cpp
         src/platform/DiskFacts_posix.cpp
         src/platform/FileDescriptor_posix.cpp
         src/platform/FileFailure_posix.cpp
         src/platform/FileFind_posix.cpp
         src/platform/File_posix.cpp
         src/platform/PathMap_posix.cpp
         src/platform/ShellCopy_posix.cpp
         src/platform/SysInfo_posix.cpp
  WIN32  src/platform/Clock_win32.cpp
         src/platform/Console_win32.cpp
         src/platform/DiskFacts_win32.cpp
         src/platform/FileFailure_win32.cpp
         src/platform/FileFind_win32.cpp
         src/platform/File_win32.cpp
         src/platform/PathMap_win32.cpp
         src/platform/ShellCopy_win32.cpp
         src/platform/SysInfo_win32.cpp
         src/platform/WinApi_win32.cpp)
kestrovin_links(kplatform WIN32 shell32 advapi32)

# The dialog framework and drawing: on Qt 6 Widgets, or on the system's dialog manager,
# common controls and GDI.
add_library(kplatform_ui STATIC)
kestrovin_sources(kplatform_ui
  SHARED src/platform/gfx/DeviceContext.cpp
         src/platform/ui/App.cpp
         src/platform/ui/Dialog.cpp
         src/platform/ui/DialogTemplate.cpp
         src/platform/ui/Icon.cpp
         src/platform/ui/Services.cpp
  POSIX  src/platform/gfx/qt/BitmapQt.cpp
         src/platform/gfx/qt/DeviceContext.cpp
         src/platform/ui/qt/App.cpp
         src/platform/ui/qt/Controls.cpp
         src/platform/ui/qt/CopyProgress.cpp
         src/platform/ui/qt/Dialog.cpp
         src/platform/ui/qt/Services.cpp
         src/platform/ui/qt/Wnd.cpp
  WIN32  src/platform/gfx/win32/DeviceContext_win32.cpp
         src/platform/gfx/win32/SystemColours_win32.cpp
         src/platform/ui/win32/Accessible_win32.cpp
         src/platform/ui/win32/App_win32.cpp
         src/platform/ui/win32/CopyProgress_win32.cpp
         src/platform/ui/win32/Dialog_win32.cpp
         src/platform/ui/win32/Services_win32.cpp
         src/platform/ui/win32/Wnd_win32.cpp)
kestrovin_links(kplatform_ui
  SHARED kplatform
  POSIX  Qt6::Widgets
  WIN32  comctl32 gdi32 user32 shell32 ole32 oleaut32 oleacc uuid)

# The rules of the shared files, with no window: paths below the base directory, profile
# access and the event log, the command line, player and game profiles, the catalog walk
# and skin references.
add_library(krules STATIC)
kestrovin_sources(krules
  SHARED src/app/CommandLine.cpp
         src/catalog/CatalogScanner.cpp
         src/catalog/SkinSelection.cpp
         src/game/GameList.cpp
         src/game/GameProfile.cpp
         src/game/NewGame.cpp
         src/game/RunCopyLists.cpp
         src/player/LoginChoice.cpp
         src/player/NewPlayer.cpp
         src/player/PasswordScrambler.cpp
         src/player/PlayerProfile.cpp
         src/storage/BasePaths.cpp
         src/storage/EventLog.cpp
         src/storage/EventRecords.cpp
         src/storage/ProfileAccess.cpp)
kestrovin_links(krules SHARED kplatform)

# The program's dialog: its resources, the window's own units, and the dialog's members
# (ui/*Dlg.cpp), which move data between the controls and the rules of krules.
add_library(kestrovin STATIC)
kestrovin_sources(kestrovin
  SHARED src/app/ConfigApp.cpp
         src/app/LoginFormDlg.cpp
         src/app/StartupDlg.cpp
         src/res/ControlTable.cpp
         src/res/Dialogs.cpp
         src/res/Strings.cpp
         src/ui/BitmapStatic.cpp
         src/ui/CatalogScannerDlg.cpp
         src/ui/ConfigDlg.cpp
         src/ui/DialogItems.cpp
         src/ui/GameListDlg.cpp
         src/ui/GameProfileDlg.cpp
         src/ui/Layout.cpp
         src/ui/NewGameDlg.cpp
         src/ui/NewPlayerDlg.cpp
         src/ui/Pages.cpp
         src/ui/PlayerProfileDlg.cpp
         src/ui/RunCopyListsDlg.cpp
         src/ui/SaveCommandDlg.cpp
         src/ui/SkinSelectionDlg.cpp
         src/ui/StorageDlg.cpp
         src/ui/StringTable.cpp
         src/ui/TabTree.cpp
         src/ui/UnsavedEditsDlg.cpp)
kestrovin_links(kestrovin SHARED krules kplatform_ui)

# The editor itself; on Windows one static executable for the Windows subsystem, named
# KestrovinConfig.exe, with its icon and version (cmake/Windows.cmake).
add_executable(kestrovinconfig src/main.cpp)
target_link_libraries(kestrovinconfig PRIVATE kestrovin)
target_compile_definitions(kestrovinconfig PRIVATE KESTROVIN_VERSION="${PROJECT_VERSION}")

# The store for the command-line programs: one walk over every player, read side by side
# and handed out in order, and the JSON and TSV they print.
add_library(kstore STATIC)
kestrovin_sources(kstore
  SHARED src/store/IniIndex.cpp
         src/store/JsonWriter.cpp
         src/store/StoreWalk.cpp
         src/store/TsvWriter.cpp)
kestrovin_links(kstore SHARED krules)

# The check of the whole store, a command-line program.
add_library(kcheck STATIC)
kestrovin_sources(kcheck
  SHARED src/check/CheckReport.cpp
         src/check/FindingKinds.cpp
         src/check/ReaderRules.cpp
         src/check/StoreCheck.cpp)
kestrovin_links(kcheck SHARED kstore)
add_executable(kestrovin-check src/tools/CheckMain.cpp)
target_link_libraries(kestrovin-check PRIVATE kcheck)
target_compile_definitions(kestrovin-check PRIVATE KESTROVIN_VERSION="${PROJECT_VERSION}")

# The administrator's tool: one change for many players, as a plan, carried out after a
# journal that lets it be taken back; a command-line program on the store walk.
add_library(kadmin STATIC)
kestrovin_sources(kadmin
  SHARED src/admin/AdminCommandLine.cpp
         src/admin/AdminCommands.cpp
         src/admin/AdminReport.cpp
         src/admin/ApplyPlan.cpp
         src/admin/Journal.cpp
         src/admin/Plan.cpp
         src/admin/PlanCommands.cpp
         src/admin/ProfileEdits.cpp
         src/admin/TextDiff.cpp
         src/admin/Undo.cpp)
kestrovin_links(kadmin SHARED kstore)
add_executable(kestrovin-admin src/tools/AdminMain.cpp)
target_link_libraries(kestrovin-admin PRIVATE kadmin)
target_compile_definitions(kestrovin-admin PRIVATE KESTROVIN_VERSION="${PROJECT_VERSION}")

# The layers point one way: each folder includes only from the folders below it, and no
# circle of calls joins the files of the program's libraries (the dialog framework is left
# out: each of its classes is split into a shared part and a backend's part that call each
# other through their virtual functions). Each build registers these after its tests.
function(kestrovin_layer_tests)
  add_test(NAME layers.includes COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layers.py includes
                                        ${CMAKE_SOURCE_DIR}/src)
  set(objects)
  foreach(library kplatform krules kestrovin kstore kcheck kadmin)
    list(APPEND objects $<TARGET_OBJECTS:${library}>)
  endforeach()
  add_test(NAME layers.calls COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layers.py calls
                                     ${CMAKE_NM} ${objects})
endfunction()

# ---- Test helpers -------------------------------------------------------------------

# Helpers shared by the tests, all in src/testing: temporary trees, several editors at
# once; on Linux child processes, pipes, the simulated share and the real SMB share, on
# Windows other processes.
add_library(ktesting STATIC)
kestrovin_sources(ktesting
  SHARED src/testing/Editors.cpp
         src/testing/TempTree.cpp
  POSIX  src/testing/ChildProcess.cpp
         src/testing/Editors_posix.cpp
         src/testing/FileHold_posix.cpp
         src/testing/FullDisk_posix.cpp
         src/testing/PipeGuard.cpp
         src/testing/ShareSim.cpp
         src/testing/SmbShare.cpp
         src/testing/TempTree_posix.cpp
  WIN32  src/testing/Editors_win32.cpp
         src/testing/FileHold_win32.cpp
         src/testing/FullDisk_win32.cpp
         src/testing/TempTree_win32.cpp
         src/testing/WinProcess_win32.cpp)
kestrovin_links(ktesting SHARED krules GTest::gtest)

# Mouse and key input as a person gives it, for the dialog tests: through Qt's test
# module (which stays out of the program), or through the system's message queue.
add_library(kuiinput STATIC)
kestrovin_sources(kuiinput
  POSIX src/testing/qt/UiInput.cpp
  WIN32 src/testing/win32/UiInput_win32.cpp)
kestrovin_links(kuiinput SHARED kplatform_ui POSIX Qt6::Test)

# The test programs' application for the dialog framework.
add_library(kuitesting STATIC)
kestrovin_sources(kuitesting
  POSIX src/testing/qt/QtTesting.cpp
  WIN32 src/testing/win32/Testing_win32.cpp)
kestrovin_links(kuitesting SHARED kuiinput GTest::gtest)

# A CConfigDlg on a fixture base, with the input helpers.
add_library(ktesting_dialog STATIC)
kestrovin_sources(ktesting_dialog SHARED src/testing/DialogFixture.cpp)
kestrovin_links(ktesting_dialog SHARED ktesting kestrovin kuitesting)

# ---- Test programs ------------------------------------------------------------------
# Each build registers and runs them its own way (KESTROVIN_TEST_PROGRAMS).

set(KESTROVIN_TEST_PROGRAMS)
function(kestrovin_test_program name)
  cmake_parse_arguments(T "" "" "LIBRARIES;SHARED;POSIX;WIN32" ${ARGN})
  add_executable(${name})
  kestrovin_sources(${name} SHARED ${T_SHARED} POSIX ${T_POSIX} WIN32 ${T_WIN32})
  target_link_libraries(${name} PRIVATE ${T_LIBRARIES} GTest::gtest_main)
  set(KESTROVIN_TEST_PROGRAMS ${KESTROVIN_TEST_PROGRAMS} ${name} PARENT_SCOPE)
endfunction()

# The platform's services without a window, and the share simulator's own test.
kestrovin_test_program(platform_tests LIBRARIES ktesting
  SHARED src/platform/FileFailure_test.cpp
         src/platform/FileFind_test.cpp
         src/platform/File_test.cpp
         src/platform/IniFile_test.cpp
         src/platform/PathMap_test.cpp
         src/platform/ShellCopy_test.cpp
         src/platform/SysInfo_test.cpp
         src/platform/Text_test.cpp
  POSIX  src/platform/FileFind_posix_test.cpp
         src/platform/File_posix_test.cpp
         src/platform/PathMap_posix_test.cpp
         src/platform/ShellCopy_posix_test.cpp
         src/testing/ShareSim_test.cpp
  WIN32  src/platform/FileFind_win32_test.cpp
         src/platform/File_win32_test.cpp
         src/platform/PathMap_win32_test.cpp
         src/platform/ShellCopy_win32_test.cpp)

# The rules, without a window. The walks over the simulated share need FUSE, so Linux.
kestrovin_test_program(rules_tests LIBRARIES kcheck kadmin ktesting
  SHARED src/admin/AdminCommandLine_test.cpp
         src/admin/AdminCommands_test.cpp
         src/admin/Journal_test.cpp
         src/admin/ProfileEdits_test.cpp
         src/admin/TextDiff_test.cpp
         src/catalog/CatalogScanner_test.cpp
         src/catalog/SkinSelection_test.cpp
         src/check/FindingKinds_test.cpp
         src/check/ReaderRules_test.cpp
         src/check/StoreCheck_test.cpp
         src/game/GameList_test.cpp
         src/game/GameProfile_test.cpp
         src/game/NewGame_test.cpp
         src/game/RunCopyLists_test.cpp
         src/player/LoginChoice_test.cpp
         src/player/NewPlayer_test.cpp
         src/player/PasswordScrambler_test.cpp
         src/player/PlayerProfile_test.cpp
         src/storage/BasePaths_test.cpp
         src/storage/Concurrency_test.cpp
         src/storage/EventLog_test.cpp
         src/storage/EventRecords_test.cpp
         src/storage/ProfileAccess_test.cpp
         src/store/IniIndex_test.cpp
         src/store/JsonWriter_test.cpp
         src/store/StoreWalk_test.cpp
         src/store/TsvWriter_test.cpp
  POSIX  src/catalog/CatalogScanner_posix_test.cpp
         src/catalog/ConcurrentWalk_test.cpp
         src/storage/Concurrency_posix_test.cpp
         src/store/StoreWalk_posix_test.cpp)

# The program's dialog, driven as a person drives it. The cases that set POSIX file modes
# (a read-only or unreadable file, a locked directory) and the check of the help's
# message texts against the sources run on Linux; Windows has its own test of the
# manifest it carries.
kestrovin_test_program(dialog_tests LIBRARIES ktesting_dialog
  SHARED src/app/FaultInjection_test.cpp
         src/app/LoginFormDlg_test.cpp
         src/app/Screens_test.cpp
         src/app/StartupDlg_test.cpp
         src/res/ControlTable_test.cpp
         src/ui/BitmapStatic_test.cpp
         src/ui/GameListDlg_test.cpp
         src/ui/Layout_test.cpp
         src/ui/NewGameDlg_test.cpp
         src/ui/Pages_test.cpp
         src/ui/RunCopyListsDlg_test.cpp
         src/ui/SaveCommandDlg_test.cpp
         src/ui/SkinSelectionDlg_test.cpp
         src/ui/StorageDlg_test.cpp
         src/ui/StringTable_test.cpp
         src/ui/TabTree_test.cpp
         src/ui/UnsavedEditsDlg_test.cpp
  POSIX  src/app/BadInput_test.cpp
         src/res/HelpMessages_test.cpp
         src/ui/GameProfileDlg_test.cpp
         src/ui/NewPlayerDlg_test.cpp
         src/ui/PlayerProfileDlg_test.cpp
         src/ui/StorageDlg_posix_test.cpp
  WIN32  src/platform/ui/win32/Services_win32_test.cpp
         src/res/Manifest_win32_test.cpp)

# The Qt dialog framework and drawing.
if(NOT KESTROVIN_WINDOWS)
  kestrovin_test_program(framework_tests LIBRARIES ktesting kuitesting
    POSIX src/platform/gfx/Bitmap_test.cpp
          src/platform/gfx/qt/DeviceContext_test.cpp
          src/platform/ui/qt/App_test.cpp
          src/platform/ui/qt/CopyProgress_test.cpp
          src/platform/ui/qt/Dialog_test.cpp
          src/platform/ui/qt/Services_test.cpp
          src/platform/ui/qt/TestApplication_test.cpp
          src/platform/ui/qt/Wnd_test.cpp)
endif()
