#pragma once
// A plan carried out: its files changed side by side, each by the editor's own write rules
// and only while it holds what the plan read, with a record of each in the log "admin".

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "admin/Plan.h"
#include "catalog/CatalogScanner.h"
#include "platform/FileFailure.h"

// The log of the administrator's tool: a record per file changed.
inline constexpr const char* kAdminLog = "admin";

// The text of the record of one file changed by change `id`: `[CHANGE]:"<id>" add
// [FILE]:"users\anna\cfg\race.ucfg" [COMMAND]:"add-game race.ucfg --all"`; an undo's
// records begin with [UNDO].
std::string AdminRecord(bool undo, const std::string& id, const std::string& command,
                        const FileChange& change);

// How many files a plan writes at once. A save is a chain of some dozens of round trips
// to a share (the lock, the temporary, the flushes, the rename), one after another; more
// of them side by side than a walk's reads keep the share busy rather than waiting.
inline constexpr unsigned kApplyThreads = 64;

// The log records are written a batch at a time: one write for up to this many.
inline constexpr std::size_t kRecordsPerWrite = 256;

struct ApplyOutcome {
    std::vector<ChangeResult> results;  // in the order of the changes
    platform::FileResult log;           // the first log write that failed, if one did
};

// Carries out `changes` below `baseDir` (their files joined to it with "\"), up to
// walk.threads at once: an Add makes its file only where nothing has its name, a Change
// replaces the bytes the plan read, a Remove removes a file that holds them, each with the
// editor's write rules (written aside, flushed and renamed or linked, under the save's
// lock; links, special and read-only files refused; the read limit). `record` gives the
// log text of each change carried out; the texts go to kAdminLog in batches, in one write
// each. `progress` is told the changes done of all, from any thread, one call at a time.
ApplyOutcome ApplyChanges(const std::string& baseDir, const std::vector<FileChange>& changes,
                          const std::function<std::string(const FileChange&)>& record,
                          const CatalogWalk& walk,
                          const std::function<void(std::size_t, std::size_t)>& progress = {});

// The file's path text below the base directory.
std::string BasePath(const std::string& baseDir, const std::string& file);
