#include "platform/FileFind.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/File.h"
#include "platform/FileDescriptor_posix.h"
#include "platform/PartOps.h"
#include "platform/PathMap.h"
#include "platform/Text.h"

namespace platform {

struct FileFind::Impl {
    // The directory, read with getdents64 into our own buffer: a directory stream would
    // ask the file system for the directory's status once more when opened, a round
    // trip on a network share.
    UniqueFd dir;
    std::vector<char> buffer;
    std::size_t next = 0;  // the next record in the buffer
    std::size_t filled = 0;

    // The next record of the directory; nullptr at its end or on an error.
    const dirent64* NextRecord();
    std::string pattern;
    std::string dirText;  // full path name of the searched directory, "\" form
    std::string hostDir;
    dev_t dev = 0;
    ino_t ino = 0;
};

struct FoundEntry::Impl {
    // The search's directory stays open while an entry of it is kept.
    std::shared_ptr<const FileFind::Impl> search;
    std::string hostName;  // the name on disk (UTF-8)
    unsigned char type = DT_UNKNOWN;
    mutable std::optional<struct stat> followed;  // stat of the entry, links followed
    mutable bool statDone = false;

    int DirFd() const { return search->dir.Get(); }

    const struct stat* Followed() const {
        if (!statDone) {
            statDone = true;
            struct stat st;
            if (fstatat(DirFd(), hostName.c_str(), &st, 0) == 0)
                followed = st;
        }
        return followed ? &*followed : nullptr;
    }
};

std::string FoundEntry::GetFilePath() const {
    if (!m_impl)
        return {};
    return m_impl->search->dirText + '\\' + m_name;
}

bool FoundEntry::IsLink() const {
    if (!m_impl)
        return false;
    if (m_impl->type != DT_UNKNOWN)
        return m_impl->type == DT_LNK;
    struct stat st;
    return fstatat(m_impl->DirFd(), m_impl->hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(st.st_mode);
}

bool FoundEntry::IsDirectory() const {
    if (!m_impl)
        return false;
    if (m_impl->type == DT_DIR)
        return true;
    if (m_impl->type != DT_LNK && m_impl->type != DT_UNKNOWN)
        return false;
    const struct stat* st = m_impl->Followed();
    return st && S_ISDIR(st->st_mode);
}

std::optional<std::string> FoundEntry::ReadBytes(std::size_t limit) const {
    if (!m_impl)
        return std::nullopt;
    const UniqueFd fd(
        openat(m_impl->DirFd(), m_impl->hostName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    std::string bytes;
    if (!fd || !ReadWhole(fd.Get(), bytes, limit))
        return std::nullopt;
    return bytes;
}

bool FoundEntry::MayBeWritten() const {
    // (Its status costs a round trip on a share: it is asked only when needed.)
    return m_impl && MayWriteAt(m_impl->DirFd(), m_impl->hostName.c_str(), IsDirectory(),
                                [this] { return m_impl->Followed(); });
}

std::optional<std::string> FoundEntry::CanonicalHostPath() const {
    if (!m_impl)
        return std::nullopt;
    return RealHostPath(m_impl->search->hostDir + '/' + m_impl->hostName);
}

FileFind::FileFind() = default;
FileFind::~FileFind() = default;

bool FileFind::FindFile(std::string_view search) {
    Close();
    auto parts = PartsOf(search);
    auto host = parts ? HostPath(parts->dirPart) : std::nullopt;
    if (!host)
        return false;

    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;
    UniqueFd dir(open(host->c_str(), kFlags));
    if (!dir && errno == ENOENT) {
        if (auto resolved = ResolveHostPath(parts->dirPart)) {
            host = std::move(resolved);
            dir = UniqueFd(open(host->c_str(), kFlags));
        }
    }
    auto impl = std::make_shared<Impl>();
    impl->dir = std::move(dir);
    impl->pattern = parts->pattern;
    impl->dirText = std::move(parts->dirText);
    impl->hostDir = std::move(*host);
    return Begin(std::move(impl));
}

bool FileFind::FindFileIn(const FoundEntry& dir, std::string_view pattern) {
    const std::string path = dir.GetFilePath();
    // A name that holds the separator names something else as a path text; such a name
    // is searched as its text says, as every other search of it would.
    if (!dir.m_impl || dir.GetFileName().find('\\') != std::string::npos || pattern.empty() ||
        (pattern[0] != '\\' && pattern[0] != '/'))
        return FindFile(path + std::string(pattern));
    Close();
    if (path.size() + pattern.size() >= kMaxPath)
        return false;
    const FoundEntry::Impl& entry = *dir.m_impl;
    // Opened by its name in the directory it was found in: one lookup on a network share
    // instead of one per component of its path.
    const int fd = openat(entry.DirFd(), entry.hostName.c_str(),
                          O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    auto impl = std::make_shared<Impl>();
    impl->dir = UniqueFd(fd);
    impl->pattern = pattern.substr(1);
    impl->dirText = path;
    impl->hostDir = entry.search->hostDir + '/' + entry.hostName;
    return Begin(std::move(impl));
}

bool FileFind::Begin(std::shared_ptr<Impl> impl) {
    struct stat st;
    if (!impl->dir || fstat(impl->dir.Get(), &st) != 0)
        return false;
    impl->dev = st.st_dev;
    impl->ino = st.st_ino;
    if (impl->pattern.empty())
        impl->pattern = "*";
    m_impl = std::move(impl);
    ReadEntries();
    return Start();
}

const dirent64* FileFind::Impl::NextRecord() {
    if (next >= filled) {
        if (buffer.empty())
            buffer.resize(32 * 1024);
        ssize_t n;
        do {
            n = getdents64(dir.Get(), buffer.data(), buffer.size());
        } while (n < 0 && errno == EINTR);
        if (n <= 0)
            return nullptr;
        filled = static_cast<std::size_t>(n);
        next = 0;
    }
    const auto* record = reinterpret_cast<const dirent64*>(buffer.data() + next);
    next += record->d_reclen;
    return record;
}

void FileFind::ReadEntries() {
    m_leftOut.clear();
    while (const dirent64* e = m_impl->NextRecord()) {
        if (e->d_name == kLockFileName)
            continue;  // the writers' own, and no temporary: never listed, never reported
        const bool temporary = IsTemporaryName(e->d_name);
        if (temporary || !FitsCp1251(e->d_name)) {
            LeftOutEntry& out = m_leftOut.emplace_back();
            out.hostName = e->d_name;
            out.temporary = temporary;
            struct stat st {};
            if (temporary && fstatat(m_impl->dir.Get(), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                out.modified = std::chrono::system_clock::time_point(
                    std::chrono::duration_cast<std::chrono::system_clock::duration>(
                        std::chrono::seconds(st.st_mtim.tv_sec) +
                        std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
            continue;
        }
        std::string name = Utf8ToCp1251(e->d_name);
        if (!MatchesPattern(name, m_impl->pattern))
            continue;
        FoundEntry::Impl& found = AddFound(std::move(name));
        found.search = m_impl;
        found.hostName = e->d_name;
        found.type = e->d_type;
    }
    // The directory stays open for the entries' questions; its records are all read.
    m_impl->buffer = {};
}

DirectoryIdentity FileFind::SearchIdentity() const {
    if (!m_impl)
        return {0, 0};
    return {m_impl->dev, m_impl->ino};
}

}  // namespace platform

KESTROVIN_COPYABLE_PART_OPS(platform::FoundEntry::Impl);
