# The Windows build: the shared source lists of cmake/Sources.cmake over the Win32
# backends of src/platform/ (the files ending in _win32.cpp, ui/win32/, gfx/win32/),
# cross-compiled with cmake/mingw-w64.cmake, and its tests run under Wine.

enable_language(RC)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# Wide (W) functions only; the program's own texts are CP1251 and converted at each call.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)

set(KESTROVIN_GTEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources, built for the target (Debian package googletest)")
set(KESTROVIN_WINE_TESTS "each" CACHE STRING
    "How the tests are registered with CTest: each test a process of its own (each), or one process per test program (whole)")
set_property(CACHE KESTROVIN_WINE_TESTS PROPERTY STRINGS each whole)

# The non-UI platform services: the shared sources and the Win32 backends.
add_library(kplatform STATIC ${PLATFORM_SOURCES} ${PLATFORM_WIN32_SOURCES})
target_include_directories(kplatform PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(kplatform PUBLIC shell32 advapi32)

# The rules of the shared files, with no window.
add_library(krules STATIC ${RULES_SOURCES})
target_link_libraries(krules PUBLIC kplatform)

# The dialog framework on the system's dialog manager, common controls and GDI.
add_library(kplatform_ui STATIC ${PLATFORM_UI_SOURCES} ${PLATFORM_UI_WIN32_SOURCES})
target_link_libraries(kplatform_ui PUBLIC kplatform comctl32 gdi32 user32 shell32 ole32
                      oleaut32 oleacc uuid)

# The program's dialog, from the same sources as on Linux.
add_library(kestrovin STATIC ${DIALOG_SOURCES})
target_link_libraries(kestrovin PUBLIC krules kplatform_ui)

# The program's texts, which the tests of the string table read.
add_library(kstrings STATIC src/res/Strings.cpp src/ui/StringTable.cpp)
target_link_libraries(kstrings PUBLIC kplatform)

# ---- The program ---------------------------------------------------------------------

# Its icon file is written from the program's own icon data by a small tool of the build,
# run under Wine.
add_executable(kestrovin-icofile src/tools/WriteIcoFile.cpp)
target_link_libraries(kestrovin-icofile PRIVATE kestrovin)
set(KESTROVIN_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(KESTROVIN_WINE ${CMAKE_SOURCE_DIR}/cmake/wine.sh ${KESTROVIN_WINEPREFIX})
add_custom_command(OUTPUT ${KESTROVIN_WINEPREFIX}/system.reg
  COMMAND ${KESTROVIN_WINE} init
  COMMENT "Making the Wine prefix" VERBATIM)
add_custom_target(wineprefix ALL DEPENDS ${KESTROVIN_WINEPREFIX}/system.reg)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/kestrovinconfig.ico
  COMMAND ${KESTROVIN_WINE} run $<TARGET_FILE:kestrovin-icofile> kestrovinconfig.ico
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS kestrovin-icofile ${KESTROVIN_WINEPREFIX}/system.reg
  COMMENT "Writing the program icon" VERBATIM)
configure_file(src/res/KestrovinConfig.rc.in ${CMAKE_BINARY_DIR}/KestrovinConfig.rc @ONLY)
configure_file(src/res/Manifest.rc.in ${CMAKE_BINARY_DIR}/Manifest.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/KestrovinConfig.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/kestrovinconfig.ico;${CMAKE_SOURCE_DIR}/src/res/KestrovinConfig.manifest")
set_source_files_properties(${CMAKE_BINARY_DIR}/Manifest.rc PROPERTIES
  OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/src/res/KestrovinConfig.manifest)

# One static executable for the Windows subsystem, with its icon and version.
add_executable(KestrovinConfig WIN32 src/main.cpp ${CMAKE_BINARY_DIR}/KestrovinConfig.rc)
target_link_libraries(KestrovinConfig PRIVATE kestrovin)
target_compile_definitions(KestrovinConfig PRIVATE KESTROVIN_VERSION="${PROJECT_VERSION}")

# The check of the whole store, a console program.
add_library(kcheck STATIC ${CHECK_SOURCES})
target_link_libraries(kcheck PUBLIC krules)
add_executable(kestrovin-check src/tools/CheckMain.cpp)
target_link_libraries(kestrovin-check PRIVATE kcheck)
target_compile_definitions(kestrovin-check PRIVATE KESTROVIN_VERSION="${PROJECT_VERSION}")

# ---- Tests under Wine ----------------------------------------------------------------

add_subdirectory(${KESTROVIN_GTEST_SOURCE}/googletest ${CMAKE_BINARY_DIR}/googletest
                 EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)
enable_testing()

# Every test program runs under Wine in the prefix of this build directory.
set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTROVIN_WINE} run)

# The wine server stays up for the whole run (each test program would otherwise start
# one), and is ended with everything it still runs when the run is over.
add_test(NAME wine.start COMMAND ${KESTROVIN_WINE} start)
add_test(NAME wine.stop COMMAND ${KESTROVIN_WINE} stop)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)

# A second process for the tests: holds a file with a share mode, or writes as another
# editor would.
add_executable(kestrovin-testpeer src/testing/TestPeer_win32.cpp)
target_link_libraries(kestrovin-testpeer PRIVATE krules)

# Helpers shared by the tests: temporary trees, other processes.
add_library(ktesting STATIC
  src/testing/TempTree_win32.cpp
  src/testing/WinProcess_win32.cpp)
target_link_libraries(ktesting PUBLIC krules kstrings gtest)
target_compile_definitions(ktesting PRIVATE
  KESTROVIN_TESTPEER="$<TARGET_FILE_NAME:kestrovin-testpeer>")

# Mouse and key input as a person gives it, for the dialog tests, through the system's
# message queue; and the tests' application.
add_library(kuiinput STATIC src/platform/ui/win32/UiInput_win32.cpp)
target_link_libraries(kuiinput PUBLIC kplatform_ui)
add_library(kuitesting STATIC src/platform/ui/win32/Testing_win32.cpp)
target_link_libraries(kuitesting PUBLIC kuiinput gtest)
add_library(ktesting_dialog STATIC src/testing/DialogFixture.cpp)
target_link_libraries(ktesting_dialog PUBLIC ktesting kestrovin kuitesting)

function(kestrovin_windows_tests name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ktesting gtest_main)
  add_dependencies(${name} wineprefix kestrovin-testpeer)
  if(KESTROVIN_WINE_TESTS STREQUAL "whole")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120
      PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
  endif()
endfunction()

kestrovin_windows_tests(platform_tests
  src/platform/File_test.cpp
  src/platform/File_win32_test.cpp
  src/platform/FileFind_test.cpp
  src/platform/FileFind_win32_test.cpp
  src/platform/IniFile_test.cpp
  src/platform/PathMap_test.cpp
  src/platform/PathMap_win32_test.cpp
  src/platform/ShellCopy_test.cpp
  src/platform/ShellCopy_win32_test.cpp
  src/platform/SysInfo_test.cpp
  src/platform/Text_test.cpp)

kestrovin_windows_tests(rules_tests
  src/catalog/CatalogScanner_test.cpp
  src/catalog/SkinSelection_test.cpp
  src/check/StoreCheck_test.cpp
  src/game/GameList_test.cpp
  src/game/GameProfile_test.cpp
  src/game/RunCopyLists_test.cpp
  src/player/NewPlayer_test.cpp
  src/player/PasswordScrambler_test.cpp
  src/player/PlayerProfile_test.cpp
  src/storage/BasePaths_test.cpp
  src/storage/Concurrency_win32_test.cpp
  src/storage/EventLog_test.cpp
  src/storage/ProfileAccess_test.cpp
  src/ui/StringTable_test.cpp)
target_link_libraries(rules_tests PRIVATE kcheck)

# The program's dialog on the system's dialog manager, driven as a person drives it: the
# dialog tests that need neither Qt nor POSIX, in one process, on the X display (with a
# window manager) that scripts/test-windows.sh starts for Wine's windows.
add_executable(dialog_tests
  src/app/FaultInjection_test.cpp
  src/app/LoginFormDlg_test.cpp
  src/app/Screens_test.cpp
  src/app/StartupDlg_test.cpp
  src/catalog/SkinSelectionDlg_test.cpp
  src/game/GameListDlg_test.cpp
  src/game/NewGameDlg_test.cpp
  src/game/RunCopyListsDlg_test.cpp
  src/player/SaveCommandDlg_test.cpp
  src/ui/BitmapStatic_test.cpp
  src/ui/Layout_test.cpp
  src/ui/Pages_test.cpp
  src/ui/TabTree_test.cpp
  src/res/Manifest_win32_test.cpp
  ${CMAKE_BINARY_DIR}/Manifest.rc)
target_link_libraries(dialog_tests PRIVATE ktesting_dialog gtest_main)
add_dependencies(dialog_tests wineprefix)
# Every case runs here too; the text checks skip themselves where the dialog base units
# are not Windows' 6 x 13 (as Wine's are not) and say what does not fit there.
# Every screen of the screens test is kept in screenshots/, as the system draws it with
# the program's visual styles.
add_test(NAME dialog_tests COMMAND dialog_tests)
set_tests_properties(dialog_tests PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600 RUN_SERIAL TRUE
                     ENVIRONMENT "KESTROVIN_SCREENSHOTS=Z:${CMAKE_BINARY_DIR}/screenshots")

# The same clicks through the Linux program (from the Linux build directory) and this one,
# and the files both leave behind compared byte for byte; screenshots in
# e2e/windows_journey/.
set(KESTROVIN_LINUX_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH
    "The Linux build directory, whose kestrovinconfig and kestrovin-demo the journey uses")
add_test(NAME e2e.windows_journey
  COMMAND ${CMAKE_SOURCE_DIR}/e2e/windows_journey.sh $<TARGET_FILE:KestrovinConfig>
          ${KESTROVIN_LINUX_BUILD}/kestrovinconfig ${KESTROVIN_LINUX_BUILD}/kestrovin-demo
          ${CMAKE_SOURCE_DIR}/cmake/wine.sh ${KESTROVIN_WINEPREFIX}
          ${CMAKE_BINARY_DIR}/e2e/windows_journey ${CMAKE_BINARY_DIR}/help/kestrovinconfig.chm)
set_tests_properties(e2e.windows_journey PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300 RUN_SERIAL TRUE)

# The help beside the program, compiled from the same topics with the pictures of the
# program's screens that the Linux build takes.
find_program(KESTROVIN_CHMCMD chmcmd REQUIRED)
file(GLOB KESTROVIN_HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/help/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/help/kestrovinconfig.chm
  COMMAND ${CMAKE_SOURCE_DIR}/help/build.sh ${KESTROVIN_LINUX_BUILD}/help-pictures
          ${CMAKE_BINARY_DIR}/help
  DEPENDS ${KESTROVIN_HELP_SOURCES} ${KESTROVIN_LINUX_BUILD}/help/kestrovinconfig.chm
  COMMENT "Making the help from the Linux build's pictures" VERBATIM)
add_custom_target(helpfile ALL DEPENDS ${CMAKE_BINARY_DIR}/help/kestrovinconfig.chm)

# The store check under Wine on the Linux build's broken demo base: the Linux findings.
add_test(NAME e2e.windows_check
  COMMAND ${CMAKE_SOURCE_DIR}/e2e/windows_check_test.sh $<TARGET_FILE:kestrovin-check>
          ${CMAKE_SOURCE_DIR}/cmake/wine.sh ${KESTROVIN_WINEPREFIX}
          ${KESTROVIN_LINUX_BUILD}/kestrovin-demo ${KESTROVIN_LINUX_BUILD}/kestrovin-check)
set_tests_properties(e2e.windows_check PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)

# --help and --version: printed where output goes, else shown in a box.
add_test(NAME e2e.windows_command_line
  COMMAND ${CMAKE_SOURCE_DIR}/e2e/windows_cli_test.sh $<TARGET_FILE:KestrovinConfig>
          ${CMAKE_SOURCE_DIR}/cmake/wine.sh ${KESTROVIN_WINEPREFIX}
          ${CMAKE_BINARY_DIR}/e2e/windows_command_line)
set_tests_properties(e2e.windows_command_line PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120
                     RUN_SERIAL TRUE)

# The release zip, packed from this build's program.
add_test(NAME e2e.windows_release
  COMMAND ${CMAKE_SOURCE_DIR}/e2e/windows_release_test.sh $<TARGET_FILE:KestrovinConfig>
          ${CMAKE_SOURCE_DIR}/cmake/wine.sh ${KESTROVIN_WINEPREFIX}
          ${CMAKE_BINARY_DIR}/e2e/windows_release)
set_tests_properties(e2e.windows_release PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
