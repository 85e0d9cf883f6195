// The dialog's storage members: thin passes to the storage functions, which hold the
// rules and are tested without a window, and the questions before a save writes over a
// key another editor changed or makes again a profile someone removed.

#include "platform/File.h"
#include "platform/Text.h"
#include "platform/ui/Services.h"
#include "res/Titles.h"
#include "storage/EventLog.h"
#include "storage/ProfileAccess.h"
#include "ui/ConfigDlg.h"
#include "ui/StringTable.h"

bool CConfigDlg::ReadBaseDir() {
    return ::ReadBaseDir(m_baseDir);
}

bool CConfigDlg::FileExists(const std::string& path) {
    return platform::FileCanBeOpened(path);
}

bool CConfigDlg::WriteLog(std::string logName, std::string text) {
    return static_cast<bool>(::WriteLog(m_baseDir, logName, text));
}

bool CConfigDlg::WriteLog(const EventRecord& record) {
    const platform::FileResult written = ::WriteLog(m_baseDir, record.log, record.text);
    if (!written) {
        SetStatusText(LoadText(IDS_LOG_DROPPED) +
                      platform::Utf8ToCp1251(
                          platform::FailureLine(written.Failure(), platform::Language::Russian)));
    }
    return static_cast<bool>(written);
}

std::string CConfigDlg::QuerySystemName(int which) {
    return ::QuerySystemName(which);
}

SaveOutcome CConfigDlg::SaveProfileFile(const std::string& path,
                                        std::span<const platform::ProfileWrite> writes,
                                        std::string& onDisk) {
    // What the user agreed to write over, and whether to make a removed profile again;
    // a change after a question asks again.
    std::optional<std::string> overDisk;
    bool remake = false;
    using namespace platform::ui;
    for (;;) {
        MergedSave save = SaveMergedByKey(path, writes, onDisk, overDisk, remake);
        switch (save.outcome) {
            case MergeOutcome::Saved:
                // Keys kept for another's change read as this editor's own from now on, so
                // the next save keeps them again instead of putting the old values back.
                onDisk = std::move(save.believed);
                return SaveOutcome::Saved;
            case MergeOutcome::Failed:
                // The file and why, under the text: what an administrator needs to mend it.
                ShowWarning(this, SaveFailureText(LoadText(IDS_SAVE_FAILED), m_baseDir, path,
                                                  save.failure));
                return SaveOutcome::Failed;
            case MergeOutcome::BothChanged:
                if (MessageBox(this, LoadText(IDS_CHANGED_ON_DISK), kProgramName,
                               MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDOK_RESULT)
                    return SaveOutcome::Cancelled;
                overDisk = std::move(save.bytes);
                break;
            case MergeOutcome::Removed:
                if (MessageBox(this, LoadText(IDS_REMOVED_ON_DISK), kProgramName,
                               MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDOK_RESULT)
                    return SaveOutcome::Cancelled;
                remake = true;
                break;
        }
    }
}
