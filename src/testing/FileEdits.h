#pragma once
// The platform's file edits as the file tests use them: a whole rewrite, one log record.

#include <chrono>
#include <string>

#include "platform/File.h"

namespace testing_support {

// Replaces the whole contents of a file.
inline platform::FileResult Rewrite(const std::string& path, const std::string& bytes,
                                    bool createOnly = false) {
    return platform::EditFileAtomically(
        path,
        [&](std::string& s) {
            s = bytes;
            return platform::FileResult();
        },
        createOnly);
}

// Appends one record to a log file, without waiting for its lock.
inline platform::FileResult AppendRecord(const std::string& path, const std::string& record) {
    auto file = platform::ExclusiveFile::Open(path, std::chrono::milliseconds(0));
    if (!file)
        return file.Failure();
    return file->Append(record);
}

}  // namespace testing_support
