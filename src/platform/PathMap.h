#pragma once
// Windows path texts on the POSIX file system. Path texts are CP1251 with "\" or
// "/" as separators; host paths are UTF-8 with "/".

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A path text of this many characters or more fails, as on Windows.
inline constexpr std::size_t kMaxPath = 260;

// The absolute, normalised form of a path text, written with "\": a relative path is
// resolved against the current directory; ".", ".." and runs of separators are folded.
// "/srv/base/./users" gives "\srv\base\users"; "d:/Games\\Race" gives "D:\Games\Race".
// Empty when the text is empty or either text is kMaxPath characters or longer.
std::optional<std::string> FullPathName(std::string_view path);

// The host path of a path text, each name exactly as written. Empty when FullPathName
// fails or the path names a drive that the drive table does not map.
std::optional<std::string> HostPath(std::string_view path);

// As HostPath, but a name that does not exist with that exact letter case is replaced
// by the one name in its directory that matches it without regard to case (when there
// is exactly one). Names on disk that code page 1251 cannot hold never match: their
// converted form is lossy. Costs a directory read per such name: callers try HostPath
// first.
std::optional<std::string> ResolveHostPath(std::string_view path);

// The host path of something that exists at `path` (exact names first, then the
// case-insensitive resolution); empty when nothing does.
std::optional<std::string> ExistingHostPath(std::string_view path);

// A host path with every link, "." and ".." resolved (realpath); empty when it leads
// nowhere.
std::optional<std::string> RealHostPath(const std::string& hostPath);

// The resolved host path of what a path text names; empty when nothing is there.
std::optional<std::string> CanonicalHostPath(std::string_view path);

// The drive table is read from KESTROVIN_DRIVES ("D=/mnt/games;K=/srv/share") at first
// use; this reads it again (for tests that change the variable).
void ReloadDriveTable();

// The host form of a host path's name component list, for reporting: "/a/b" -> "\a\b".
std::string HostToPathText(std::string_view hostPath);

}  // namespace platform
