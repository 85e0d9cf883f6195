# The Windows build: the same sources over the Win32 backends of src/platform/ (the
# files ending in _win32.cpp), cross-compiled with cmake/mingw-w64.cmake (tests under
# Wine to follow). Sources are listed here one by one: the Linux build's folder lists
# would take in the POSIX backends.

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# Wide (W) functions only; the program's own texts are CP1251 and converted at each call.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)

# The non-UI platform services.
add_library(kplatform STATIC
  src/platform/ClockShared.cpp
  src/platform/Clock_win32.cpp
  src/platform/FileFindShared.cpp
  src/platform/FileFind_win32.cpp
  src/platform/FileShared.cpp
  src/platform/File_win32.cpp
  src/platform/IniFile.cpp
  src/platform/PathMapShared.cpp
  src/platform/PathMap_win32.cpp
  src/platform/ShellCopy_win32.cpp
  src/platform/SysInfoShared.cpp
  src/platform/SysInfo_win32.cpp
  src/platform/Text.cpp
  src/platform/WinApi_win32.cpp)
target_include_directories(kplatform PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(kplatform PUBLIC shell32 advapi32)

# The program's logic that needs no window: storage, log records, the catalog walk, the
# scrambler, the command line, the texts.
add_library(klogic STATIC
  src/app/CommandLine.cpp
  src/catalog/CatalogScanner.cpp
  src/player/PasswordScrambler.cpp
  src/res/Strings.cpp
  src/storage/EventLog.cpp
  src/storage/ProfileAccess.cpp
  src/ui/StringTable.cpp)
target_link_libraries(klogic PUBLIC kplatform)
