# What the Windows build adds to the targets of cmake/Sources.cmake: the resources (icon,
# version, manifest), the Wine prefix its tools and tests run in, the tests' second
# process, and how its tests are registered. Cross-compiled with cmake/mingw-w64.cmake.

enable_language(RC)

set(KESTROVIN_GTEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources, built for the target (Debian package googletest)")
set(KESTROVIN_WINE_TESTS "each" CACHE STRING
    "How the tests are registered with CTest: each test a process of its own (each), or one process per test program (whole)")
set_property(CACHE KESTROVIN_WINE_TESTS PROPERTY STRINGS each whole)

# Wide (W) functions only; the program's own texts are CP1251 and converted at each call.
target_compile_definitions(kplatform PUBLIC UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN
                           _WIN32_WINNT=0x0601)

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

# One static executable for the Windows subsystem, KestrovinConfig.exe, with its icon and
# version.
set_target_properties(kestrovinconfig PROPERTIES OUTPUT_NAME KestrovinConfig WIN32_EXECUTABLE ON)
target_sources(kestrovinconfig PRIVATE ${CMAKE_BINARY_DIR}/KestrovinConfig.rc)

# ---- Tests under Wine ----------------------------------------------------------------

# Built for the target; it names itself GTest::gtest and GTest::gtest_main, as the Linux
# build finds it.
add_subdirectory(${KESTROVIN_GTEST_SOURCE}/googletest ${CMAKE_BINARY_DIR}/googletest
                 EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)
enable_testing()

# The wine server stays up for the whole run (each test program would otherwise start
# one), and is ended with everything it still runs when the run is over.
add_test(NAME wine.start COMMAND ${KESTROVIN_WINE} start)
add_test(NAME wine.stop COMMAND ${KESTROVIN_WINE} stop)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)

# A second process for the tests: holds a file with a share mode, or writes as another
# editor would.
add_executable(kestrovin-testpeer src/testing/TestPeer_win32.cpp src/testing/Editors.cpp)
target_link_libraries(kestrovin-testpeer PRIVATE krules)

target_compile_definitions(ktesting PRIVATE
  KESTROVIN_TESTPEER="$<TARGET_FILE_NAME:kestrovin-testpeer>")
# The dialog tests carry the program's manifest (common controls 6).
target_sources(dialog_tests PRIVATE ${CMAKE_BINARY_DIR}/Manifest.rc)

# Each test a process of its own, or one process per test program. The dialog tests run
# in one process, on the X display (with a window manager) that scripts/test-windows.sh
# starts for Wine's windows, and keep every screen of the screens test in screenshots/, as
# the system draws it with the program's visual styles.
foreach(program ${KESTROVIN_TEST_PROGRAMS})
  # Under Wine, in the prefix of this build directory.
  set_target_properties(${program} PROPERTIES CROSSCOMPILING_EMULATOR "${KESTROVIN_WINE};test")
  add_dependencies(${program} wineprefix kestrovin-testpeer)
  if(program STREQUAL "dialog_tests")
    add_test(NAME dialog_tests COMMAND dialog_tests)
    set_tests_properties(dialog_tests PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600 RUN_SERIAL TRUE
                         ENVIRONMENT "KESTROVIN_SCREENSHOTS=Z:${CMAKE_BINARY_DIR}/screenshots")
  elseif(KESTROVIN_WINE_TESTS STREQUAL "whole")
    add_test(NAME ${program} COMMAND ${program})
    set_tests_properties(${program} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600)
  else()
    gtest_discover_tests(${program} DISCOVERY_TIMEOUT 120
      PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
  endif()
endforeach()

kestrovin_layer_tests()

# The same clicks through the Linux program (from the Linux build directory) and this one,
# and the files both leave behind compared byte for byte; screenshots in
# e2e/windows_journey/.
set(KESTROVIN_LINUX_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH
    "The Linux build directory, whose kestrovinconfig and kestrovin-demo the journey uses")
add_test(NAME e2e.windows_journey
  COMMAND ${CMAKE_SOURCE_DIR}/e2e/windows_journey.sh $<TARGET_FILE:kestrovinconfig>
          ${KESTROVIN_LINUX_BUILD}/kestrovinconfig ${KESTROVIN_LINUX_BUILD}/kestrovin-demo
          ${CMAKE_SOURCE_DIR}/cmake/wine.sh ${KESTROVIN_WINEPREFIX}
          ${CMAKE_BINARY_DIR}/e2e/windows_journey ${CMAKE_BINARY_DIR}/help/kestrovinconfig.chm)
set_tests_properties(e2e.windows_journey PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300 RUN_SERIAL TRUE)

# The Linux program (the Linux build's rules tests) and this one under Wine saving one
# profile and writing one log at once: both take the same byte-range lock, which Wine's
# server takes as a lock of the host's file.
add_test(NAME both_programs.locks
  COMMAND ${KESTROVIN_LINUX_BUILD}/rules_tests --gtest_filter=BothProgramsTest.*)
set_tests_properties(both_programs.locks PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300
  ENVIRONMENT "KESTROVIN_WINDOWS_PEER=$<TARGET_FILE:kestrovin-testpeer>;KESTROVIN_WINE_SH=${CMAKE_SOURCE_DIR}/cmake/wine.sh;KESTROVIN_WINEPREFIX=${KESTROVIN_WINEPREFIX}")

# The help beside the program: the same topics as the Linux build's, with pictures of this
# program's own screens, which its screens test takes under Wine on the display the build
# runs with (scripts/test-windows.sh and scripts/release-windows.sh give it one). Without
# chmcmd or a display the build says so and makes the programs without the help.
find_program(KESTROVIN_CHMCMD chmcmd)
set(KESTROVIN_HELP ${CMAKE_BINARY_DIR}/help)
if(KESTROVIN_CHMCMD)
  file(GLOB KESTROVIN_HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/help/*)
  add_custom_command(OUTPUT ${KESTROVIN_HELP}/kestrovinconfig.chm
    COMMAND ${CMAKE_SOURCE_DIR}/help/build-windows.sh ${CMAKE_SOURCE_DIR}/cmake/wine.sh
            ${KESTROVIN_WINEPREFIX} $<TARGET_FILE:dialog_tests> ${CMAKE_BINARY_DIR}/help-pictures
            ${KESTROVIN_HELP}
    DEPENDS dialog_tests ${KESTROVIN_WINEPREFIX}/system.reg ${KESTROVIN_HELP_SOURCES}
    COMMENT "Making the help, with pictures of the Windows program's screens" VERBATIM)
  add_custom_target(helpfile ALL DEPENDS ${KESTROVIN_HELP}/kestrovinconfig.chm)
else()
  set(KESTROVIN_NO_HELP "kestrovinconfig.chm is not made: chmcmd is missing (apt-get install fp-utils); the programs are built without it")
  message(WARNING "${KESTROVIN_NO_HELP}")
  add_custom_target(helpfile ALL COMMAND ${CMAKE_COMMAND} -E echo "${KESTROVIN_NO_HELP}" VERBATIM)
endif()

# A fresh clone of these sources builds the Windows side with the toolchain file alone, as
# the README says: a copy of them configured and built in a directory of its own, without
# a display (so without the help, which the build must say).
add_test(NAME e2e.windows_fresh_clone
  COMMAND ${CMAKE_SOURCE_DIR}/e2e/windows_fresh_clone_test.sh ${CMAKE_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/e2e/windows_fresh_clone)
set_tests_properties(e2e.windows_fresh_clone PROPERTIES TIMEOUT 1800 RUN_SERIAL TRUE)

# The store check under Wine on the Linux build's broken demo base: the Linux findings.
add_test(NAME e2e.windows_check
  COMMAND ${CMAKE_SOURCE_DIR}/e2e/windows_check_test.sh $<TARGET_FILE:kestrovin-check>
          ${CMAKE_SOURCE_DIR}/cmake/wine.sh ${KESTROVIN_WINEPREFIX}
          ${KESTROVIN_LINUX_BUILD}/kestrovin-demo ${KESTROVIN_LINUX_BUILD}/kestrovin-check)
set_tests_properties(e2e.windows_check PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)

# The administrator's tool under Wine and the Linux one on the same store: the same plans,
# the same bytes written, the same log records.
add_test(NAME e2e.windows_admin
  COMMAND ${CMAKE_SOURCE_DIR}/e2e/windows_admin_test.sh $<TARGET_FILE:kestrovin-admin>
          ${CMAKE_SOURCE_DIR}/cmake/wine.sh ${KESTROVIN_WINEPREFIX}
          ${KESTROVIN_LINUX_BUILD}/kestrovin-genbase ${KESTROVIN_LINUX_BUILD}/kestrovin-admin)
set_tests_properties(e2e.windows_admin PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)

# --help and --version: printed where output goes, else shown in a box.
add_test(NAME e2e.windows_command_line
  COMMAND ${CMAKE_SOURCE_DIR}/e2e/windows_cli_test.sh $<TARGET_FILE:kestrovinconfig>
          ${CMAKE_SOURCE_DIR}/cmake/wine.sh ${KESTROVIN_WINEPREFIX}
          ${CMAKE_BINARY_DIR}/e2e/windows_command_line)
set_tests_properties(e2e.windows_command_line PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120
                     RUN_SERIAL TRUE)

# The release zip, packed from this build's program.
add_test(NAME e2e.windows_release
  COMMAND ${CMAKE_SOURCE_DIR}/e2e/windows_release_test.sh $<TARGET_FILE:kestrovinconfig>
          ${CMAKE_SOURCE_DIR}/cmake/wine.sh ${KESTROVIN_WINEPREFIX}
          ${CMAKE_BINARY_DIR}/e2e/windows_release)
set_tests_properties(e2e.windows_release PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
