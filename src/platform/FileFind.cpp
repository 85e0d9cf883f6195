#include "platform/FileFind.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/File.h"
#include "platform/FileDescriptor_posix.h"
#include "platform/PathMap.h"
#include "platform/Text.h"

namespace platform {

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*" || pattern == "*.*")
        return true;
    // Iterative wildcard match with one backtrack point, linear for a single "*".
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || LowerCp1251(pattern[p]) == LowerCp1251(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

struct FileFind::Impl {
    UniqueDir dir;
    std::string pattern;
    std::string dirText;  // full path name of the searched directory, "\" form
    std::string hostDir;
    std::string hostName;  // the current entry's name on disk (UTF-8)
    unsigned char type = DT_UNKNOWN;
    dev_t dev = 0;
    ino_t ino = 0;
    mutable std::optional<struct stat> followed;  // stat of the current entry, links followed
    mutable bool statDone = false;
    bool pending = false;

    const struct stat* Followed() const {
        if (!statDone) {
            statDone = true;
            struct stat st;
            if (fstatat(dirfd(dir.get()), hostName.c_str(), &st, 0) == 0)
                followed = st;
        }
        return followed ? &*followed : nullptr;
    }
};

FileFind::FileFind() = default;
FileFind::~FileFind() = default;

void FileFind::Close() {
    m_impl.reset();
    m_name.clear();
}

bool FileFind::FindFile(std::string_view search) {
    Close();
    if (search.size() >= kMaxPath)
        return false;
    const std::size_t sep = search.find_last_of("\\/");
    const std::string_view dirPart =
        sep == std::string_view::npos ? "." : search.substr(0, sep + 1);
    const std::string_view pattern =
        sep == std::string_view::npos ? search : search.substr(sep + 1);
    auto dirText = FullPathName(dirPart);
    auto host = HostPath(dirPart);
    if (!dirText || !host)
        return false;

    auto impl = std::make_unique<Impl>();
    impl->dir.reset(opendir(host->c_str()));
    if (impl->dir == nullptr && errno == ENOENT) {
        if (auto resolved = ResolveHostPath(dirPart)) {
            host = std::move(resolved);
            impl->dir.reset(opendir(host->c_str()));
        }
    }
    if (impl->dir == nullptr)
        return false;
    struct stat st;
    if (fstat(dirfd(impl->dir.get()), &st) != 0)
        return false;
    impl->dev = st.st_dev;
    impl->ino = st.st_ino;
    impl->pattern = pattern.empty() ? "*" : std::string(pattern);
    impl->dirText = std::move(*dirText);
    if (impl->dirText.back() == '\\')
        impl->dirText.pop_back();
    impl->hostDir = std::move(*host);
    m_impl = std::move(impl);
    if (!Advance()) {
        Close();
        return false;
    }
    m_impl->pending = true;  // the first match is read ahead; FindNextFile hands it out
    return true;
}

bool FileFind::Advance() {
    errno = 0;
    while (dirent* e = readdir(m_impl->dir.get())) {
        if (IsTemporaryName(e->d_name) || !FitsCp1251(e->d_name))
            continue;
        std::string name = Utf8ToCp1251(e->d_name);
        if (!MatchesPattern(name, m_impl->pattern))
            continue;
        m_name = std::move(name);
        m_impl->hostName = e->d_name;
        m_impl->type = e->d_type;
        m_impl->followed.reset();
        m_impl->statDone = false;
        return true;
    }
    return false;
}

bool FileFind::FindNextFile() {
    if (!m_impl)
        return false;
    if (m_impl->pending) {
        m_impl->pending = false;
        return true;
    }
    return Advance();
}

std::string FileFind::GetFilePath() const {
    if (!m_impl)
        return {};
    return m_impl->dirText + '\\' + m_name;
}

bool FileFind::IsDots() const {
    return m_name == "." || m_name == "..";
}

bool FileFind::IsLink() const {
    if (!m_impl)
        return false;
    if (m_impl->type != DT_UNKNOWN)
        return m_impl->type == DT_LNK;
    struct stat st;
    return fstatat(dirfd(m_impl->dir.get()), m_impl->hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) ==
               0 &&
           S_ISLNK(st.st_mode);
}

bool FileFind::IsDirectory() const {
    if (!m_impl)
        return false;
    if (m_impl->type == DT_DIR)
        return true;
    if (m_impl->type != DT_LNK && m_impl->type != DT_UNKNOWN)
        return false;
    const struct stat* st = m_impl->Followed();
    return st && S_ISDIR(st->st_mode);
}

std::pair<dev_t, ino_t> FileFind::SearchIdentity() const {
    if (!m_impl)
        return {0, 0};
    return {m_impl->dev, m_impl->ino};
}

std::optional<std::string> FileFind::CanonicalHostPath() const {
    if (!m_impl)
        return std::nullopt;
    return RealHostPath(m_impl->hostDir + '/' + m_impl->hostName);
}

}  // namespace platform
