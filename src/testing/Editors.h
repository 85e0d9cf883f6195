#pragma once
// Several editors on one base directory at once, each a process of its own, for the
// tests of what their writes to one profile and to one day's log leave behind.

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// What every editor of a run does; editor number p does it as "P<p>".
struct EditorJob {
    enum class Kind {
        // As an editor saving often: `rounds` times one key of its own into `profile` and
        // one record into the "main" log of `base`, all at the time `now`. Status 0 when
        // every write succeeded.
        KeysAndRecords,
        // Saves "Editor<p>" as the player's name into `profile` over the bytes of the file
        // `readCopy` (what every editor read before any saved): kSavedStatus, or
        // kChangedStatus when the file changed on disk meanwhile; 1 when it failed.
        SaveOverReading,
    };
    Kind kind = Kind::KeysAndRecords;
    std::string profile;   // path texts
    std::string base;      // KeysAndRecords
    std::string readCopy;  // SaveOverReading
    int rounds = 0;
    std::time_t now = 0;
};

inline constexpr int kSavedStatus = 10;
inline constexpr int kChangedStatus = 11;

// The job of editor `editor`, in this process; its exit status.
int DoEditorJob(const EditorJob& job, int editor);

// Each build's: starts `count` editors at once, each in a process of its own doing `job`,
// and gives their exit statuses in order (nullopt for one that did not end as a process
// does, or did not start).
std::vector<std::optional<int>> RunEditors(int count, const EditorJob& job);

}  // namespace testing_support
