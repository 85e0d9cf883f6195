#pragma once
// The shell's directory copy with its progress window.

#include <string>

namespace platform::ui {

class CWnd;

// Copies everything inside `fromDir` into `toDir` (path texts) like
// platform::CopyDirectoryContents, showing a progress window over `owner` when the copy
// takes longer than about half a second. True when everything was copied.
bool CopyWithProgress(CWnd* owner, const std::string& fromDir, const std::string& toDir);

}  // namespace platform::ui
