/*
 * Carries text and paths between the program's 8-bit strings and the system's UTF-16, and reads
 * facts from open handles. Program text is converted from CP1251 and host paths from UTF-8, and
 * both meet in std::wstring. SystemPath works on the path text without opening what it names,
 * while FinalHostPath opens the target and asks the system where its links end. Refusals and
 * system failures alike come back as nullopt. Nothing is stored between calls, but a relative path
 * depends on the process's current directory.
 */
#include "platform/WinApi_win32.h"

#include <vector>

#include "platform/PathMap.h"
#include "platform/Text.h"

namespace platform::win32 {
namespace {

// Windows' wchar_t is UTF-16: the two string types hold the same units.
std::wstring FromU16(const std::u16string& text) {
    return std::wstring(text.begin(), text.end());
}

// The view borrows the caller's characters, so it must not outlive `text`.
std::u16string_view AsU16(std::wstring_view text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// "\\.\", "\\?\" and "\??\" open the device and object namespaces, not files.
bool IsDeviceNamespace(std::wstring_view path) {
    if (path.size() < 3 || !IsSeparator(path[0]))
        return false;
    const bool prefix = (IsSeparator(path[1]) && (path[2] == L'.' || path[2] == L'?')) ||
                        (path[1] == L'?' && path[2] == L'?');
    // A fourth character, if there is one, must be a separator: "\\?\C:\x" matches, "\\.name\x"
    // does not.
    return prefix && (path.size() == 3 || IsSeparator(path[3]));
}

// Runs of separators act as one, except the two that begin a network path.
std::wstring FoldSeparators(std::wstring_view text) {
    std::wstring folded;
    folded.reserve(text.size());
    std::size_t i = 0;
    std::size_t keep = 0;  // separators at the start that stay
    if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
        // A longer leading run shrinks to the pair as well: "///a//b" becomes "\\a\b".
        folded = L"\\\\";
        keep = 2;
        while (i < text.size() && IsSeparator(text[i]))
            ++i;
    }
    for (; i < text.size(); ++i) {
        if (IsSeparator(text[i])) {
            // The size test also keeps back() off an empty string when a text begins with a single
            // separator.
            if (folded.size() > keep && folded.back() == L'\\')
                continue;
            folded += L'\\';
        } else {
            folded += text[i];
        }
    }
    return folded;
}

}  // namespace

std::wstring Wide(std::string_view cp1251) {
    return FromU16(Cp1251ToUtf16(cp1251));
}

std::string Narrow(std::wstring_view wide) {
    return Utf16ToCp1251(AsU16(wide));
}

bool FitsNarrow(std::wstring_view wide) {
    return FitsCp1251(AsU16(wide));
}

std::wstring WideHost(std::string_view hostPath) {
    std::wstring path = FromU16(Utf8ToUtf16(hostPath));
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    return path;
}

std::string HostFromWide(std::wstring_view path) {
    // Converting first is fine: the byte of "\" does not occur inside a multi-byte UTF-8 sequence.
    std::string host = Utf16ToUtf8(AsU16(path));
    for (char& c : host) {
        if (c == '\\')
            c = '/';
    }
    return host;
}

std::optional<std::wstring> SystemPath(std::string_view pathText) {
    if (pathText.empty() || pathText.size() >= kMaxPath)
        return std::nullopt;
    // Folding comes before the device test so that spellings such as "//?//x" are seen as "\\?\x".
    const std::wstring text = FoldSeparators(Wide(pathText));
    if (IsDeviceNamespace(text))
        return std::nullopt;
    std::vector<wchar_t> buffer(32768);
    const DWORD n =
        GetFullPathNameW(text.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    // On success n leaves out the terminating null. If the buffer is too small, n is the size
    // needed and the buffer holds no usable path.
    if (n == 0 || n >= buffer.size())
        return std::nullopt;
    std::wstring full = FoldSeparators(std::wstring_view(buffer.data(), n));
    // Tested again because the system may turn a plain name such as "NUL" into "\\.\NUL", which
    // the first test could not see.
    if (IsDeviceNamespace(full))
        return std::nullopt;
    // "C:\" keeps its separator, since "C:" alone means the current directory of that drive;
    // "C:\base\" becomes "C:\base".
    const bool driveRoot = full.size() == 3 && full[1] == L':';
    if (!driveRoot && full.size() > 1 && full.back() == L'\\')
        full.pop_back();
    if (full.size() >= 2 && full[1] == L':' && full[0] >= L'a' && full[0] <= L'z')
        full[0] = static_cast<wchar_t>(full[0] - L'a' + L'A');
    // A short relative text can pass the first length test and still grow too long once the
    // current directory is put in front.
    if (full.size() >= kMaxPath)
        return std::nullopt;
    return full;
}

std::optional<std::string> FinalHostPath(const std::wstring& path) {
    // Backup semantics let CreateFileW open a directory. Without the open-reparse-point flag the
    // open follows links, which is what makes the result the final target.
    Handle handle =
        OpenFile(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!handle)
        return std::nullopt;
    std::vector<wchar_t> buffer(32768);
    const DWORD n =
        GetFinalPathNameByHandleW(handle.Get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= buffer.size())
        return std::nullopt;
    std::wstring final(buffer.data(), n);
    // The longer prefix is tried first because "\\?\" also begins it: "\\?\UNC\server\share" must
    // become "\\server\share", not "UNC\server\share".
    if (final.rfind(L"\\\\?\\UNC\\", 0) == 0)
        final = L"\\\\" + final.substr(8);
    else if (final.rfind(L"\\\\?\\", 0) == 0)
        final = final.substr(4);
    // Unlike SystemPath, this strips a drive's root too: "C:\" becomes "C:".
    while (final.size() > 1 && final.back() == L'\\')
        final.pop_back();
    return HostFromWide(final);
}

std::optional<DirectoryIdentity> IdentityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    // A file index is unique only within its volume, so the serial number belongs to the identity.
    return DirectoryIdentity{
        info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool IsLinkTag(DWORD attributes, DWORD reparseTag) {
    // The tag has meaning only when the attribute is set. Reparse points whose tag is no name
    // surrogate are not links here.
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           IsReparseTagNameSurrogate(reparseTag);
}

std::int64_t UnixSeconds(const FILETIME& time) {
    const std::int64_t ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    // FILETIME counts 100-nanosecond ticks from 1601, so the ticks up to 1970 are taken off first:
    // 116444736010000000 gives 1. Signed arithmetic lets earlier times come out negative.
    return (ticks - 116444736000000000LL) / 10000000LL;
}

Handle OpenFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                DWORD flags) {
    // A failed open gives INVALID_HANDLE_VALUE, so the returned Handle tests false.
    return Handle(CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr));
}

}  // namespace platform::win32
