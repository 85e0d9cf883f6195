#include "admin/ApplyPlan.h"

#include <atomic>
#include <mutex>

#include "platform/File.h"
#include "storage/EventLog.h"
#include "storage/EventRecords.h"

std::string AdminRecord(bool undo, const std::string& id, const std::string& command,
                        const FileChange& change) {
    return std::string(undo ? "[UNDO]:" : "[CHANGE]:") + Quoted(id) + " " +
           std::string(ActionName(change.action)) + " [FILE]:" + Quoted(change.file) +
           " [COMMAND]:" + Quoted(command);
}

std::string BasePath(const std::string& baseDir, const std::string& file) {
    return baseDir + "\\" + file;
}

namespace {

platform::FileResult Carry(const std::string& path, const FileChange& change) {
    switch (change.action) {
        case ChangeAction::Add:
            return platform::ReplaceFileIfUnchanged(path, std::nullopt, *change.after);
        case ChangeAction::Change:
            return platform::ReplaceFileIfUnchanged(path, *change.before, *change.after);
        case ChangeAction::Remove:
            return platform::RemoveFileIfUnchanged(path, *change.before);
    }
    return {};
}

// The records of the changes carried out, written a batch at a time by whichever thread
// fills one, while the others go on with their files.
class RecordBatches {
  public:
    explicit RecordBatches(const std::string& baseDir) : m_base(baseDir) {}

    void Add(std::string text) {
        std::vector<std::string> full;
        {
            const std::lock_guard lock(m_mutex);
            m_pending.push_back(std::move(text));
            if (m_pending.size() < kRecordsPerWrite)
                return;
            full.swap(m_pending);
        }
        Write(full);
    }

    platform::FileResult Finish() {
        std::vector<std::string> rest;
        {
            const std::lock_guard lock(m_mutex);
            rest.swap(m_pending);
        }
        Write(rest);
        const std::lock_guard lock(m_mutex);
        return m_failed;
    }

  private:
    void Write(const std::vector<std::string>& texts) {
        // One batch at a time, so the records stand in the log as the batches were filled.
        const std::lock_guard writing(m_writing);
        const platform::FileResult written = WriteLogRecords(m_base, kAdminLog, texts);
        const std::lock_guard lock(m_mutex);
        if (!written && m_failed)
            m_failed = written;
    }

    const std::string& m_base;
    std::mutex m_mutex;
    std::mutex m_writing;
    std::vector<std::string> m_pending;
    platform::FileResult m_failed;
};

}  // namespace

ApplyOutcome ApplyChanges(const std::string& baseDir, const std::vector<FileChange>& changes,
                          const std::function<std::string(const FileChange&)>& record,
                          const CatalogWalk& walk,
                          const std::function<void(std::size_t, std::size_t)>& progress) {
    ApplyOutcome outcome;
    outcome.results.resize(changes.size());
    RecordBatches records(baseDir);
    std::atomic<std::size_t> done{0};
    std::mutex progressMutex;
    WalkSideBySide(changes.size(), walk, [&](std::size_t i) {
        const FileChange& change = changes[i];
        const platform::FileResult carried = Carry(BasePath(baseDir, change.file), change);
        outcome.results[i].done = static_cast<bool>(carried);
        if (carried)
            records.Add(record(change));
        else
            outcome.results[i].failure = carried.Failure();
        const std::size_t count = ++done;
        if (progress) {
            const std::lock_guard lock(progressMutex);
            progress(count, changes.size());
        }
    });
    outcome.log = records.Finish();
    return outcome;
}
