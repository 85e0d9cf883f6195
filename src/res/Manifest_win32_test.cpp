// The program's manifest as the system reads it: the test program carries the same, so
// what holds here holds for KestrovinConfig.exe.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace {

TEST(ManifestTest, TheCommonControlsAreThoseOfTheCurrentWindows) {
    InitCommonControls();
    // A button of the common controls 6 tells the size it needs; the system's older one,
    // what a program without the manifest gets, does not know the question.
    const HWND button = CreateWindowExW(0, L"Button", L"Save", WS_POPUP | BS_PUSHBUTTON, 0, 0,
                                        10, 10, nullptr, nullptr, GetModuleHandleW(nullptr),
                                        nullptr);
    ASSERT_NE(button, nullptr);
    SIZE ideal{};
    EXPECT_TRUE(SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
    EXPECT_GT(ideal.cx, 0);
    DestroyWindow(button);
}

TEST(ManifestTest, ItAsksForNoElevationAndStatesItsDpiBehaviour) {
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr);
    const auto* text = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_NE(text, nullptr);
    const std::string manifest(text, SizeofResource(nullptr, found));
    for (const char* part : {"Microsoft.Windows.Common-Controls", "level=\"asInvoker\"",
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", ">false</dpiAware>",
                             ">unaware</dpiAwareness>"})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

}  // namespace
