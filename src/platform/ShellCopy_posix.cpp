#include "platform/ShellCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/File.h"
#include "platform/FileDescriptor_posix.h"
#include "platform/PathMap.h"

namespace platform {
namespace {

using Identity = std::pair<dev_t, ino_t>;

struct Item {
    std::string from;  // host paths
    std::string to;
    bool directory = false;
};

class Copier {
  public:
    Copier(const CopyProgressFn& progress, std::vector<CopyFailure>* failed)
        : m_progress(progress), m_failed(failed) {}

    // Lists everything first, so the progress knows the total.
    bool Collect(const std::string& from, const std::string& to, std::set<Identity>& walk) {
        const UniqueDir dir(opendir(from.c_str()));
        struct stat self;
        if (!dir || fstat(dirfd(dir.get()), &self) != 0)
            return Failed(from, LastFailure(from));
        const Identity id{self.st_dev, self.st_ino};
        if (!walk.insert(id).second)
            return true;  // a link back onto the walk
        bool ok = true;
        while (dirent* e = readdir(dir.get())) {
            const std::string name = e->d_name;
            // The writers' lock file stays the template's own: the copy gets one of its
            // own with its first save.
            if (name == "." || name == ".." || name == kLockFileName)
                continue;
            struct stat st;
            const std::string source = from + '/' + name;
            if (stat(source.c_str(), &st) != 0) {
                // a broken link or an entry that vanished
                ok = Failed(source, LastFailure(source));
                continue;
            }
            const std::string target = to + '/' + name;
            if (S_ISDIR(st.st_mode)) {
                if (walk.count({st.st_dev, st.st_ino}) != 0)
                    continue;
                m_items.push_back({source, target, true});
                ok = Collect(source, target, walk) && ok;
            } else if (S_ISREG(st.st_mode)) {
                m_items.push_back({source, target, false});
                ++m_files;
            }
        }
        walk.erase(id);
        return ok;
    }

    bool Run() {
        bool ok = true;
        std::size_t done = 0;
        for (const Item& item : m_items) {
            if (item.directory) {
                if (mkdir(item.to.c_str(), 0777) != 0 && errno != EEXIST)
                    ok = Failed(item.from, LastFailure(item.to));
                continue;
            }
            if (!Report(done, item.from))
                return false;
            if (FileResult copied = CopyFile(item.from, item.to); !copied)
                ok = Failed(item.from, copied.Failure());
            ++done;
        }
        return Report(done, {}) && ok;
    }

    // Notes what could not be copied (a host path) and why; false, for the caller's result.
    bool Failed(const std::string& hostPath, const FileFailure& failure) {
        if (m_failed != nullptr)
            m_failed->push_back({HostToPathText(hostPath), failure});
        return false;
    }

  private:
    bool Report(std::size_t done, const std::string& current) {
        if (!m_progress)
            return true;
        return m_progress({done, m_files, HostToPathText(current)});
    }

    // Each file appears under its name only whole: a crash in the middle of the copy
    // of a new player leaves no empty or cut profile behind.
    static FileResult CopyFile(const std::string& from, const std::string& to) {
        return CopyFileWhole(from, to);
    }

    const CopyProgressFn& m_progress;
    std::vector<CopyFailure>* m_failed;
    std::vector<Item> m_items;
    std::size_t m_files = 0;
};

// Takes the directly mapped path when something exists there, otherwise whatever ResolveHostPath
// finds; that second result is not checked here, so the caller still has to.
std::optional<std::string> ExistingHost(std::string_view path) {
    auto host = HostPath(path);
    struct stat st;
    if (host && stat(host->c_str(), &st) == 0)
        return host;
    return ResolveHostPath(path);
}

// Why `dir` (a path text whose host path is `host`, if any) cannot be copied from or into;
// `st` receives its status.
std::optional<FileFailure> DirectoryFailure(std::string_view dir,
                                            const std::optional<std::string>& host,
                                            struct stat& st) {
    if (!host)
        return FileFailure{FullPathName(dir) ? FileFailure::Reason::MissingDirectory
                                             : FileFailure::Reason::BadPath};
    if (stat(host->c_str(), &st) != 0)
        return errno == ENOENT ? FileFailure{FileFailure::Reason::MissingDirectory, ENOENT}
                               : LastFailure(*host);
    if (!S_ISDIR(st.st_mode))
        return FileFailure{FileFailure::Reason::NotDirectory, ENOTDIR};
    return std::nullopt;
}

}  // namespace

bool CopyDirectoryContents(std::string_view fromDir, std::string_view toDir,
                           const CopyProgressFn& progress, std::vector<CopyFailure>* failed) {
    auto from = ExistingHost(fromDir);
    auto to = ExistingHost(toDir);
    struct stat st;
    std::optional<FileFailure> unusable = DirectoryFailure(fromDir, from, st);
    if (!unusable)
        unusable = DirectoryFailure(toDir, to, st);
    if (unusable) {
        if (failed != nullptr)
            failed->push_back({FullPathName(fromDir).value_or(std::string(fromDir)), *unusable});
        return false;
    }
    Copier copier(progress, failed);
    std::set<Identity> walk{{st.st_dev, st.st_ino}};  // never copy the target into itself
    const bool listed = copier.Collect(*from, *to, walk);
    return copier.Run() && listed;
}

bool CopyDirectoryQuietly(std::string_view fromDir, std::string_view toDir,
                          std::vector<CopyFailure>* failed) {
    // The copy here shows nothing of its own: only a caller's progress would.
    return CopyDirectoryContents(fromDir, toDir, {}, failed);
}

}  // namespace platform
