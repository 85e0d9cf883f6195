#pragma once
// A file held as the writer that makes it holds it, for as long as the hold lives: on
// Linux an exclusive lock taken by another process, on Windows an open without sharing.

#include <memory>
#include <string_view>

#include "testing/TempTree.h"

namespace testing_support {

class FileHold {
  public:
    FileHold(const TempTree& tree, std::string_view rel);
    ~FileHold();
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

  private:
    struct Holder;  // each build's
    std::unique_ptr<Holder> m_holder;
};

}  // namespace testing_support
