// The temporary trees of the tests on Linux: under /tmp, through the POSIX calls.

#include "testing/TempTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

TempTree::TempTree() : TempTree("/tmp") {}

TempTree::TempTree(const std::string& parent) {
    std::string pattern = parent + "/kestrovintestXXXXXX";
    // mkdtemp writes the chosen letters over the six X in place, so `pattern` must be a writable
    // copy; afterwards it holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed in " + parent);
    m_root = pattern;
}

void TempTree::Write(std::string_view rel, std::string_view bytes) const {
    const fs::path path(Host(rel));
    // Directories that exist already are no error, so several files can share one.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void TempTree::MakeDir(std::string_view rel) const {
    fs::create_directories(Host(rel));
}

void TempTree::SetAge(std::string_view rel, int seconds) const {
    const timespec then = {time(nullptr) - seconds, 0};
    const timespec times[2] = {then, then};
    if (utimensat(AT_FDCWD, Host(rel).c_str(), times, 0) != 0)
        throw std::runtime_error("cannot age " + Host(rel));
}

void TempTree::SetReadOnly(std::string_view rel) const {
    if (chmod(Host(rel).c_str(), 0444) != 0)
        throw std::runtime_error("cannot make read-only " + Host(rel));
}

void TempTree::SetSize(std::string_view rel, std::uint64_t size) const {
    // truncate creates nothing, so the file must exist; growing it adds zeros, and a smaller size
    // cuts its end off.
    if (truncate(Host(rel).c_str(), static_cast<off_t>(size)) != 0)
        throw std::runtime_error("cannot resize " + Host(rel));
}

std::string TempTree::Read(std::string_view rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened gives an empty string, just as an empty file does.
    s << in.rdbuf();
    return s.str();
}

bool TempTree::Exists(std::string_view rel) const {
    std::error_code ec;
    // Asks about a link itself, not its target, so a dangling link exists.
    return fs::exists(fs::symlink_status(Host(rel), ec));
}

void RemoveTree(const std::string& hostPath) {
    std::error_code ec;
    // Tests may leave directories without permissions behind; give them back first.
    if (fs::is_directory(fs::symlink_status(hostPath, ec))) {
        fs::permissions(hostPath, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& entry : fs::directory_iterator(hostPath, ec)) {
            // The contents go first, because fs::remove takes only an empty directory. A link to a
            // directory fails the test above and goes as a link.
            RemoveTree(entry.path().string());
        }
    }
    fs::remove(hostPath, ec);
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    // tm counts years from 1900 and months from 0: March 2024 is 124 and 2.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // With -1 mktime works out whether daylight saving applies on that date; 0 would claim
    // standard time.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

}  // namespace testing_support
