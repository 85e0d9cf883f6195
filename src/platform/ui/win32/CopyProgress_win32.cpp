#include "platform/ui/CopyProgress.h"

#include "platform/ShellCopy.h"

namespace platform::ui {

bool CopyWithProgress(CWnd* owner, const std::string& fromDir, const std::string& toDir,
                      std::vector<std::string>* failed) {
    // The shell's copy shows its own progress and error windows.
    return platform::CopyDirectoryContents(fromDir, toDir, {}, failed);
}

}  // namespace platform::ui
