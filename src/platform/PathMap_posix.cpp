/*
 * Maps path texts to host paths in two stages: a text is parsed into a drive letter and a list of
 * names, then the names are joined below the directory the drive stands for. Dots are folded on
 * the text alone, before the disk is looked at, so ".." takes away the name before it even where
 * that name is a link. The drive table is the only shared state: it is read from the environment
 * at first use and handed out as a shared pointer, so a reload does not disturb a lookup in
 * progress.
 */
#include "platform/PathMap.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/FileDescriptor_posix.h"
#include "platform/Text.h"

namespace platform {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Indexed by letter, A at 0; an empty entry is a drive that maps to nothing.
struct DriveTable {
    std::array<std::optional<std::string>, 26> roots;
};

// Items that do not fit are skipped without spoiling the rest, and a later item for the same
// letter wins. "k:=/srv/share" sets K, since a colon after the letter is allowed.
DriveTable ParseDriveTable(const char* text) {
    DriveTable table;
    if (text == nullptr)
        return table;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        std::string_view item = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string_view letter = item.substr(0, eq);
        if (letter.size() == 2 && letter[1] == ':')
            letter = letter.substr(0, 1);
        if (letter.size() != 1)
            continue;
        // Lower-casing and then shifting maps both "d" and "D" to "D". Other characters fall
        // outside A to Z: "7" is 55 and becomes 23.
        const char upper = static_cast<char>(LowerCp1251(letter[0]) - 'a' + 'A');
        if (upper < 'A' || upper > 'Z')
            continue;
        std::string root(item.substr(eq + 1));
        // Names are joined with their own "/", so one at the end of the root would double it. A
        // lone "/" is kept here, as it would otherwise look like an empty root.
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        if (root.empty())
            continue;
        table.roots[upper - 'A'] = std::move(root);
    }
    return table;
}

// Guards the pointer only; the table behind it is const and is replaced, not edited.
std::mutex g_tableMutex;
std::shared_ptr<const DriveTable> g_table;

std::shared_ptr<const DriveTable> CurrentTable() {
    std::lock_guard lock(g_tableMutex);
    if (!g_table)
        g_table = std::make_shared<DriveTable>(ParseDriveTable(std::getenv("KESTROVIN_DRIVES")));
    return g_table;
}

// A path text taken apart: an optional drive letter (upper case) and its names (CP1251).
struct ParsedPath {
    char drive = 0;
    std::vector<std::string> names;
};

// Adds to names already present, so ".." in a relative path can climb out of the current
// directory. At the top ".." has nothing to remove and is dropped: "\..\..\a" gives just "a".
void AppendNames(std::string_view text, std::vector<std::string>& names) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i]))
            ++i;
        std::size_t j = i;
        while (j < text.size() && !IsSeparator(text[j]))
            ++j;
        if (j > i) {
            std::string_view name = text.substr(i, j - i);
            if (name == "..") {
                if (!names.empty())
                    names.pop_back();
            } else if (name != ".") {
                names.emplace_back(name);
            }
        }
        i = j;
    }
}

// After a drive the names start at its root, with or without a separator: "D:x" is the same as
// "D:\x". Only a text with neither a drive nor a leading separator takes in the current directory.
std::optional<ParsedPath> Parse(std::string_view path) {
    if (path.empty() || path.size() >= kMaxPath)
        return std::nullopt;
    ParsedPath parsed;
    const bool hasDrive =
        path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (hasDrive) {
        // Clearing bit 0x20 makes an ASCII letter upper case: "d" is 0x64, "D" is 0x44.
        parsed.drive = static_cast<char>(path[0] & ~0x20);
        path.remove_prefix(2);
    } else if (!IsSeparator(path[0])) {
        std::string cwd(4096, '\0');
        if (getcwd(cwd.data(), cwd.size()) == nullptr)
            return std::nullopt;
        cwd.resize(cwd.find('\0'));
        AppendNames(Utf8ToCp1251(cwd), parsed.names);
    }
    AppendNames(path, parsed.names);
    return parsed;
}

std::string ToText(const ParsedPath& parsed) {
    std::string text;
    if (parsed.drive != 0) {
        text += parsed.drive;
        text += ':';
    }
    for (const std::string& name : parsed.names) {
        text += '\\';
        text += name;
    }
    // A root keeps its separator, so no names give "\" or "D:\".
    if (parsed.names.empty())
        text += '\\';
    return text;
}

// The length ToText would give, without building the text.
std::size_t TextLength(const ParsedPath& parsed) {
    // For "D:\Games\Race" this is 2 + 6 + 5 = 13. It has to change together with ToText, as the
    // length limit rests on it.
    std::size_t length = parsed.drive != 0 ? 2 : 0;
    for (const std::string& name : parsed.names)
        length += 1 + name.size();
    return parsed.names.empty() ? length + 1 : length;
}

// The host directory a parsed path starts from: "" for "/", or a drive's root.
std::optional<std::string> HostRoot(const ParsedPath& parsed) {
    if (parsed.drive == 0)
        return std::string();
    auto table = CurrentTable();
    // In range because Parse sets a drive only from a letter, made upper case.
    const auto& root = table->roots[parsed.drive - 'A'];
    if (!root)
        return std::nullopt;
    // "/" becomes an empty text because each name brings its own "/" in front.
    return *root == "/" ? std::string() : *root;
}

// Parse has checked the text as given; the second check is for a short relative path that grows
// past the limit once the current directory is put before it.
std::optional<ParsedPath> ParseFull(std::string_view path) {
    auto parsed = Parse(path);
    if (!parsed || TextLength(*parsed) >= kMaxPath)
        return std::nullopt;
    return parsed;
}

// lstat does not follow links, so a link that leads nowhere still counts as a name. Errors other
// than ENOENT, such as a denied look, count as present too.
bool NameExists(const std::string& hostPath) {
    struct stat st;
    return lstat(hostPath.c_str(), &st) == 0 || errno != ENOENT;
}

// The one entry of `dir` equal to `name` without regard to case, if there is exactly one.
std::optional<std::string> FindNoCase(const std::string& dir, const std::string& name) {
    const UniqueDir d(opendir(dir.empty() ? "/" : dir.c_str()));
    if (!d)
        return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = readdir(d.get())) {
        // "玩家" would read as "??" and be found by any other name that does.
        if (!FitsCp1251(e->d_name) || !EqualsNoCaseCp1251(Utf8ToCp1251(e->d_name), name))
            continue;
        if (found)
            return std::nullopt;
        found = e->d_name;
    }
    return found;
}

// The names of a full path below the host path of its root, each of them handed to
// `add` with the host path so far; nullopt when the path or its root maps to nothing.
std::optional<std::string> HostPathBy(
    std::string_view path,
    const std::function<void(std::string& host, const std::string& name)>& add) {
    auto parsed = ParseFull(path);
    if (!parsed)
        return std::nullopt;
    auto host = HostRoot(*parsed);
    if (!host)
        return std::nullopt;
    for (const std::string& name : parsed->names)
        add(*host, name);
    // Only a path without names below "/" is still empty here.
    if (host->empty())
        *host = "/";
    return host;
}

}  // namespace

std::optional<std::string> FullPathName(std::string_view path) {
    auto parsed = ParseFull(path);
    if (!parsed)
        return std::nullopt;
    return ToText(*parsed);
}

std::optional<std::string> HostPath(std::string_view path) {
    return HostPathBy(path, [](std::string& host, const std::string& name) {
        host += '/';
        host += Cp1251ToUtf8(name);
    });
}

std::optional<std::string> ResolveHostPath(std::string_view path) {
    bool searching = true;
    return HostPathBy(path, [&searching](std::string& host, const std::string& name) {
        std::string exact = host + '/' + Cp1251ToUtf8(name);
        if (searching && !NameExists(exact)) {
            if (auto other = FindNoCase(host, name)) {
                host += '/';
                host += *other;
                return;
            }
            // Nothing below a missing name can exist: the rest is taken as written.
            searching = false;
        }
        // Reached when the exact name exists, when no single match was found, and for the names
        // after such a miss.
        host = std::move(exact);
    });
}

std::optional<std::string> ExistingHostPath(std::string_view path) {
    auto host = HostPath(path);
    if (host && NameExists(*host))
        return host;
    // A result here does not mean that anything exists, as missing names come back as written;
    // hence the second check.
    host = ResolveHostPath(path);
    if (host && NameExists(*host))
        return host;
    return std::nullopt;
}

std::optional<std::string> RealHostPath(const std::string& hostPath) {
    // Given a null buffer, realpath allocates the result with malloc, so it must be released with
    // free.
    std::unique_ptr<char, void (*)(void*)> real(realpath(hostPath.c_str(), nullptr), std::free);
    if (!real)
        return std::nullopt;
    return std::string(real.get());
}

std::optional<std::string> CanonicalHostPath(std::string_view path) {
    auto host = ExistingHostPath(path);
    if (!host)
        return std::nullopt;
    return RealHostPath(*host);
}

void ReloadDriveTable() {
    std::lock_guard lock(g_tableMutex);
    g_table = std::make_shared<DriveTable>(ParseDriveTable(std::getenv("KESTROVIN_DRIVES")));
}

}  // namespace platform
