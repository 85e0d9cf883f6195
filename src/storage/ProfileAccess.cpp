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
    const long long count =
        static_cast<long long>(fullPath.size()) - static_cast<long long>(marker.size()) - position;
    if (count <= 0)
        return {};
    return std::string(fullPath.substr(fullPath.size() - static_cast<std::size_t>(count)));
}
