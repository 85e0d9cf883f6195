#pragma once
// The shell's copy of a directory's contents into another directory.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileFailure.h"

namespace platform {

struct CopyProgress {
    std::size_t filesDone = 0;
    std::size_t filesTotal = 0;
    std::string current;  // path text of the file being copied
};

// Called before each file and once at the end; returning false stops the copy.
using CopyProgressFn = std::function<bool(const CopyProgress&)>;

// What a copy left out, and why.
struct CopyFailure {
    std::string path;  // the path text of its source
    FileFailure failure;

    bool operator==(const CopyFailure&) const = default;
};

// Copies every file and directory inside `fromDir` into `toDir` (which must exist),
// recursively, creating directories and replacing files without asking. Symbolic links
// are copied as what they lead to; a link back to a directory already being copied is
// skipped. True when everything was copied. What could not be copied (a file that cannot
// be read or written, a directory that cannot be read or made, a broken link, `fromDir`
// itself when it cannot be read or `toDir` is no directory) is added to `failed` as the
// path text of its source with the reason, in the order met; the rest is copied all the
// same.
// On Windows the copy is the shell's: it shows its own progress window and reports its
// own errors. `progress` is then asked once, before the copy (false: nothing is copied),
// and `failed` names only a source or target that cannot be used at all.
bool CopyDirectoryContents(std::string_view fromDir, std::string_view toDir,
                           const CopyProgressFn& progress = {},
                           std::vector<CopyFailure>* failed = nullptr);

// The same copy without any window, for a program that has none: on Windows too every
// file is copied as CopyFileWhole copies it and every one left out is added to `failed`
// with its reason, the rest copied all the same.
bool CopyDirectoryQuietly(std::string_view fromDir, std::string_view toDir,
                          std::vector<CopyFailure>* failed = nullptr);

}  // namespace platform
