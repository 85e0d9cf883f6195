/*
 * Carries out one editor's part in a concurrent run and reduces the outcome to an exit status,
 * which can cross a process boundary. DoEditorJob chooses between repeated key and log writes and
 * a single checked save over bytes read earlier.
 */
#include "testing/Editors.h"

#include <span>

#include "platform/Clock.h"
#include "platform/File.h"
#include "storage/EventLog.h"
#include "storage/ProfileAccess.h"

namespace testing_support {
namespace {

int WriteKeysAndRecords(const EditorJob& job, int editor) {
    platform::SetClockForTests([now = job.now] { return now; });  // one day's file for all
    bool ok = true;
    for (int r = 0; r < job.rounds; ++r) {
        const std::string tag = "P" + std::to_string(editor) + "R" + std::to_string(r);
        // The write stands before "&& ok", so a failure is remembered without stopping later
        // writes. Editor 2 in round 0 writes the key P2R0; no two editors share a key.
        ok = WriteIniValues(job.profile, "KEYS", {{tag.c_str(), "value of " + tag}}) && ok;
        ok = WriteLog(job.base, "main", "record " + tag + " " + std::string(200, 'x')) && ok;
    }
    return ok ? 0 : 1;
}

int SaveOverReading(const EditorJob& job, int editor) {
    const auto read = platform::ReadFileBytes(job.readCopy);
    if (!read)
        return 2;
    const std::string name = "Editor" + std::to_string(editor);
    const platform::ProfileWrite write{"GLOBAL", "NAME", name};
    // The expected contents come from readCopy, not from a fresh read of the profile.
    const CheckedSave save = WriteIniValuesIfUnchanged(job.profile, std::span(&write, 1), *read);
    return save.outcome == SaveOutcome::Saved           ? kSavedStatus
           : save.outcome == SaveOutcome::ChangedOnDisk ? kChangedStatus
                                                        : 1;
}

}  // namespace

int DoEditorJob(const EditorJob& job, int editor) {
    return job.kind == EditorJob::Kind::KeysAndRecords ? WriteKeysAndRecords(job, editor)
                                                       : SaveOverReading(job, editor);
}

}  // namespace testing_support
