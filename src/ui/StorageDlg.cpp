// The dialog's storage members: thin passes to the storage functions, which hold the
// rules and are tested without a window, and the question before a save overwrites
// another editor's.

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
    std::string expected = onDisk;
    for (;;) {
        CheckedSave save = WriteIniValuesIfUnchanged(path, writes, expected);
        if (save.outcome == SaveOutcome::Saved)
            onDisk = std::move(save.bytes);
        // The file and why, under the text: what an administrator needs to mend it.
        if (save.outcome == SaveOutcome::Failed)
            ShowWarning(this,
                        SaveFailureText(LoadText(IDS_SAVE_FAILED), m_baseDir, path, save.failure));
        if (save.outcome != SaveOutcome::ChangedOnDisk)
            return save.outcome;
        using namespace platform::ui;
        if (MessageBox(this, LoadText(IDS_CHANGED_ON_DISK), kProgramName,
                       MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDOK_RESULT) {
            return SaveOutcome::Cancelled;
        }
        // Overwrites what the user was asked about; a change after the question asks again.
        expected = std::move(save.bytes);
    }
}
