// The template copy on Windows is the shell's own (SHFileOperationW): it shows its own
// progress window and reports its own errors, so what it could not copy is told there. A
// program without a window copies on its own instead, file by file, naming each failure.

#include "platform/WinApi_win32.h"

#include <shellapi.h>

#include <set>
#include <utility>

#include "platform/File.h"
#include "platform/PathMap.h"
#include "platform/ShellCopy.h"

namespace platform {
namespace {

// FOF_NOCONFIRMATION | FOF_SIMPLEPROGRESS | FOF_NOCONFIRMMKDIR: yes to every question,
// directories made without asking, a progress window without file names.
constexpr FILEOP_FLAGS kCopyFlags = 0x0310;

// Why a path cannot be copied from or into: none (nullopt) for a directory.
std::optional<FileFailure> DirectoryFailure(const std::optional<std::wstring>& path) {
    if (!path)
        return FileFailure{FileFailure::Reason::BadPath, ERROR_INVALID_NAME};
    const DWORD attributes = GetFileAttributesW(path->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return FileFailure{FileFailure::Reason::MissingDirectory, static_cast<int>(error)};
        return win32::FailureOfError(error);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return FileFailure{FileFailure::Reason::NotDirectory, ERROR_DIRECTORY};
    return std::nullopt;
}

// True when the directory holds nothing but its dots: the shell reports a pattern that
// matches nothing as an error, though there is nothing to copy.
bool IsEmptyDirectory(const std::wstring& dir) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((dir + L"\\*").c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool empty = true;
    do {
        const std::wstring_view name = data.cFileName;
        if (name != L"." && name != L"..")
            empty = false;
    } while (empty && FindNextFileW(find, &data));
    FindClose(find);
    return empty;
}

// The copy of one directory's contents, recursively, without the shell.
class QuietCopy {
  public:
    explicit QuietCopy(std::vector<CopyFailure>* failed) : m_failed(failed) {}

    bool Copy(const std::wstring& from, const std::wstring& to) {
        // A link back to a directory already being copied would copy it forever.
        const std::optional<std::string> self = win32::FinalHostPath(from);
        if (!self)
            return Failed(from, win32::LastFailure());
        if (!m_walk.insert(*self).second)
            return true;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileExW((from + L"\\*").c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, 0);
        if (find == INVALID_HANDLE_VALUE) {
            m_walk.erase(*self);
            return Failed(from, win32::LastFailure());
        }
        bool ok = true;
        do {
            const std::wstring name = data.cFileName;
            // The writers' lock file stays the template's own: the copy gets one of its
            // own with its first save.
            if (name == L"." || name == L".." || name == win32::Wide(kLockFileName))
                continue;
            const std::wstring source = from + L"\\" + name;
            const std::wstring target = to + L"\\" + name;
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                if (!CreateDirectoryW(target.c_str(), nullptr) &&
                    GetLastError() != ERROR_ALREADY_EXISTS) {
                    ok = Failed(source, win32::LastFailure());
                    continue;
                }
                ok = Copy(source, target) && ok;
            } else if (FileResult copied =
                           CopyFileWhole(win32::HostFromWide(source), win32::HostFromWide(target));
                       !copied) {
                ok = Failed(source, copied.Failure());
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
        m_walk.erase(*self);
        return ok;
    }

  private:
    bool Failed(const std::wstring& source, const FileFailure& failure) {
        if (m_failed != nullptr)
            m_failed->push_back({win32::Narrow(source), failure});
        return false;
    }

    std::vector<CopyFailure>* m_failed;
    std::set<std::string> m_walk;
};

// The system's paths of a copy's two directories; none, with the source named in `failed`,
// when either cannot be used at all.
std::optional<std::pair<std::wstring, std::wstring>> UsableDirectories(
    std::string_view fromDir, std::string_view toDir, std::vector<CopyFailure>* failed) {
    auto from = win32::SystemPath(fromDir);
    auto to = win32::SystemPath(toDir);
    std::optional<FileFailure> unusable = DirectoryFailure(from);
    if (!unusable)
        unusable = DirectoryFailure(to);
    if (unusable) {
        if (failed != nullptr)
            failed->push_back({FullPathName(fromDir).value_or(std::string(fromDir)), *unusable});
        return std::nullopt;
    }
    return std::pair{std::move(*from), std::move(*to)};
}

}  // namespace

bool CopyDirectoryQuietly(std::string_view fromDir, std::string_view toDir,
                          std::vector<CopyFailure>* failed) {
    const auto dirs = UsableDirectories(fromDir, toDir, failed);
    return dirs && QuietCopy(failed).Copy(dirs->first, dirs->second);
}

bool CopyDirectoryContents(std::string_view fromDir, std::string_view toDir,
                           const CopyProgressFn& progress, std::vector<CopyFailure>* failed) {
    const auto dirs = UsableDirectories(fromDir, toDir, failed);
    if (!dirs)
        return false;
    const std::wstring& from = dirs->first;
    const std::wstring& to = dirs->second;
    if (progress && !progress({0, 0, {}}))
        return false;
    if (IsEmptyDirectory(from))
        return true;
    // Lists of names, each ended by a NUL, the list by a second one.
    std::wstring source = from + L"\\*.*";
    source.push_back(L'\0');
    std::wstring target = to;
    target.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    // The shell's windows belong to the window the user is working in.
    operation.hwnd = GetActiveWindow();
    operation.wFunc = FO_COPY;
    operation.pFrom = source.c_str();
    operation.pTo = target.c_str();
    operation.fFlags = kCopyFlags;
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

}  // namespace platform
