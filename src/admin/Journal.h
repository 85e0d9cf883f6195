#pragma once
// The journal of an applied change: under <base>\global\backup\<id>\ the bytes every file
// held before and is to hold after, and the list of what the change does, written whole
// before the first file changes, so the change can be taken back, also after a tool was
// killed halfway. Its directory claims the change's ID.
//
//   data-0001 ...  the bytes, each distinct text once (one template copied to every
//                  player is held once), at most kJournalPartBytes a file
//   list-0001 ...  a line per file: action, file, where its bytes before and after are
//   journal        what the change is (ID, time, computer, user, command, counts); it
//                  is written last, so a journal is complete when it is there
//   taken-back     made when the change was taken back
// Every file appears only with its whole contents (written aside, flushed, linked).

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "admin/Plan.h"
#include "platform/FileFailure.h"

// Each journal file holds at most this much, well below the read limit.
inline constexpr std::size_t kJournalPartBytes = std::size_t{8} * 1024 * 1024;

// <base>\global\backup and a change's directory below it.
std::string BackupDir(const std::string& baseDir);
std::string JournalDir(const std::string& baseDir, const std::string& id);

// The ID of a change made at `when` (local time), the `sequence`-th of its second:
// "20261216-140309-00". IDs sort in the order they were given.
std::string ChangeId(std::time_t when, int sequence);

// True for a text ChangeId can give.
bool IsChangeId(const std::string& text);

// The next ID after every one in <base>\global\backup, from the time `when` on, claimed by
// making its directory with a create that fails when it exists (so two computers never
// get one ID: the second takes the next). Makes "backup" when missing.
platform::FileOutcome<std::string> ClaimChangeId(const std::string& baseDir, std::time_t when);

// What a journal says of its change.
struct JournalHeader {
    std::string id;
    std::string time;      // "16-12-2026 14:03:09", as the player stamps write it
    std::string computer;  // QuerySystemName
    std::string user;
    std::string command;       // as given (CP1251)
    std::string newPlayerDir;  // new-player: "users\user_..."
    std::size_t added = 0, changed = 0, removed = 0;
};

// Writes the journal of `changes` into the claimed directory of `header.id`.
platform::FileResult WriteJournal(const std::string& baseDir, const JournalHeader& header,
                                  const std::vector<FileChange>& changes);

struct Journal {
    JournalHeader header;
    std::vector<FileChange> changes;  // in the order of the change
    bool takenBack = false;
    std::string takenBackText;  // "16-12-2026 15:00:00 CLUB07 admin"
};

// Why a journal could not be read.
enum class JournalFailure { None, Missing, Incomplete, Damaged };

struct JournalRead {
    JournalFailure failure = JournalFailure::None;
    Journal journal;
};

// The journal of change `id`, its bytes checked against the sums it holds.
JournalRead ReadJournal(const std::string& baseDir, const std::string& id);

// The complete journals in ID order, without their bytes.
std::vector<Journal> ListJournals(const std::string& baseDir);

// Marks change `id` taken back: `text` says when and by whom.
platform::FileResult MarkTakenBack(const std::string& baseDir, const std::string& id,
                                   const std::string& text);
