// The SMB tests' program: where the rig cannot run (no Samba, no smbnetfs, no FUSE, not
// root), it says why and ends with 77, which CTest counts as skipped.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "testing/SmbShare.h"

int main(int argc, char** argv) {
    // A client that ended makes a write to it fail, not the test program end.
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    if (!::testing::GTEST_FLAG(list_tests)) {
        if (const std::string why = testing_support::SmbRigProblem(); !why.empty()) {
            std::printf("skipped: %s\n", why.c_str());
            return 77;
        }
    }
    return RUN_ALL_TESTS();
}
