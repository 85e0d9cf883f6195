#pragma once
// Facts about what a path text names that only a check of the store asks: which files
// are one file under several names, where a link points when it leads nowhere, and
// whether a drive is there at all. Nothing is opened for writing, nothing changes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What tells one file from another however it is named (device and inode, or volume
// serial number and file index), and how many names it has.
struct FileLinks {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t names = 1;
};

// The identity and name count of the regular file at `path` (links followed); nullopt
// when there is none or it cannot be asked.
std::optional<FileLinks> LinksOf(std::string_view path);

// The text a symbolic link at `path` holds (where it points, as written; a host path on
// Linux); nullopt when `path` is no link or the text cannot be read.
std::optional<std::string> LinkText(std::string_view path);

// True when the drive `letter` ("D") names a place: on Linux a drive the drive table
// (KESTROVIN_DRIVES) maps, on Windows a drive the system has.
bool DriveExists(char letter);

// True where drives come from the drive table (Linux), so a missing one is mapped there.
bool DrivesComeFromTable();

}  // namespace platform
