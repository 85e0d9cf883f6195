#pragma once
// Another process for a test on Windows: the test peer program (kestrovin-testpeer.exe,
// beside the test program) started with arguments, its standard input and output joined
// to the test. Closing its input tells it to finish; the object ends it at the latest.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/WinApi_win32.h"

namespace testing_support {

class PeerProcess {
  public:
    // The arguments are program texts (CP1251), as the peer hands them to the program.
    explicit PeerProcess(const std::vector<std::string>& arguments);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Empty when the peer started; otherwise what went wrong.
    const std::string& Problem() const { return m_problem; }

    // One line of its output without the line end; nullopt at the end of its output.
    std::optional<std::string> ReadLine();

    // Closes its input.
    void CloseInput();

    // Its exit code once it has ended; nullopt when it still runs after `limit`.
    std::optional<DWORD> Wait(std::chrono::milliseconds limit);

    // Ends it at once, as a crash would.
    void Kill();

  private:
    platform::win32::Handle m_process;
    platform::win32::Handle m_input;   // our end of its standard input
    platform::win32::Handle m_output;  // our end of its standard output
    std::string m_buffered;
    std::string m_problem;
};

}  // namespace testing_support
