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
    return g_failAt[i] != 0 && n == g_failAt[i];
}

ReadEnd ReadGrowing(
    std::size_t size, std::size_t limit, std::string& out,
    const std::function<std::ptrdiff_t(char* into, std::size_t asked, std::size_t offset)>& read) {
    out.resize(size + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            if (done > limit)
                return ReadEnd::TooLarge;
            out.resize(std::min(out.size() + 4096, limit + 1));
        }
        const std::size_t asked = out.size() - done;
        const std::ptrdiff_t n = read(out.data() + done, asked, done);
        if (n < 0)
            return ReadEnd::Failed;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
        // Fewer bytes than asked, ending exactly at the size the file had: its end. Asking
        // again only to hear "nothing more" is one more round trip on a network share.
        if (static_cast<std::size_t>(n) < asked && done == size)
            break;
    }
    if (done > limit)
        return ReadEnd::TooLarge;
    out.resize(done);
    return ReadEnd::Whole;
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
            if (text != *expected)
                return FileFailure{FileFailure::Reason::ChangedOnDisk};
            text = bytes;
            return {};
        },
        EditMode::ReplaceOnly);
}

bool IsTemporaryName(std::string_view name) {
    return name.substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix;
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
    g_failAt[static_cast<std::size_t>(op)] = g_opCounts[static_cast<std::size_t>(op)] + nth;
}

}  // namespace platform
