// The editors as test peers (kestrovin-testpeer "editor"), each a process of its own.

#include <chrono>
#include <memory>

#include "testing/Editors.h"
#include "testing/WinProcess_win32.h"

namespace testing_support {

namespace {

// As kestrovin-testpeer takes them.
std::vector<std::string> EditorArguments(const EditorJob& job, int editor) {
    // The first word selects the job and the rest are read by position, with numbers as decimal
    // text. Editor 1 with 3 rounds gives keys, the profile, the base, 1, 3 and the time.
    if (job.kind == EditorJob::Kind::KeysAndRecords)
        return {"keys",
                job.profile,
                job.base,
                std::to_string(editor),
                std::to_string(job.rounds),
                std::to_string(job.now)};
    return {"save", job.profile, job.readCopy, std::to_string(editor)};
}

}  // namespace

std::vector<std::optional<int>> RunEditors(int count, const EditorJob& job) {
    std::vector<std::unique_ptr<PeerProcess>> editors;
    // All peers are created before the first Wait, so that they overlap.
    for (int p = 0; p < count; ++p)
        editors.push_back(std::make_unique<PeerProcess>(EditorArguments(job, p)));
    std::vector<std::optional<int>> statuses;
    for (auto& editor : editors) {
        std::optional<DWORD> code;
        // A peer with a problem is not waited for but still gets an entry, so index p stays editor
        // p's status.
        if (editor->Problem().empty())
            code = editor->Wait(std::chrono::seconds(120));
        statuses.push_back(code ? std::optional<int>(static_cast<int>(*code)) : std::nullopt);
    }
    return statuses;
}

}  // namespace testing_support
