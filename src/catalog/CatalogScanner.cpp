#include "catalog/CatalogScanner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/File.h"
#include "platform/FileFind.h"
#include "platform/IniFile.h"
#include "platform/PathMap.h"
#include "platform/Text.h"
#include "storage/ProfileAccess.h"

namespace {

using platform::SplitAt;
using platform::SplitPart;
using Identity = platform::DirectoryIdentity;

enum class Kind { Bmp, Exe, Copy, Ucfg, Lcfg, None };

Kind ParseKind(const std::string& kind) {
    if (kind == "bmp")
        return Kind::Bmp;
    if (kind == "exe")
        return Kind::Exe;
    if (kind == "copy")
        return Kind::Copy;
    if (kind == "ucfg")
        return Kind::Ucfg;
    if (kind == "lcfg")
        return Kind::Lcfg;
    return Kind::None;
}

std::string NameOr(std::string name) {
    return name.empty() ? DefaultName() : name;
}

// Where one walk appends: the caller's arrays, or a branch's own while branches are
// walked side by side.
struct Output {
    std::vector<std::string>& catalogPaths;
    std::vector<std::string>& gameFiles;
    std::vector<std::string>* gameFileNames;
    std::vector<std::optional<std::string>>* gameFileBytes;
    std::vector<platform::FoundEntry>* gameFileEntries;
    std::vector<LeftOutName>* leftOut;
};

// What the walk below one entry of the start directory found, walked apart from the rest.
struct Branch {
    std::vector<std::string> catalogPaths;
    std::vector<std::string> gameFiles;
    std::vector<std::string> gameFileNames;
    std::vector<std::optional<std::string>> gameFileBytes;
    std::vector<platform::FoundEntry> gameFileEntries;
    std::vector<LeftOutName> leftOut;
    std::set<Identity> visited;  // the directories it searched, the start's too

    // Collects what the caller's `target` asks for, and no more: a profile's bytes or an
    // entry (which holds its directory open) kept for every player would cost the memory
    // and the open files of the whole walk.
    Output Out(const CatalogTarget& target) {
        return {catalogPaths,
                gameFiles,
                target.gameFileNames ? &gameFileNames : nullptr,
                target.gameFileBytes ? &gameFileBytes : nullptr,
                target.gameFileEntries ? &gameFileEntries : nullptr,
                target.leftOut ? &leftOut : nullptr};
    }
};

class Scanner {
  public:
    Scanner(Kind kind, const CatalogTarget& target, const CatalogWalk& walk)
        : m_kind(kind), m_target(target), m_walk(walk) {}

    bool Run(const std::string& dir, const std::string& pattern) {
        m_startPath = dir;
        platform::FileFind find;
        return find.FindFile(dir + pattern) && Walk(find);
    }

    bool RunIn(const platform::FoundEntry& dir, const std::string& pattern) {
        m_startEntry = dir;
        platform::FileFind find;
        return find.FindFileIn(dir, pattern) && Walk(find);
    }

  private:
    // Walks what the first search found.
    bool Walk(platform::FileFind& find) {
        m_startIdentity = find.SearchIdentity();
        std::set<Identity> visited{m_startIdentity};
        Output out{m_target.catalogPaths,  m_target.gameFiles,       m_target.gameFileNames,
                   m_target.gameFileBytes, m_target.gameFileEntries, m_target.leftOut};
        NoteLeftOut(find, out);
        if (m_walk.threads <= 1) {
            while (find.FindNextFile()) {
                if (!find.IsDots())
                    Walk(find.Current(), visited, out);
            }
            return true;
        }
        std::vector<platform::FoundEntry> entries;
        while (find.FindNextFile()) {
            if (!find.IsDots())
                entries.push_back(find.Current());
        }
        std::vector<Branch> branches = WalkBranches(entries, visited);
        Join(entries, branches, visited, out);
        return true;
    }

    // Each entry of the start directory and what lies below it is independent of the
    // others but for the rule "each directory once", so the branches are walked side by
    // side, each as if it came first, their round trips to a slow share overlapping.
    std::vector<Branch> WalkBranches(const std::vector<platform::FoundEntry>& entries,
                                     const std::set<Identity>& startVisited) {
        std::vector<Branch> branches(entries.size());
        WalkSideBySide(entries.size(), m_walk, [&](std::size_t i) {
            Branch& branch = branches[i];
            branch.visited = startVisited;
            Output out = branch.Out(m_target);
            Walk(entries[i], branch.visited, out);
        });
        return branches;
    }

    // Appends the branches in the order of their entries. A branch that searched a
    // directory an earlier branch searched too would have found less after it; it is
    // walked again, in turn, as the one walk would have walked it.
    void Join(const std::vector<platform::FoundEntry>& entries, std::vector<Branch>& branches,
              std::set<Identity>& visited, Output& out) {
        for (std::size_t i = 0; i < branches.size(); ++i) {
            Branch& branch = branches[i];
            if (SharesWith(branch.visited, visited)) {
                Walk(entries[i], visited, out);
                continue;
            }
            Append(out.catalogPaths, branch.catalogPaths);
            Append(out.gameFiles, branch.gameFiles);
            if (out.gameFileNames != nullptr)
                Append(*out.gameFileNames, branch.gameFileNames);
            if (out.gameFileBytes != nullptr)
                Append(*out.gameFileBytes, branch.gameFileBytes);
            if (out.gameFileEntries != nullptr)
                Append(*out.gameFileEntries, branch.gameFileEntries);
            if (out.leftOut != nullptr)
                Append(*out.leftOut, branch.leftOut);
            visited.merge(branch.visited);
        }
    }

    // True when a branch searched a directory that `before` holds, other than the start.
    bool SharesWith(const std::set<Identity>& branch, const std::set<Identity>& before) const {
        return std::any_of(branch.begin(), branch.end(), [&](const Identity& id) {
            return id != m_startIdentity && before.contains(id);
        });
    }

    template <typename T>
    static void Append(std::vector<T>& to, std::vector<T>& from) {
        to.insert(to.end(), std::make_move_iterator(from.begin()),
                  std::make_move_iterator(from.end()));
    }

    // Examines one entry and walks what lies below it.
    void Walk(const platform::FoundEntry& entry, std::set<Identity>& visited, Output& out) {
        const char* descent = Examine(entry, out);
        if (descent == nullptr || !entry.IsDirectory())
            return;  // a file: nothing below
        if (entry.IsLink() && !LeadsInside(entry))
            return;
        Scan(entry, descent, visited, out);
    }

    void Scan(const platform::FoundEntry& dir, const char* pattern, std::set<Identity>& visited,
              Output& out) {
        platform::FileFind find;
        if (!find.FindFileIn(dir, pattern))
            return;
        // Each directory once, however many links lead to it: chains of links cost what
        // the tree holds, not a power of its depth.
        if (!visited.insert(find.SearchIdentity()).second)
            return;
        NoteLeftOut(find, out);
        while (find.FindNextFile()) {
            if (!find.IsDots())
                Walk(find.Current(), visited, out);
        }
    }

    static void NoteLeftOut(const platform::FileFind& find, Output& out) {
        if (out.leftOut == nullptr || find.LeftOut().empty())
            return;
        const std::string dir = platform::SplitAt(find.GetFilePath(), "\\", SplitPart::Before);
        for (const platform::LeftOutEntry& entry : find.LeftOut())
            out.leftOut->push_back({dir, entry});
    }

    // A link to "/" in a player directory must not make a walk of the whole disk: links
    // are followed only where they stay below the walk's start.
    bool LeadsInside(const platform::FoundEntry& entry) const {
        const std::optional<std::string>& start = Start();
        if (!start)
            return false;
        const auto target = entry.CanonicalHostPath();
        if (!target)
            return false;
        if (*start == "/" || *target == *start)
            return true;
        return target->size() > start->size() && target->compare(0, start->size(), *start) == 0 &&
               (*target)[start->size()] == '/';
    }

    // Where the walk started, links resolved: asked once, when the first link is met, as
    // most walks meet none and the question costs a round trip per name on a share.
    const std::optional<std::string>& Start() const {
        std::call_once(m_startOnce, [this] {
            m_start = m_startEntry ? m_startEntry->CanonicalHostPath()
                                   : platform::CanonicalHostPath(m_startPath);
        });
        return m_start;
    }

    // Appends the entry's catalog entry if it qualifies; returns the descent pattern, or
    // nullptr when nothing below the entry is examined.
    const char* Examine(const platform::FoundEntry& find, Output& out) const {
        const std::string path = find.GetFilePath();
        switch (m_kind) {
            case Kind::Bmp:
                if (find.IsDirectory() && platform::FileCanBeOpened(path + "\\title.bmp") &&
                    platform::FileCanBeOpened(path + "\\skin.ini")) {
                    out.catalogPaths.push_back(
                        NameOr(platform::ReadProfileString(path + "\\skin.ini", "MAIN", "NAME")) +
                        "=" + path);
                }
                return "\\*.lcfg";
            case Kind::Exe:
                if (Extension(path) == "exe")
                    out.catalogPaths.push_back(path);
                return "\\*.*";
            case Kind::Copy: {
                const std::size_t dot = path.find('.');
                if (dot != std::string::npos && dot != 0) {
                    const std::string_view ext = std::string_view(path).substr(dot + 1);
                    if (ext == "lcfg" || ext == "ucfg")
                        return nullptr;
                    out.catalogPaths.push_back(path + "=%GAMEDIR%\\" + find.GetFileName());
                }
                return "\\*.*";
            }
            case Kind::Ucfg:
                if (Extension(path) == "ucfg") {
                    const std::string marker = "\\base" + m_target.playerDir + "\\cfg\\";
                    const std::string file = TextAfterMarker(path, marker);
                    out.gameFiles.push_back(NameOr(ReadName(find, path, out)) + "=" + file);
                    if (out.gameFileNames != nullptr)
                        out.gameFileNames->push_back(file);
                }
                return "\\*.lcfg";
            case Kind::Lcfg:
                if (Extension(path) == "lcfg") {
                    const std::string rel = SplitAt(TextAfterMarker(path, "\\base\\"),
                                                    "\\user.lcfg", SplitPart::Before);
                    out.gameFiles.push_back("\\" + rel + "=" + NameOr(ReadName(find, path, out)));
                }
                return "\\*.lcfg";
            case Kind::None:
                return nullptr;
        }
        return nullptr;
    }

    // NAME of a profile the walk found. It is opened by its name in the directory it was
    // found in (one lookup on a share); a name holding the separator is read as its path
    // text says, as every other reader of it would. The bytes go to the caller who wants
    // them.
    static std::string ReadName(const platform::FoundEntry& file, const std::string& path,
                                Output& out) {
        std::optional<std::string> bytes = file.GetFileName().find('\\') != std::string::npos
                                               ? platform::ReadFileBytes(path)
                                               : file.ReadBytes(platform::kMaxFileBytes);
        std::string name = bytes ? platform::ReadIniText(*bytes, "GLOBAL", "NAME") : std::string();
        if (out.gameFileBytes != nullptr)
            out.gameFileBytes->push_back(std::move(bytes));
        if (out.gameFileEntries != nullptr)
            out.gameFileEntries->push_back(file);
        return name;
    }

    static std::string Extension(const std::string& fullPath) {
        return SplitAt(fullPath, ".", SplitPart::After);
    }

    Kind m_kind;
    const CatalogTarget& m_target;
    const CatalogWalk m_walk;
    std::string m_startPath;                           // the walk's start: a path text
    std::optional<platform::FoundEntry> m_startEntry;  // or an entry of another search
    mutable std::once_flag m_startOnce;
    mutable std::optional<std::string> m_start;  // the start, links resolved (host path)
    Identity m_startIdentity{};
};

}  // namespace

void WalkSideBySide(std::size_t count, const CatalogWalk& walk,
                    const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::mutex failedMutex;
    std::exception_ptr failed;
    std::vector<std::jthread> helpers;
    const auto started = std::chrono::steady_clock::now();
    std::function<void(bool)> run;
    run = [&](bool first) {
        try {
            for (std::size_t i; (i = next.fetch_add(1)) < count;) {
                work(i);
                // Helpers only for work that takes a while: on a local disk most walks are
                // over before threads would have started.
                if (first && helpers.empty() && walk.threads > 1 &&
                    std::chrono::steady_clock::now() - started >= walk.helpersAfter) {
                    const std::size_t left = count - (i + 1);
                    const std::size_t threads = std::min<std::size_t>(walk.threads, left + 1);
                    for (std::size_t t = 1; t < threads; ++t)
                        helpers.emplace_back([&run] { run(false); });
                }
            }
        } catch (...) {
            // The caller sees what a walk of one thread would have thrown.
            next = count;
            const std::lock_guard lock(failedMutex);
            if (!failed)
                failed = std::current_exception();
        }
    };
    run(true);
    helpers.clear();  // joins them
    if (failed)
        std::rethrow_exception(failed);
}

std::string DefaultName() {
    return platform::Utf8ToCp1251("без имени");
}

bool ScanCatalog(const std::string& dir, const std::string& pattern, const std::string& kind,
                 const CatalogTarget& target, const CatalogWalk& walk) {
    return Scanner(ParseKind(kind), target, walk).Run(dir, pattern);
}

bool ScanCatalogIn(const platform::FoundEntry& dir, const std::string& pattern,
                   const std::string& kind, const CatalogTarget& target, const CatalogWalk& walk) {
    return Scanner(ParseKind(kind), target, walk).RunIn(dir, pattern);
}
