// The hold as an open handle that shares nothing: every other open fails while it lives.

#include "platform/WinApi_win32.h"

#include <gtest/gtest.h>

#include "testing/FileHold.h"

namespace testing_support {

struct FileHold::Holder {
    platform::win32::Handle file;
};

FileHold::FileHold(const TempTree& tree, std::string_view rel)
    : m_holder(std::make_unique<Holder>()) {
    m_holder->file = platform::win32::OpenFile(platform::win32::WideHost(tree.Host(rel)),
                                               GENERIC_WRITE, 0, OPEN_EXISTING, 0);
    EXPECT_TRUE(m_holder->file) << "cannot hold " << tree.Host(rel);
}

FileHold::~FileHold() = default;

}  // namespace testing_support
