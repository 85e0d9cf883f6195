#pragma once
// What the file service's backends share: the names of the temporaries an atomic write
// makes, the bounded read, the atomic edit's modes, and the test seam that makes writes,
// flushes and renames fail.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace platform {

inline constexpr std::string_view kTemporaryPrefix = ".kestrovin-";

// How a read of a whole file ended.
enum class ReadEnd { Whole, TooLarge, Failed };

// Reads a whole file that had `size` bytes (at most `limit`) into `out` through `read`,
// which reads up to `asked` bytes at `offset` into `into` and gives how many it read (0 at
// the end, negative on failure, the system's error left as its last). The file may grow
// while it is read: TooLarge when it grows past `limit`, Failed when a read fails.
ReadEnd ReadGrowing(
    std::size_t size, std::size_t limit, std::string& out,
    const std::function<std::ptrdiff_t(char* into, std::size_t asked, std::size_t offset)>& read);

// Counts one operation and tells whether the test seam wants it to fail.
bool InjectedFailure(FileOp op);

// Runs an atomic write's edit on `bytes`. A result past the read limit is refused: saved,
// the file would read as unreadable from then on, and every later edit of it would be
// refused too.
inline FileResult EditWithinReadLimit(const FileEdit& edit, std::string& bytes) {
    FileResult edited = edit(bytes);
    if (edited && bytes.size() > kMaxFileBytes)
        return FileFailure{FileFailure::Reason::TooLarge};
    return edited;
}

// Which files an atomic edit may make or replace.
enum class EditMode {
    CreateOrReplace,
    CreateOnly,   // NameTaken where something has the name
    ReplaceOnly,  // MissingFile where nothing has it; nothing is made
};

// EditFileAtomically (File.h) with a mode. Each backend's.
FileResult EditFile(std::string_view path, const FileEdit& edit, EditMode mode);

}  // namespace platform
