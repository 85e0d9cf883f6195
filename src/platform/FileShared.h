#pragma once
// What the file service's backends share: the names of the temporaries an atomic write
// makes, the bounded read, the atomic edit's modes, and the test seam that makes writes,
// flushes and renames fail.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/File.h"
#include "platform/GrowingRead.h"

namespace platform {

inline constexpr std::string_view kTemporaryPrefix = ".kestrovin-";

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
