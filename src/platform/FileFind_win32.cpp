// The directory search on Windows: the system's own (FindFirstFileExW), whose entries come
// with their attributes, so what an entry is needs no further question except for links.

#include "platform/File.h"
#include "platform/FileFind.h"
#include "platform/PartOps.h"
#include "platform/PathMap.h"
#include "platform/WinApi_win32.h"

namespace platform {

struct FileFind::Impl {
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data{};  // the first entry, then each next one
    std::string pattern;
    std::string dirText;  // full path name of the searched directory, "\" form
    std::wstring dir;     // the same for the system
    DirectoryIdentity identity;

    ~Impl() {
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
    }

    std::wstring EntryPath(const std::wstring& name) const {
        return dir.back() == L'\\' ? dir + name : dir + L'\\' + name;
    }
};

// An entry keeps the search it came from (its directory's path) alive.
struct FoundEntry::Impl {
    std::shared_ptr<const FileFind::Impl> search;
    std::wstring wideName;  // the name on disk
    DWORD attributes = 0;
    DWORD reparseTag = 0;
    mutable std::optional<bool> followedIsDirectory;

    std::wstring Path() const { return search->EntryPath(wideName); }
};

std::string FoundEntry::GetFilePath() const {
    if (!m_impl)
        return {};
    return m_impl->search->dirText + '\\' + m_name;
}

bool FoundEntry::IsLink() const {
    return m_impl && win32::IsLinkTag(m_impl->attributes, m_impl->reparseTag);
}

bool FoundEntry::IsDirectory() const {
    if (!m_impl)
        return false;
    if ((m_impl->attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return (m_impl->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A link to a directory is marked as one even when what it leads to is gone.
    if (!m_impl->followedIsDirectory) {
        win32::Handle handle =
            win32::OpenFile(m_impl->Path(), FILE_READ_ATTRIBUTES, win32::kShareAll, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS);
        BY_HANDLE_FILE_INFORMATION info;
        m_impl->followedIsDirectory = handle && GetFileInformationByHandle(handle.Get(), &info) &&
                                      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    return *m_impl->followedIsDirectory;
}

std::optional<std::string> FoundEntry::CanonicalHostPath() const {
    if (!m_impl)
        return std::nullopt;
    return win32::FinalHostPath(m_impl->Path());
}

std::optional<std::string> FoundEntry::ReadBytes(std::size_t limit) const {
    if (!m_impl)
        return std::nullopt;
    return ReadHostFileBytes(win32::HostFromWide(m_impl->Path()), limit);
}

bool FoundEntry::MayBeWritten() const {
    return m_impl && platform::MayBeWritten(GetFilePath());
}

FileFind::FileFind() = default;
FileFind::~FileFind() = default;

// The system opens a path relative to a directory handle only below its documented
// interface, so the search of an entry's directory is the search of its path.
bool FileFind::FindFileIn(const FoundEntry& dir, std::string_view pattern) {
    return FindFile(dir.GetFilePath() + std::string(pattern));
}

bool FileFind::FindFile(std::string_view search) {
    Close();
    auto parts = PartsOf(search);
    auto dir = parts ? win32::SystemPath(parts->dirPart) : std::nullopt;
    if (!dir)
        return false;

    auto impl = std::make_shared<Impl>();
    // The directory's identity, where links lead: the walk visits each directory once.
    {
        win32::Handle handle = win32::OpenFile(*dir, FILE_READ_ATTRIBUTES, win32::kShareAll,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        BY_HANDLE_FILE_INFORMATION info;
        if (!handle || !GetFileInformationByHandle(handle.Get(), &info) ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return false;
        auto identity = win32::IdentityOf(handle.Get());
        if (!identity)
            return false;
        impl->identity = *identity;
    }
    impl->pattern = parts->pattern.empty() ? "*" : std::string(parts->pattern);
    impl->dirText = std::move(parts->dirText);
    impl->dir = std::move(*dir);
    // The system matches too, and on some file systems also against short 8.3 names; our
    // own match below keeps the result the same everywhere.
    impl->find =
        FindFirstFileExW(impl->EntryPath(win32::Wide(impl->pattern)).c_str(), FindExInfoBasic,
                         &impl->data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (impl->find == INVALID_HANDLE_VALUE)
        return false;
    m_impl = std::move(impl);
    ReadEntries();
    return Start();
}

void FileFind::ReadEntries() {
    m_leftOut.clear();
    WIN32_FIND_DATAW& data = m_impl->data;
    for (bool more = true; more; more = ::FindNextFileW(m_impl->find, &data)) {
        const std::wstring_view wide = data.cFileName;
        const bool fits = win32::FitsNarrow(wide);
        std::string name = fits ? win32::Narrow(wide) : std::string();
        if (name == kLockFileName)
            continue;  // the writers' own, and no temporary: never listed, never reported
        if (!fits || IsTemporaryName(name)) {
            LeftOutEntry& out = m_leftOut.emplace_back();
            out.hostName = win32::HostFromWide(wide);
            out.temporary = fits;
            if (fits)
                out.modified = std::chrono::system_clock::from_time_t(
                    static_cast<std::time_t>(win32::UnixSeconds(data.ftLastWriteTime)));
            continue;
        }
        if (!MatchesPattern(name, m_impl->pattern))
            continue;
        FoundEntry::Impl& found = AddFound(std::move(name));
        found.search = m_impl;
        found.wideName = wide;
        found.attributes = data.dwFileAttributes;
        found.reparseTag = data.dwReserved0;
    }
    FindClose(m_impl->find);
    m_impl->find = INVALID_HANDLE_VALUE;
}

DirectoryIdentity FileFind::SearchIdentity() const {
    if (!m_impl)
        return {0, 0};
    return m_impl->identity;
}

}  // namespace platform

KESTROVIN_COPYABLE_PART_OPS(platform::FoundEntry::Impl);
