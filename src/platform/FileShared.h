#pragma once
// What the file service's backends share: the names of the temporaries an atomic write
// makes, and the test seam that makes writes, flushes and renames fail.

#include <functional>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace platform {

inline constexpr std::string_view kTemporaryPrefix = ".kestrovin-";

// Counts one operation and tells whether the test seam wants it to fail.
bool InjectedFailure(FileOp op);

// Runs an atomic write's edit on `bytes`. A result past the read limit is refused: saved,
// the file would read as unreadable from then on, and every later edit of it would be
// refused too.
inline bool EditWithinReadLimit(const std::function<bool(std::string&)>& edit, std::string& bytes) {
    return edit(bytes) && bytes.size() <= kMaxFileBytes;
}

}  // namespace platform
