// The editors as forked children of the test.

#include <sys/wait.h>
#include <unistd.h>

#include "testing/Editors.h"

namespace testing_support {

std::vector<std::optional<int>> RunEditors(int count, const EditorJob& job) {
    std::vector<pid_t> children;
    for (int p = 0; p < count; ++p) {
        const pid_t pid = fork();
        // _exit keeps the child from running the rest of the test, or its exit handlers, a second
        // time.
        if (pid == 0)
            _exit(DoEditorJob(job, p));
        children.push_back(pid);
    }
    std::vector<std::optional<int>> statuses;
    for (pid_t pid : children) {
        int status = 0;
        // A failed fork left -1 in the list; waitpid would take that as "any child", hence the
        // check of pid first.
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            statuses.push_back(WEXITSTATUS(status));
        else
            statuses.push_back(std::nullopt);
    }
    return statuses;
}

}  // namespace testing_support
