#pragma once
// The keys of one INI text, found in one pass, for a reader that asks many of them: a
// profile with thousands of list entries costs one pass, not one per value. Every answer
// is the one the platform's reads give (platform/IniFile.h).

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IniIndex {
  public:
    // A key line of a section: its name and its value as a read gives it, uncut.
    struct Key {
        std::string_view name;
        std::string_view value;
    };

    // Indexes `text`, which must outlive the index (names and values point into it).
    explicit IniIndex(std::string_view text);

    // As platform::IniHasSection.
    bool HasSection(std::string_view section) const;
    // As platform::ReadIniText: the first copy of the section, the first line of the key,
    // cut to platform::kMaxProfileValue; "" when there is none.
    std::string Value(std::string_view section, std::string_view key) const;
    // The same value before the cut; nullopt when the key is not there.
    std::optional<std::string_view> WholeValue(std::string_view section,
                                               std::string_view key) const;
    // The key lines of the section's first copy in the order of the text, as
    // platform::IniKeyNames lists their names; none for a missing section.
    const std::vector<Key>& Keys(std::string_view section) const;

  private:
    struct Section {
        std::vector<Key> keys;
        std::unordered_map<std::string, std::size_t> first;  // by lower-case name
    };
    const Section* Find(std::string_view section) const;

    std::unordered_map<std::string, Section> m_sections;  // by lower-case name
};
