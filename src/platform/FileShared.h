#pragma once
// What the file service's backends share: the names of the temporaries an atomic write
// makes, and the test seam that makes writes, flushes and renames fail.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace platform {

inline constexpr std::string_view kTemporaryPrefix = ".kestrovin-";

// Reads a whole file that had `size` bytes (at most `limit`) into `out` through `read`,
// which reads up to `asked` bytes at `offset` into `into` and gives how many it read (0 at
// the end, negative on failure). The file may grow while it is read: false when it grows
// past `limit`, or a read fails.
bool ReadGrowing(
    std::size_t size, std::size_t limit, std::string& out,
    const std::function<std::ptrdiff_t(char* into, std::size_t asked, std::size_t offset)>& read);

// Counts one operation and tells whether the test seam wants it to fail.
bool InjectedFailure(FileOp op);

// Runs an atomic write's edit on `bytes`. A result past the read limit is refused: saved,
// the file would read as unreadable from then on, and every later edit of it would be
// refused too.
inline bool EditWithinReadLimit(const std::function<bool(std::string&)>& edit, std::string& bytes) {
    return edit(bytes) && bytes.size() <= kMaxFileBytes;
}

}  // namespace platform
