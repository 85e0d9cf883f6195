// The hold as an open handle with the writers' lock taken: opened without sharing for a
// file, as its writer opens it, and with sharing for a directory's lock file, as every
// writer opens that.

#include "platform/WinApi_win32.h"

#include <gtest/gtest.h>

#include "platform/File.h"
#include "testing/FileHold.h"

namespace testing_support {

struct FileHold::Holder {
    platform::win32::Handle file;
};

FileHold::FileHold(const TempTree& tree, std::string_view rel, Of what)
    : FileHold(tree.Host(rel), what) {}

FileHold::FileHold(const std::string& path, Of what) : m_holder(std::make_unique<Holder>()) {
    const std::string host =
        what == Of::File ? path : path + "/" + std::string(platform::kLockFileName);
    m_holder->file =
        platform::win32::OpenFile(platform::win32::WideHost(host), GENERIC_READ | GENERIC_WRITE,
                                  what == Of::File ? 0 : platform::win32::kShareAll,
                                  what == Of::File ? OPEN_EXISTING : OPEN_ALWAYS, 0);
    EXPECT_TRUE(m_holder->file) << "cannot hold " << host;
    if (!m_holder->file)
        return;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(platform::kWriterLockOffset);
    at.OffsetHigh = static_cast<DWORD>(platform::kWriterLockOffset >> 32);
    EXPECT_TRUE(LockFileEx(m_holder->file.Get(),
                           LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        << "cannot lock " << host;
}

FileHold::~FileHold() = default;

}  // namespace testing_support
