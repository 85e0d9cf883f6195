// The hold as a child process with the writers' lock taken, until its pipe is closed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/File.h"
#include "testing/FileHold.h"

namespace testing_support {

struct FileHold::Holder {
    pid_t pid = -1;
    int release = -1;
};

FileHold::FileHold(const TempTree& tree, std::string_view rel, Of what)
    : FileHold(tree.Host(rel), what) {}

FileHold::FileHold(const std::string& path, Of what) : m_holder(std::make_unique<Holder>()) {
    const std::string hostPath =
        what == Of::File ? path : path + "/" + std::string(platform::kLockFileName);
    int ready[2], release[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(release), 0);
    m_holder->pid = fork();
    if (m_holder->pid == 0) {
        // Only its own ends: a write end of another hold's pipe kept here would keep that
        // hold alive after its owner let go.
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != ready[1] && fd != release[0])
                close(fd);
        }
        const int fd = open(hostPath.c_str(), O_RDWR | (what == Of::File ? 0 : O_CREAT), 0666);
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_start = static_cast<off_t>(platform::kWriterLockOffset);
        range.l_len = 1;
        if (fd < 0 || fcntl(fd, F_OFD_SETLKW, &range) != 0)
            _exit(1);
        char c = 1;
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char c;
    EXPECT_EQ(read(ready[0], &c, 1), 1) << "the holder did not take " << hostPath;
    close(ready[0]);
    m_holder->release = release[1];
}

FileHold::~FileHold() {
    // The child waits for this close; its exit drops the lock, and waitpid reaps it.
    close(m_holder->release);
    waitpid(m_holder->pid, nullptr, 0);
}

}  // namespace testing_support
