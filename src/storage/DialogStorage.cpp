// The dialog's storage members: thin passes to the storage functions, which hold the
// rules and are tested without a window.

#include "storage/EventLog.h"
#include "storage/ProfileAccess.h"
#include "ui/ConfigDlg.h"

bool CConfigDlg::ReadBaseDir() {
    return ::ReadBaseDir(m_baseDir);
}

std::string CConfigDlg::ReadIniValue(const std::string& file, const std::string& section,
                                     const std::string& key) {
    return ::ReadIniValue(file, section, key);
}

bool CConfigDlg::FileExists(const std::string& path) {
    return ::FileExists(path);
}

bool CConfigDlg::WriteLog(std::string logName, std::string text) {
    return ::WriteLog(m_baseDir, logName, text);
}

std::string CConfigDlg::QuerySystemName(int which) {
    return ::QuerySystemName(which);
}
