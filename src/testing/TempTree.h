#pragma once
// A temporary directory tree for one test, removed again when the test ends.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace testing_support {

class TempTree {
  public:
    // Makes a fresh directory under /tmp whose path holds no "." (the catalog rules read
    // extensions from whole paths).
    TempTree();
    // The same below the directory at host path `parent` (a file system of a test's own).
    explicit TempTree(const std::string& parent);
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The host path (UTF-8, "/") of the root, or of `rel` below it.
    const std::string& Root() const { return m_root; }
    std::string Host(std::string_view rel = {}) const;
    // The same place as a program path text (CP1251, "\"), as the directory search reports it.
    std::string Text(std::string_view rel = {}) const;

    // Writes `bytes` to `rel`, creating the directories on the way.
    void Write(std::string_view rel, std::string_view bytes) const;
    void MakeDir(std::string_view rel) const;
    // Makes the file `rel` `size` bytes long, sparse where the file system can (the size
    // costs no disk).
    void SetSize(std::string_view rel, std::uint64_t size) const;
    // Sets the last write (and access) time of `rel` to `seconds` before now.
    void SetAge(std::string_view rel, int seconds) const;
    // Makes the file `rel` read-only as a person does: no write permission at all (mode
    // 0444) on Linux, the read-only attribute on Windows.
    void SetReadOnly(std::string_view rel) const;
    std::string Read(std::string_view rel) const;
    bool Exists(std::string_view rel) const;

  private:
    std::string m_root;
};

// Recursively removes a host path; ignores errors.
void RemoveTree(const std::string& hostPath);

// Seconds since 1970 of a local date and time.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second);

// UTF-8 source text to the program's CP1251.
std::string Cp(std::string_view utf8);

}  // namespace testing_support
