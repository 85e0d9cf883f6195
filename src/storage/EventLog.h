#pragma once
// The daily event logs under the base directory: one line per notable action, with the
// time, the computer and the user.

#include <ctime>
#include <string>
#include <vector>

#include "platform/FileFailure.h"

// The placeholder for a computer or user name that cannot be obtained ("n/a", short).
inline constexpr const char* kNameUnavailable = "n/";

// The kinds of name QuerySystemName gives.
inline constexpr int kComputerName = 0;
inline constexpr int kUserName = 1;

// The computer's or the user's name (the computer is queried first in both cases), the
// placeholder when the query fails or the name has more than 32 characters; any other
// value of `which`: "".
std::string QuerySystemName(int which);

// "05-02-2006_main.log" for the log "main" on 2 May 2006 (local time).
std::string LogFileName(std::time_t when, const std::string& logName);

// "14:03:09 T [COMP]:PC1 [USER]:anna\n". Line breaks in the text become blanks, so a
// record is always one line.
std::string LogRecord(std::time_t when, const std::string& text, const std::string& computer,
                      const std::string& user);

// Appends one record to the day's file of the named log, creating the log directory's
// last level if needed. Waits about a second for another writer of the same file before
// the record is given up. The record is one write; one cut short (a full disk) is taken
// back whole. A log file that is a link, a pipe or anything but a regular file the user
// may write gets nothing. Succeeds when the record was written; otherwise says why it was
// dropped.
platform::FileResult WriteLog(const std::string& baseDir, const std::string& logName,
                              const std::string& text);

// Appends several records to the day's file of one log in one write, all with the time
// of one reading of the clock, as WriteLog appends one: they stand together, whole, or
// none of them does. Nothing is written for no records.
platform::FileResult WriteLogRecords(const std::string& baseDir, const std::string& logName,
                                     const std::vector<std::string>& texts);
