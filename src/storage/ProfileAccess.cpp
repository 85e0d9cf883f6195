#include "storage/ProfileAccess.h"

#include <algorithm>
#include <vector>

#include "platform/File.h"
#include "platform/PathMap.h"
#include "platform/Text.h"

bool ReadBaseDir(std::string& baseDir) {
    std::string value = platform::ReadProfileString(kConfigFile, "CLIENT", "SERVER");
    if (value.empty())
        return false;
    // Paths are found and shortened in their "\" form (the directory search reports them
    // so), so a base directory written with "/" takes that form at once, as a full-path
    // function would give it.
    std::replace(value.begin(), value.end(), '/', '\\');
    // Every path below the base is joined with a separator of its own, so one at its end
    // would double: read back from such a path, a player's directory would be
    // "\\users\anna". A root ("\", "D:\") keeps its separator.
    while (value.size() > 1 && value.back() == '\\' && value[value.size() - 2] != ':')
        value.pop_back();
    baseDir = std::move(value);
    return true;
}

IniSnapshot::IniSnapshot(const std::string& file)
    : m_text(platform::ReadFileBytes(file).value_or(std::string())) {}

IniSnapshot IniSnapshot::OfBytes(std::string bytes) {
    IniSnapshot snapshot;
    snapshot.m_text = std::move(bytes);
    return snapshot;
}

std::string IniSnapshot::Value(const std::string& section, const std::string& key) const {
    return platform::ReadIniText(m_text, section, key);
}

platform::FileResult WriteIniValues(const std::string& file, const std::string& section,
                                    std::initializer_list<IniValue> values) {
    std::vector<platform::ProfileWrite> writes;
    writes.reserve(values.size());
    for (const IniValue& v : values)
        writes.push_back({section, v.key, v.value});
    return platform::WriteProfileStrings(file, writes);
}

CheckedSave WriteIniValuesIfUnchanged(const std::string& file,
                                      std::span<const platform::ProfileWrite> writes,
                                      const std::string& expected) {
    using platform::FileFailure;
    std::string seen;  // what the file held at the last look under the lock
    const platform::FileResult written =
        platform::EditFileAtomically(file, [&](std::string& text) -> platform::FileResult {
            seen = text;
            if (text != expected)
                return FileFailure{FileFailure::Reason::ChangedOnDisk};
            if (!platform::ApplyProfileWrites(text, writes))
                return FileFailure{FileFailure::Reason::EmptyName};
            seen = text;
            return {};
        });
    if (written)
        return {SaveOutcome::Saved, std::move(seen)};
    if (written.Failure().reason == FileFailure::Reason::ChangedOnDisk)
        return {SaveOutcome::ChangedOnDisk, std::move(seen), written.Failure()};
    return {SaveOutcome::Failed, {}, written.Failure()};
}

namespace {

// A value as a read of the file would give it back once written: line breaks made blanks,
// blanks around it gone, one pair of quotes taken off, cut to the read limit.
std::string AsRead(const platform::ProfileWrite& w) {
    std::string text;
    if (!platform::WriteIniText(text, w.section, w.key, w.value))
        return {};
    return platform::ReadIniText(text, w.section, w.key);
}

// The key's raw value in a text, or none: what tells whether the file changed it.
std::optional<std::string_view> RawValue(std::string_view text, const platform::ProfileWrite& w) {
    const auto span = platform::FindIniValue(text, w.section, w.key);
    if (!span)
        return std::nullopt;
    return text.substr(span->begin, span->end - span->begin);
}

}  // namespace

MergedWrites MergeProfileWrites(std::string_view base, std::string_view current,
                                std::span<const platform::ProfileWrite> writes) {
    MergedWrites merged;
    for (const platform::ProfileWrite& w : writes) {
        const std::string mine = AsRead(w);
        const bool editorChanged = mine != platform::ReadIniText(base, w.section, w.key);
        const bool diskChanged = RawValue(base, w) != RawValue(current, w);
        if (!editorChanged && diskChanged)
            continue;
        if (editorChanged && diskChanged &&
            mine != platform::ReadIniText(current, w.section, w.key))
            merged.conflicts.push_back({std::string(w.section), std::string(w.key)});
        merged.writes.push_back(w);
    }
    return merged;
}

MergedSave SaveMergedByKey(const std::string& file, std::span<const platform::ProfileWrite> writes,
                           const std::string& base, const std::optional<std::string>& overDisk,
                           bool remake) {
    using platform::FileFailure;
    MergedSave save;
    const platform::FileResult written = platform::EditFileAtomically(
        file,
        [&](std::string& text) -> platform::FileResult {
            // "" is what a missing file holds; whether it is missing is asked under the lock,
            // where no other save makes or removes it.
            const bool gone = text.empty() && !base.empty() && !platform::PathExists(file);
            if (gone && !remake)
                return FileFailure{FileFailure::Reason::MissingFile};
            MergedWrites merged = MergeProfileWrites(gone ? "" : base, text, writes);
            if (!merged.conflicts.empty() && overDisk != text) {
                save.bytes = text;
                save.conflicts = std::move(merged.conflicts);
                return FileFailure{FileFailure::Reason::ChangedOnDisk};
            }
            save.believed = text;
            if (!platform::ApplyProfileWrites(text, merged.writes) ||
                !platform::ApplyProfileWrites(save.believed, writes))
                return FileFailure{FileFailure::Reason::EmptyName};
            save.bytes = text;
            return {};
        },
        remake);
    if (written) {
        save.outcome = MergeOutcome::Saved;
        return save;
    }
    save.failure = written.Failure();
    switch (written.Failure().reason) {
        case FileFailure::Reason::ChangedOnDisk:
            save.outcome = MergeOutcome::BothChanged;
            break;
        case FileFailure::Reason::MissingFile:
            save.outcome = MergeOutcome::Removed;
            break;
        case FileFailure::Reason::NameTaken:
            // Made again by someone else since the question: merged into as it is now.
            return SaveMergedByKey(file, writes, base, overDisk, false);
        default:
            save.outcome = MergeOutcome::Failed;
            break;
    }
    return save;
}

std::string SaveFailureText(std::string_view heading, const std::string& baseDir,
                            const std::string& file, const platform::FileFailure& failure) {
    const std::string base = platform::FullPathName(baseDir).value_or(baseDir);
    std::string name = platform::FullPathName(file).value_or(file);
    const bool below = name.size() > base.size() + 1 && name.compare(0, base.size(), base) == 0 &&
                       name[base.size()] == '\\';
    if (below)
        name.erase(0, base.size() + 1);
    return std::string(heading) + "\n" + name + "\n" +
           platform::Utf8ToCp1251(platform::FailureLine(failure, platform::Language::Russian));
}

std::string TextAfterMarker(std::string_view fullPath, std::string_view marker) {
    const std::size_t found = fullPath.find(marker);
    const long long position = found == std::string_view::npos ? -1 : static_cast<long long>(found);
    // Signed, because the count can fall below zero: "\a" with "\base\" gives 2 - 6 + 1 = -3 and
    // so "". For "D:\games\x.lcfg" it is 15 - 6 + 1 = 10, the tail "mes\x.lcfg".
    const long long count =
        static_cast<long long>(fullPath.size()) - static_cast<long long>(marker.size()) - position;
    if (count <= 0)
        return {};
    return std::string(fullPath.substr(fullPath.size() - static_cast<std::size_t>(count)));
}
