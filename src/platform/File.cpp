/*
 * Builds the public edits on EditFile by choosing its mode and the callback that changes the
 * contents, and keeps the counters behind the injected failures. FailFileOp sets a target count
 * for a kind of operation, and InjectedFailure counts each call and reports when that target is
 * reached. Counts and targets are process-wide atomics indexed by FileOp, so a test calls
 * ResetFileOps to clear what an earlier one left.
 */
#include "platform/FileShared.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace platform {
namespace {

std::array<std::atomic<int>, 3> g_opCounts{};
std::array<std::atomic<int>, 3> g_failAt{};

}  // namespace

bool InjectedFailure(FileOp op) {
    const auto i = static_cast<std::size_t>(op);
    const int n = ++g_opCounts[i];
    // A target of 0 means none is set; once the count has passed the target, later calls succeed
    // again.
    return g_failAt[i] != 0 && n == g_failAt[i];
}

FileResult EditFileAtomically(std::string_view path, const FileEdit& edit, bool createOnly) {
    return EditFile(path, edit, createOnly ? EditMode::CreateOnly : EditMode::CreateOrReplace);
}

FileResult ReplaceFileIfUnchanged(std::string_view path, std::optional<std::string_view> expected,
                                  std::string_view bytes) {
    if (!expected) {
        return EditFile(
            path,
            [bytes](std::string& text) {
                text = bytes;
                return FileResult();
            },
            EditMode::CreateOnly);
    }
    return EditFile(
        path,
        [bytes, expected](std::string& text) -> FileResult {
            // Compared inside the edit, with the contents EditFile hands over, so a mismatch ends
            // the edit before `text` is touched.
            if (text != *expected)
                return FileFailure{FileFailure::Reason::ChangedOnDisk};
            text = bytes;
            return {};
        },
        EditMode::ReplaceOnly);
}

bool IsTemporaryName(std::string_view name) {
    return name.substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix && name != kLockFileName;
}

void ResetFileOps() {
    for (auto& c : g_opCounts)
        c = 0;
    for (auto& f : g_failAt)
        f = 0;
}

int FileOpCount(FileOp op) {
    return g_opCounts[static_cast<std::size_t>(op)];
}

void FailFileOp(FileOp op, int nth) {
    // Relative to the count so far: after 3 writes, `nth` 2 sets the target to 5.
    g_failAt[static_cast<std::size_t>(op)] = g_opCounts[static_cast<std::size_t>(op)] + nth;
}

}  // namespace platform
