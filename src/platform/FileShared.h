#pragma once
// What the file service's backends share: the names of the temporaries an atomic write
// makes, and the test seam that makes writes, flushes and renames fail.

#include <string_view>

#include "platform/File.h"

namespace platform {

inline constexpr std::string_view kTemporaryPrefix = ".kestrovin-";

// Counts one operation and tells whether the test seam wants it to fail.
bool InjectedFailure(FileOp op);

}  // namespace platform
