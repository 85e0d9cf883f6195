#pragma once
// The platform's file edits as the file tests use them: a whole rewrite, one log record.

#include <chrono>
#include <string>

#include "platform/File.h"

namespace testing_support {

// Replaces the whole contents of a file.
inline bool Rewrite(const std::string& path, const std::string& bytes, bool createOnly = false) {
    return platform::EditFileAtomically(
        path,
        [&](std::string& s) {
            s = bytes;
            return true;
        },
        createOnly);
}

// Appends one record to a log file, without waiting for its lock.
inline bool AppendRecord(const std::string& path, const std::string& record) {
    auto file = platform::ExclusiveFile::Open(path, std::chrono::milliseconds(0));
    return file && file->Append(record);
}

}  // namespace testing_support
