#pragma once
// Where the shared files live and the three storage operations every part of the
// program uses: the base directory, one INI value, and whether a file can be opened.

#include <deque>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileFailure.h"
#include "platform/IniFile.h"

// The configuration file, relative to the current directory.
inline constexpr const char* kConfigFile = "system\\kestrovin.ini";

// The base directory from [CLIENT] SERVER of the configuration file, every "/" written as
// "\" and without separators at its end (but for a root: "\", "D:\"); false (and
// `baseDir` unchanged) when the file, the key or the value is missing or empty.
bool ReadBaseDir(std::string& baseDir);

// One read of a profile file, for taking several of its values: the file is read once,
// and every value comes from the same contents. Values as platform::ReadProfileString
// gives them.
class IniSnapshot {
  public:
    explicit IniSnapshot(const std::string& file);
    // The contents of a file already read.
    static IniSnapshot OfBytes(std::string bytes);
    std::string Value(const std::string& section, const std::string& key) const;
    // The bytes read ("" for a missing or unreadable file).
    const std::string& Bytes() const { return m_text; }

  private:
    IniSnapshot() = default;
    std::string m_text;
};

// Writes keys of one section in order, replacing the file once; fails, with the file
// unchanged, when it could not be written, and says why.
struct IniValue {
    const char* key;
    std::string value;
};
platform::FileResult WriteIniValues(const std::string& file, const std::string& section,
                                    std::initializer_list<IniValue> values);

// The writes that save a profile, in order, and the texts made for them: the writes
// point into these texts (a deque never moves its elements) and into the values the
// writes were made from.
struct ProfileWrites {
    std::deque<std::string> texts;
    std::vector<platform::ProfileWrite> writes;
};

// How a save of a profile ended.
enum class SaveOutcome {
    Saved,
    Failed,         // the file could not be written; it is unchanged
    ChangedOnDisk,  // the file no longer holds what the editor read; nothing was written
    Cancelled,      // the user kept the file as it is
};

// Applies `writes` in one atomic, locked replacement of `file`, but only while the file
// still holds `expected` (the bytes read before, "" for a file that was missing). The
// check is made under the write lock, so no other saver comes between it and the write.
// `bytes` holds what was written (Saved) or what the file holds now (ChangedOnDisk);
// `failure` says why it was not written (Failed; ChangedOnDisk for ChangedOnDisk).
struct CheckedSave {
    SaveOutcome outcome;
    std::string bytes;
    platform::FileFailure failure{};
};
CheckedSave WriteIniValuesIfUnchanged(const std::string& file,
                                      std::span<const platform::ProfileWrite> writes,
                                      const std::string& expected);

// A key a save would write that both the editor and someone else changed, to other values.
struct KeyConflict {
    std::string section;
    std::string key;
    bool operator==(const KeyConflict&) const = default;
};

// A save merged by key into the file as it is now (`current`), when the editor read
// `base`: a key the editor changed (its value, as a read would give it back, differs from
// what `base` reads) is written; a key the editor did not change is written too where the
// file did not change it either (so a save of an untouched file is the save it always
// was), and keeps the file's value where the file changed it. `conflicts` are the keys
// changed on both sides to different values; they are among `writes`, the editor's value
// going in, which is what the question over them offers. `believed` is the profile as the
// editor knows it afterwards: `current` with every one of the editor's values, so a later
// save takes a key kept for the file as unchanged by the editor and keeps it again.
struct MergedWrites {
    std::vector<platform::ProfileWrite> writes;
    std::vector<KeyConflict> conflicts;
};
MergedWrites MergeProfileWrites(std::string_view base, std::string_view current,
                                std::span<const platform::ProfileWrite> writes);

// How a save merged by key ended.
enum class MergeOutcome {
    Saved,
    Failed,       // the file could not be written; it is unchanged
    BothChanged,  // a key changed on both sides: nothing written until the user agrees
    Removed,      // the file the editor read is gone: not made again until the user agrees
};

struct MergedSave {
    MergeOutcome outcome = MergeOutcome::Failed;
    std::string bytes;     // Saved: what the file holds; BothChanged: what it held then
    std::string believed;  // Saved: the profile as the editor knows it now
    std::vector<KeyConflict> conflicts;  // BothChanged
    platform::FileFailure failure{};     // Failed
};

// Writes `writes` into `file` merged by key (MergeProfileWrites) over what the file holds
// under the write lock, when the editor read `base` ("" for a file that was missing). A
// key changed on both sides writes nothing (BothChanged) unless the file holds exactly
// `overDisk`, the text the user agreed to write over. A file that held `base` and is gone
// is not made again (Removed) unless `remake`; then it is made only where no file has the
// name. A file that was missing is made.
MergedSave SaveMergedByKey(const std::string& file, std::span<const platform::ProfileWrite> writes,
                           const std::string& base, const std::optional<std::string>& overDisk,
                           bool remake);

// The message of a failed save of `file` (a path text): `heading`, then a line with the
// file as a user finds it in the base directory `baseDir` ("users\anna\user.lcfg"; a file
// elsewhere in full), then a line with why, in Russian. CP1251, as every program text.
std::string SaveFailureText(std::string_view heading, const std::string& baseDir,
                            const std::string& file, const platform::FileFailure& failure);

// The text after `marker` ("\base") in a full path: the last (length - marker length -
// position) characters, the position counting -1 when the marker does not occur. When it
// occurs this is the text after its first occurrence.
std::string TextAfterMarker(std::string_view fullPath, std::string_view marker);
