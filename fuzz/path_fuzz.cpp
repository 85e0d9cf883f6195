// libFuzzer target for the path texts: FullPathName and HostPath on any bytes.
// Seeds: fuzz/corpus/path/.
//
// A full path name, when there is one, is shorter than 260 characters, starts with "\"
// or a drive "X:\", has no "/", no doubled "\", no "." or ".." name and no "\" at its
// end but the root's; it is its own full path name. HostPath exists exactly when the
// full path name does and its drive is mapped, and names the same place.
// Built and run by fuzz/run.sh (a CMake target, with KESTROVIN_FUZZ).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/PathMap.h"

namespace {

[[noreturn]] void Fault(const char* what, std::string_view path, std::string_view result) {
    std::fprintf(stderr, "path_fuzz: %s: \"%.*s\" gives \"%.*s\"\n", what,
                 static_cast<int>(path.size()), path.data(), static_cast<int>(result.size()),
                 result.data());
    std::abort();
}

// Two mapped drives, one onto a directory and one onto the root, and every other letter
// unmapped.
constexpr const char* kDrives = "D=/mnt/games/;k=/";

// "X:\..." as opposed to a rooted path whose first name holds a ":" ("\:").
bool HasDrive(std::string_view full) {
    return full.size() >= 2 && full[0] != '\\' && full[1] == ':';
}

void CheckFullPath(std::string_view path, const std::string& full) {
    if (full.size() >= platform::kMaxPath)
        Fault("too long", path, full);
    const std::size_t rootEnd = HasDrive(full) ? 3 : 1;
    if (HasDrive(full) && (full[0] < 'A' || full[0] > 'Z'))
        Fault("bad drive letter", path, full);
    if (full.size() < rootEnd || full[rootEnd - 1] != '\\')
        Fault("not rooted", path, full);
    if (full.find('/') != std::string::npos)
        Fault("a \"/\" is left", path, full);
    if (full.size() > rootEnd && full.back() == '\\')
        Fault("a trailing separator", path, full);
    std::size_t pos = rootEnd;
    while (pos <= full.size() && full.size() > rootEnd) {
        std::size_t end = full.find('\\', pos);
        if (end == std::string::npos)
            end = full.size();
        const std::string_view name = std::string_view(full).substr(pos, end - pos);
        if (name.empty())
            Fault("a doubled separator", path, full);
        if (name == "." || name == "..")
            Fault("a dot name is left", path, full);
        pos = end + 1;
    }
    const auto again = platform::FullPathName(full);
    if (!again || *again != full)
        Fault("not its own full path name", path, full);
}

// The path text HostPath's result stands for, as the full path name would write it.
std::string ExpectedHostText(const std::string& full) {
    if (!HasDrive(full))
        return full;
    const std::string rest = full.size() > 3 ? full.substr(2) : std::string();
    if (full[0] == 'D')
        return "\\mnt\\games" + rest;
    return rest.empty() ? "\\" : rest;  // K maps onto the root
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("KESTROVIN_DRIVES", kDrives, 1);
    platform::ReloadDriveTable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const auto full = platform::FullPathName(path);
    const auto host = platform::HostPath(path);
    if (!full) {
        if (host)
            Fault("a host path without a full path name", path, *host);
        return 0;
    }
    CheckFullPath(path, *full);

    const bool mapped = !HasDrive(*full) || (*full)[0] == 'D' || (*full)[0] == 'K';
    if (host.has_value() != mapped)
        Fault("host path and drive table disagree", path, *full);
    if (!host)
        return 0;
    if (host->empty() || host->front() != '/')
        Fault("a relative host path", path, *host);
    if (host->find("//") != std::string::npos)
        Fault("a doubled \"/\" in the host path", path, *host);
    if (platform::HostToPathText(*host) != ExpectedHostText(*full))
        Fault("the host path names another place", path, *host);
    return 0;
}
