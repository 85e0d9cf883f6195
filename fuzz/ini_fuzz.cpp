// libFuzzer target for the INI text reader and writer. The input is split at bytes 0x01:
// the first field is the INI text, then (section, key, value) triples, at most four.
// Seeds: fuzz/corpus/ini/.
//
// Every write and read: no crash. A write whose section and key can round-trip: the key
// reads back what was written (as the reader cleans values), every other key the text
// names reads the same value as before, and writing the same again changes nothing.
// Built and run by fuzz/run.sh (a CMake target, with KESTROVIN_FUZZ).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/IniFile.h"
#include "platform/Text.h"

namespace {

constexpr char kFieldBreak = '\x01';
constexpr int kMaxWrites = 4;

[[noreturn]] void Fault(const char* what, std::string_view section, std::string_view key) {
    std::fprintf(stderr, "ini_fuzz: %s (section \"%.*s\", key \"%.*s\")\n", what,
                 static_cast<int>(section.size()), section.data(), static_cast<int>(key.size()),
                 key.data());
    std::abort();
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view UpToNul(std::string_view s) {
    return s.substr(0, s.find('\0'));
}

bool HasLineBreakOrNul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos;
}

// Names that the writer puts on a line of its own and the reader finds again by: the
// line the writer makes must not read as something else, and the reader compares names
// with their blanks removed.
bool PlainSection(std::string_view s) {
    // "[" + s + "]": the name ends at the first "]"; a leading "[" is part of the name.
    return !s.empty() && !HasLineBreakOrNul(s) && s.find(']') == s.npos && Trim(s) == s;
}

bool PlainKey(std::string_view k) {
    // k + "=" + value: a line beginning with "[" is a section, with ";" a comment, and the
    // key ends at the first "=".
    return !k.empty() && !HasLineBreakOrNul(k) && k.find('=') == k.npos && k.front() != '[' &&
           k.front() != ';' && Trim(k) == k;
}

// What a read gives for a value written as `v`: cut at a NUL, line breaks (CRLF as one)
// as blanks, blanks around removed, one matching pair of outer quotes removed, at most
// 254 characters.
std::string ExpectedRead(std::string_view v) {
    v = UpToNul(v);
    std::string flat;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\r' || v[i] == '\n') {
            if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n')
                ++i;
            flat += ' ';
        } else {
            flat += v[i];
        }
    }
    std::string_view read = Trim(flat);
    if (read.size() >= 2 && (read.front() == '"' || read.front() == '\'') &&
        read.back() == read.front())
        read = read.substr(1, read.size() - 2);
    return std::string(read.substr(0, platform::kMaxProfileValue));
}

// Every (section, key) a text names, found by a scan of its own (so an error shared with
// the reader's line parser cannot hide itself here): a line of the text starting with
// "[" names a section, any other line with "=" a key of the section before it.
std::vector<std::pair<std::string, std::string>> NamedKeys(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> keys;
    std::string section;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == text.npos)
            end = text.size();
        const std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty())
            continue;
        if (line.front() == '[') {
            section = std::string(Trim(line.substr(1, line.find(']') - 1)));
        } else if (const std::size_t eq = line.find('='); eq != line.npos) {
            keys.emplace_back(section, std::string(Trim(line.substr(0, eq))));
        }
        if (keys.size() >= 64)
            break;  // enough to see a write disturb its neighbours
    }
    return keys;
}

std::vector<std::string_view> Fields(std::string_view input) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t at = input.find(kFieldBreak);
        fields.push_back(input.substr(0, at));
        if (at == input.npos)
            break;
        input.remove_prefix(at + 1);
    }
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> fields =
        Fields(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string text(fields[0]);

    int writes = 0;
    for (std::size_t f = 1; f < fields.size() && writes < kMaxWrites; f += 3, ++writes) {
        const std::string_view section = fields[f];
        const std::string_view key = f + 1 < fields.size() ? fields[f + 1] : std::string_view();
        const std::string_view value = f + 2 < fields.size() ? fields[f + 2] : std::string_view();

        if (!PlainSection(section) || !PlainKey(key)) {
            // A name with a line break or a "]" may well add lines of its own; it must
            // still not crash either side.
            platform::WriteIniText(text, section, key, value);
            (void)platform::ReadIniText(text, section, key);
            continue;
        }

        std::vector<std::pair<std::string, std::string>> others;
        std::vector<std::string> before;
        for (auto& named : NamedKeys(text)) {
            // Read back by name, a name is what the reader makes of a name it is passed:
            // cut at a NUL, blanks around it removed. "NAME  \0x" is the key "NAME".
            if (platform::EqualsNoCaseCp1251(Trim(UpToNul(named.first)), section) &&
                platform::EqualsNoCaseCp1251(Trim(UpToNul(named.second)), key))
                continue;
            before.push_back(platform::ReadIniText(text, named.first, named.second));
            others.push_back(std::move(named));
        }

        platform::WriteIniText(text, section, key, value);

        if (platform::ReadIniText(text, section, key) != ExpectedRead(value))
            Fault("a written key does not read back", section, key);
        for (std::size_t i = 0; i < others.size(); ++i) {
            if (platform::ReadIniText(text, others[i].first, others[i].second) != before[i])
                Fault("a write changed another key", others[i].first, others[i].second);
        }
        const std::string once = text;
        platform::WriteIniText(text, section, key, value);
        if (text != once)
            Fault("writing the same value again changed the text", section, key);
    }
    return 0;
}
