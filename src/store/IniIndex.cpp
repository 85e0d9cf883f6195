/*
 * Goes through the INI text once and fills a map of sections, each holding its key lines in order
 * and a second map from lower-case name to the position of its first line. A lookup trims the
 * asked name, lowers it as the constructor did and goes through Find, so it costs hash lookups and
 * no new scan of the text.
 */
#include "store/IniIndex.h"

#include "platform/IniFile.h"
#include "platform/Text.h"

namespace {

// A name as a reader passes it: spaces around it removed, nothing from a NUL on.
std::string_view CallerName(std::string_view s) {
    s = s.substr(0, s.find('\0'));
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

}  // namespace

IniIndex::IniIndex(std::string_view text) {
    Section* current = nullptr;
    platform::ForEachIniLine(text, [&](const platform::IniLine& line) {
        if (line.kind == platform::IniLine::Kind::Section) {
            // Only the first copy of a repeated section is read.
            auto [it, first] = m_sections.try_emplace(platform::LowerCp1251(line.name));
            // Null makes the key lines under a repeated header be skipped, like those before the
            // first header. The pointer stays good as sections are added, since an unordered_map
            // does not move its elements when it grows.
            current = first ? &it->second : nullptr;
        } else if (line.kind == platform::IniLine::Kind::Key && current != nullptr) {
            // The size before the push is the position the new line gets. For NAME=Anna, then
            // name=second, "name" stays at 0 and the second line is reached only through Keys.
            current->first.try_emplace(platform::LowerCp1251(line.name), current->keys.size());
            current->keys.push_back({line.name.substr(0, line.name.find('\0')), line.value});
        }
    });
}

const IniIndex::Section* IniIndex::Find(std::string_view section) const {
    section = CallerName(section);
    // A name of spaces only ends here too, even if the text has a section with an empty name.
    if (section.empty())
        return nullptr;
    const auto it = m_sections.find(platform::LowerCp1251(section));
    return it == m_sections.end() ? nullptr : &it->second;
}

bool IniIndex::HasSection(std::string_view section) const {
    return Find(section) != nullptr;
}

std::optional<std::string_view> IniIndex::WholeValue(std::string_view section,
                                                     std::string_view key) const {
    const Section* found = Find(section);
    key = CallerName(key);
    if (found == nullptr || key.empty())
        return std::nullopt;
    const auto it = found->first.find(platform::LowerCp1251(key));
    if (it == found->first.end())
        return std::nullopt;
    return found->keys[it->second].value;
}

std::string IniIndex::Value(std::string_view section, std::string_view key) const {
    const auto value = WholeValue(section, key);
    // A missing key and an empty value both give "" here; WholeValue tells them apart.
    return value ? std::string(value->substr(0, platform::kMaxProfileValue)) : std::string();
}

const std::vector<IniIndex::Key>& IniIndex::Keys(std::string_view section) const {
    // Static, as the returned reference must outlive the call.
    static const std::vector<Key> kNone;
    const Section* found = Find(section);
    return found != nullptr ? found->keys : kNone;
}
