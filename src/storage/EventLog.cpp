/*
 * Turns texts into lines of a day's log and appends them while holding the file exclusively.
 * WriteLog hands its single text to WriteLogRecords, which opens the file LogFileName gives,
 * builds each line with LogRecord and appends them all as one string. The computer and user names
 * are asked for once per call, after the open has succeeded.
 */
#include "storage/EventLog.h"
#include "storage/BasePaths.h"

#include <chrono>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/SysInfo.h"
#include "storage/ProfileAccess.h"

std::string QuerySystemName(int which) {
    if (which != kComputerName && which != kUserName)
        return {};
    auto computer = platform::QueryComputerName();
    auto name = which == kComputerName ? computer : platform::QueryUserName();
    return name ? *name : kNameUnavailable;
}

std::string LogFileName(std::time_t when, const std::string& logName) {
    return platform::FormatTime(when, "%m-%d-%Y_") + logName + ".log";
}

std::string LogRecord(std::time_t when, const std::string& text, const std::string& computer,
                      const std::string& user) {
    std::string record = platform::FormatTime(when, "%H:%M:%S ");
    // Each character is replaced singly, so "a\r\nb" becomes "a", two blanks and "b".
    for (char c : text)
        record += (c == '\r' || c == '\n') ? ' ' : c;
    record += " [COMP]:";
    record += computer;
    record += " [USER]:";
    record += user;
    record += '\n';
    return record;
}

platform::FileResult WriteLog(const std::string& baseDir, const std::string& logName,
                              const std::string& text) {
    return WriteLogRecords(baseDir, logName, {text});
}

platform::FileResult WriteLogRecords(const std::string& baseDir, const std::string& logName,
                                     const std::vector<std::string>& texts) {
    // Returns before the directory or the file is touched, so an empty call creates neither.
    if (texts.empty())
        return {};
    const std::string dir = LogDirectory(baseDir);
    // The result is ignored: if the directory is still absent, the open below fails and its reason
    // is returned.
    platform::CreateOneDirectory(dir);
    // This one reading names the file and stamps the records: a call begun at 23:59:59 that waits
    // past midnight still writes 23:59:59 into the old day's file.
    const std::time_t now = platform::Now();
    // A record dropped because another editor held the file for a moment is a lost audit
    // line: wait for it a little.
    auto file = platform::ExclusiveFile::Open(dir + LogFileName(now, logName),
                                              std::chrono::milliseconds(1000));
    if (!file)
        return file.Failure();
    const std::string computer = QuerySystemName(kComputerName);
    const std::string user = QuerySystemName(kUserName);
    std::string records;
    for (const std::string& text : texts)
        records += LogRecord(now, text, computer, user);
    return file->Append(records);
}
