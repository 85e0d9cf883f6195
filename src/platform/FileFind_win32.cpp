// The directory search on Windows: the system's own (FindFirstFileExW), whose entries come
// with their attributes, so what an entry is needs no further question except for links.

#include "platform/File.h"
#include "platform/FileFind.h"
#include "platform/PathMap.h"
#include "platform/WinApi_win32.h"

namespace platform {

struct FileFind::Impl {
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data{};
    bool unread = false;  // `data` holds an entry not yet examined
    std::string pattern;
    std::string dirText;  // full path name of the searched directory, "\" form
    std::wstring dir;     // the same for the system
    DirectoryIdentity identity;
    std::wstring name;  // the current entry's name on disk
    DWORD attributes = 0;
    DWORD reparseTag = 0;
    mutable std::optional<bool> followedIsDirectory;
    bool pending = false;

    ~Impl() {
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
    }

    std::wstring EntryPath(const std::wstring& name) const {
        return dir.back() == L'\\' ? dir + name : dir + L'\\' + name;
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
    auto dir = win32::SystemPath(dirPart);
    if (!dirText || !dir)
        return false;

    auto impl = std::make_unique<Impl>();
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
    impl->pattern = pattern.empty() ? "*" : std::string(pattern);
    impl->dirText = std::move(*dirText);
    if (impl->dirText.back() == '\\')
        impl->dirText.pop_back();
    impl->dir = std::move(*dir);
    // The system matches too, and on some file systems also against short 8.3 names; our
    // own match below keeps the result the same everywhere.
    impl->find =
        FindFirstFileExW(impl->EntryPath(win32::Wide(impl->pattern)).c_str(), FindExInfoBasic,
                         &impl->data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (impl->find == INVALID_HANDLE_VALUE)
        return false;
    impl->unread = true;
    m_impl = std::move(impl);
    if (!Advance()) {
        Close();
        return false;
    }
    m_impl->pending = true;  // the first match is read ahead; FindNextFile hands it out
    return true;
}

bool FileFind::Advance() {
    for (;;) {
        if (!m_impl->unread && !::FindNextFileW(m_impl->find, &m_impl->data))
            return false;
        m_impl->unread = false;
        const std::wstring_view wide = m_impl->data.cFileName;
        if (!win32::FitsNarrow(wide))
            continue;
        std::string name = win32::Narrow(wide);
        if (IsTemporaryName(name) || !MatchesPattern(name, m_impl->pattern))
            continue;
        m_name = std::move(name);
        m_impl->name = wide;
        m_impl->attributes = m_impl->data.dwFileAttributes;
        m_impl->reparseTag = m_impl->data.dwReserved0;
        m_impl->followedIsDirectory.reset();
        return true;
    }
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
    return m_impl && win32::IsLinkTag(m_impl->attributes, m_impl->reparseTag);
}

bool FileFind::IsDirectory() const {
    if (!m_impl)
        return false;
    if ((m_impl->attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return (m_impl->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A link to a directory is marked as one even when what it leads to is gone.
    if (!m_impl->followedIsDirectory) {
        win32::Handle handle =
            win32::OpenFile(m_impl->EntryPath(m_impl->name), FILE_READ_ATTRIBUTES, win32::kShareAll,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        BY_HANDLE_FILE_INFORMATION info;
        m_impl->followedIsDirectory = handle && GetFileInformationByHandle(handle.Get(), &info) &&
                                      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    return *m_impl->followedIsDirectory;
}

DirectoryIdentity FileFind::SearchIdentity() const {
    if (!m_impl)
        return {0, 0};
    return m_impl->identity;
}

std::optional<std::string> FileFind::CanonicalHostPath() const {
    if (!m_impl)
        return std::nullopt;
    return win32::FinalHostPath(m_impl->EntryPath(m_impl->name));
}

}  // namespace platform
