#pragma once
// A directory search: the entries of one directory that match a wildcard pattern, in
// the order the file system yields them. Entries whose names code page 1251 cannot hold
// are never yielded (no path text could name them again: their "?" form would name
// something else), nor are the temporaries of an atomic write.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// What tells one directory from another, however it is reached: device and inode, or
// volume serial number and file index.
using DirectoryIdentity = std::pair<std::uint64_t, std::uint64_t>;

// Windows wildcard match without regard to letter case: "*" any run, "?" one character;
// "*.*" and "*" match every name, also names without a ".".
bool MatchesPattern(std::string_view name, std::string_view pattern);

class FileFind {
  public:
    FileFind();
    ~FileFind();
    FileFind(const FileFind&) = delete;
    FileFind& operator=(const FileFind&) = delete;

    // Starts a search for `search`: a directory, a separator and a pattern ("D:\base\*.*").
    // True when the directory could be read and at least one name (the dots included)
    // matched; the search then stands before the first match.
    bool FindFile(std::string_view search);

    // Moves to the next match; false when there is none left.
    bool FindNextFile();

    void Close();

    // The current entry's name (CP1251), its full path (the search directory's full path
    // name, "\" and the name), and what it is. What it is, is asked of the file system
    // by the entry's name on disk.
    const std::string& GetFileName() const { return m_name; }
    std::string GetFilePath() const;
    bool IsDots() const;
    // Follows a symbolic link; false for a broken one.
    bool IsDirectory() const;
    // True for a symbolic link (to anything).
    bool IsLink() const;
    // The identity of the directory being searched.
    DirectoryIdentity SearchIdentity() const;
    // The host path of what the entry leads to, every link resolved; empty when it leads
    // nowhere. Compare with CanonicalHostPath of a directory to tell where a link goes.
    std::optional<std::string> CanonicalHostPath() const;

  private:
    bool Advance();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_name;
};

}  // namespace platform
