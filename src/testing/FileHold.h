#pragma once
// A file held as the writer that changes it holds it, for as long as the hold lives: its
// writers' lock taken (on Linux by another process, on Windows through a handle of its
// own, opened without sharing as a log's or a temporary's writer opens it).

#include <memory>
#include <string>
#include <string_view>

#include "testing/TempTree.h"

namespace testing_support {

class FileHold {
  public:
    enum class Of {
        File,       // `rel` itself, as a log record's or a temporary's writer holds it
        Directory,  // the lock of the directory `rel`, as a writer of a file there holds
                    // it while it saves (its lock file made where missing)
    };
    FileHold(const TempTree& tree, std::string_view rel, Of what = Of::File);
    // The same at a host path.
    explicit FileHold(const std::string& hostPath, Of what = Of::File);
    ~FileHold();
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

  private:
    struct Holder;  // each build's
    std::unique_ptr<Holder> m_holder;
};

}  // namespace testing_support
