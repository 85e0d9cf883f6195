#pragma once
// The shell's directory copy with its progress window.

#include <string>
#include <vector>

#include "platform/ShellCopy.h"

namespace platform::ui {

class CWnd;

// Copies everything inside `fromDir` into `toDir` (path texts) like
// platform::CopyDirectoryContents, showing a simple progress window over `owner` (a bar and
// a fixed text, no file names) when the copy takes longer than about half a second. True
// when everything was copied; what could not be copied is added to `failed`, for the
// caller to report. On Windows the progress window is the shell's; where the shell shows
// none within a second (Wine's), ours shows instead. The wait cursor shows throughout, and
// the owner takes no input until the copy is over. `title` (CP1251) captions the progress
// window.
bool CopyWithProgress(CWnd* owner, const std::string& title, const std::string& fromDir,
                      const std::string& toDir, std::vector<CopyFailure>* failed = nullptr);

}  // namespace platform::ui
