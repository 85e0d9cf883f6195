// The full disk under Wine: a tmpfs of the host, mounted and unmounted by the host's own
// shell, which Wine starts as it starts any program. The host's root is Wine's drive Z:.

#include "platform/WinApi_win32.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

#include "testing/FullDisk.h"

namespace testing_support {
namespace {

// Runs a command line of the host's shell (it must hold no double quotes); its exit
// status, or -1 when it did not run or did not end within half a minute. Wine gives no
// handle of a host's process to wait on, so the shell leaves its status in a file.
int RunHostShell(const std::string& script) {
    static int runs = 0;
    const std::string status = "/tmp/kestrovin-shell-" + std::to_string(GetCurrentProcessId()) +
                               "-" + std::to_string(++runs);
    const std::string line = "/bin/sh -c \"(" + script + "); echo $? > " + status + ".part && mv " +
                             status + ".part " + status + "\"";
    std::wstring command = platform::win32::Wide(line);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    for (HANDLE handle : {process.hThread, process.hProcess}) {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    const std::wstring statusFile = platform::win32::WideHost("Z:" + status);
    for (int waited = 0; waited < 3000; ++waited) {
        platform::win32::Handle file(CreateFileW(statusFile.c_str(), GENERIC_READ, 0, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            char text[16] = {};
            DWORD got = 0;
            ReadFile(file.Get(), text, sizeof text - 1, &got, nullptr);
            file.Reset();
            DeleteFileW(statusFile.c_str());
            return std::atoi(text);
        }
        Sleep(10);
    }
    return -1;
}

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

struct FullDisk::Mount {
    std::string hostPoint;  // the mount point as the host names it
};

FullDisk::FullDisk(std::unique_ptr<Mount> mount, std::string root)
    : m_mount(std::move(mount)), m_root(std::move(root)) {}

FullDisk::~FullDisk() {
    RunHostShell("umount -l " + m_mount->hostPoint + " && rmdir " + m_mount->hostPoint);
}

std::unique_ptr<FullDisk> FullDisk::Make(std::size_t bytes, std::string& why) {
    if (!UnderWine()) {
        why = "not under Wine: no file system of the host to mount and fill";
        return nullptr;
    }
    if (GetFileAttributesW(L"Z:\\tmp") == INVALID_FILE_ATTRIBUTES) {
        why = "Wine's drive Z: does not lead to the host's root";
        return nullptr;
    }
    std::random_device random;
    const std::string name = "kestrovinfull" + std::to_string(GetCurrentProcessId()) + "x" +
                             std::to_string(random() % 1000000);
    auto mount = std::make_unique<Mount>();
    mount->hostPoint = "/tmp/" + name;
    const int status = RunHostShell("mkdir " + mount->hostPoint +
                                    " && mount -t tmpfs -o size=" + std::to_string(bytes) +
                                    ",mode=0777 kestrovin-full " + mount->hostPoint);
    if (status != 0) {
        RunHostShell("rmdir " + mount->hostPoint);
        why = status < 0 ? "the host's shell cannot be started, or did not answer"
                         : "the host does not let this user mount a tmpfs (status " +
                               std::to_string(status) + ")";
        return nullptr;
    }
    return std::unique_ptr<FullDisk>(new FullDisk(std::move(mount), "Z:/tmp/" + name));
}

void FullDisk::Fill() const {
    const std::wstring filler = platform::win32::WideHost(m_root + "/filler");
    platform::win32::Handle file(CreateFileW(filler.c_str(), FILE_APPEND_DATA, 0, nullptr,
                                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        throw std::runtime_error("cannot make the filler of " + m_root);
    // Whole pages while they fit, then single bytes for the rest of the last one.
    const std::string page(4096, 'f');
    DWORD written = 0;
    while (WriteFile(file.Get(), page.data(), static_cast<DWORD>(page.size()), &written, nullptr) &&
           written == page.size()) {
    }
    while (WriteFile(file.Get(), "f", 1, &written, nullptr) && written == 1) {
    }
}

}  // namespace testing_support
