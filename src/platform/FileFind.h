#pragma once
// A directory search: the entries of one directory that match a wildcard pattern, in the
// order Windows' own file system lists them (see ListedBefore), whatever the order of the
// disk or share they come from, so every list is the same on every system and a person
// finds a name where it belongs. Entries whose names code page 1251 cannot hold
// are never yielded (no path text could name them again: their "?" form would name
// something else), nor are the temporaries of an atomic write.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Part.h"

namespace platform {

// What tells one directory from another, however it is reached: device and inode, or
// volume serial number and file index.
using DirectoryIdentity = std::pair<std::uint64_t, std::uint64_t>;

// Windows wildcard match without regard to letter case: "*" any run, "?" one character;
// "*.*" and "*" match every name, also names without a ".".
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The order of a directory listing on Windows' own disks: "." and ".." first, then the
// names (CP1251) compared as upper case, character by character in UTF-16 code units (so
// "Ё" before "А", "_" after the letters). Names equal in upper case, which only a
// case-sensitive file system holds, keep an order of their own: capitals first.
bool ListedBefore(std::string_view a, std::string_view b);

// One entry of a search, as a value: it answers the questions the search answers for its
// current entry, later and from any thread, while the search it came from is still open
// (it refers to the searched directory). What it is, is asked of the file system by the
// entry's name on disk, once, when first needed.
class FoundEntry {
  public:
    FoundEntry() = default;
    ~FoundEntry() = default;
    FoundEntry(const FoundEntry&);
    FoundEntry& operator=(const FoundEntry&);
    FoundEntry(FoundEntry&&) noexcept = default;
    FoundEntry& operator=(FoundEntry&&) noexcept = default;

    // The name (CP1251) and the full path: the search directory's full path name, "\" and
    // the name.
    const std::string& GetFileName() const { return m_name; }
    std::string GetFilePath() const;
    bool IsDots() const { return m_name == "." || m_name == ".."; }
    // Follows a symbolic link; false for a broken one.
    bool IsDirectory() const;
    // True for a symbolic link (to anything).
    bool IsLink() const;
    // The host path of what the entry leads to, every link resolved; empty when it leads
    // nowhere. Compare with CanonicalHostPath of a directory to tell where a link goes.
    std::optional<std::string> CanonicalHostPath() const;
    // The whole contents of the regular file the entry is (links followed) if it holds
    // at most `limit` bytes, opened by its name in the searched directory.
    std::optional<std::string> ReadBytes(std::size_t limit) const;
    // MayBeWritten (File.h) of what the entry names, asked by its name in the searched
    // directory.
    bool MayBeWritten() const;

  private:
    friend class FileFind;
    // What the backend knows of the entry.
    struct Impl;
    std::string m_name;
    // The search's own current entry is reused from entry to entry; a copy is a value.
    std::unique_ptr<Impl, DeletePart<Impl>> m_impl;
};

// An entry of a directory that a search leaves out: a temporary of an atomic write, or a
// name code page 1251 cannot hold. The name is the host's (UTF-8); a temporary's last
// write time comes with it.
struct LeftOutEntry {
    std::string hostName;
    bool temporary = false;
    std::optional<std::chrono::system_clock::time_point> modified;
};

class FileFind {
  public:
    FileFind();
    ~FileFind();
    FileFind(const FileFind&) = delete;
    FileFind& operator=(const FileFind&) = delete;

    // Starts a search for `search`: a directory, a separator and a pattern ("D:\base\*.*").
    // The directory is read whole here. True when it could be read and at least one name
    // (the dots included) matched; the search then stands before the first match.
    bool FindFile(std::string_view search);

    // Searches the directory an entry of another search names, as
    // FindFile(dir.GetFilePath() + pattern) would, pattern beginning with a separator
    // ("\\*.lcfg"); the directory is opened by its name in the directory it was found in.
    bool FindFileIn(const FoundEntry& dir, std::string_view pattern);

    // Moves to the next match; false when there is none left.
    bool FindNextFile();

    void Close();

    // The current entry (see FoundEntry), and its questions asked directly.
    const FoundEntry& Current() const { return m_current; }
    const std::string& GetFileName() const { return m_current.GetFileName(); }
    std::string GetFilePath() const { return m_current.GetFilePath(); }
    bool IsDots() const { return m_current.IsDots(); }
    bool IsDirectory() const { return m_current.IsDirectory(); }
    bool IsLink() const { return m_current.IsLink(); }
    std::optional<std::string> CanonicalHostPath() const { return m_current.CanonicalHostPath(); }
    // The identity of the directory being searched.
    DirectoryIdentity SearchIdentity() const;
    // What the last search started left out of its directory, whatever the pattern, in
    // the order the directory gave it; kept after the search is closed.
    const std::vector<LeftOutEntry>& LeftOut() const { return m_leftOut; }

  private:
    friend class FoundEntry;
    struct Impl;
    // A search text's parts: its directory as given ("." when it names none) and as the
    // search reports it (the full path name, no "\" at its end), and its pattern; nullopt
    // when it names no directory.
    struct SearchParts {
        std::string_view dirPart, pattern;
        std::string dirText;
    };
    static std::optional<SearchParts> PartsOf(std::string_view search);
    // A new entry named `name` at the end of m_found, for the backend to fill.
    FoundEntry::Impl& AddFound(std::string name);
    // Starts on an opened directory: its identity, its entries (the POSIX backend).
    bool Begin(std::shared_ptr<Impl> impl);
    // Reads every matching entry of the opened directory into m_found (each backend).
    void ReadEntries();
    // Puts what ReadEntries found in listing order, before the first; false when there is
    // nothing, and the search is closed then.
    bool Start();

    std::shared_ptr<Impl> m_impl;
    std::vector<FoundEntry> m_found;
    std::vector<LeftOutEntry> m_leftOut;
    std::size_t m_next = 0;
    FoundEntry m_current;
};

}  // namespace platform

KESTROVIN_COPYABLE_PART(platform::FoundEntry::Impl);
