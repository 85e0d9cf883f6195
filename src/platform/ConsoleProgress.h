#pragma once
// A line on standard error that says how far a long piece of work is, for the console
// tools. It shows only on a terminal and only once the work has taken a second (a quick
// run prints nothing to clear), redraws at most ten times a second, and is wiped before
// anything else is written.

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

namespace platform {

class ConsoleProgress {
  public:
    // `line` gives the text for `done` of `total`; it is called under the line's lock.
    using LineText = std::function<std::string(std::size_t done, std::size_t total)>;

    explicit ConsoleProgress(LineText line);
    ~ConsoleProgress();
    ConsoleProgress(const ConsoleProgress&) = delete;
    ConsoleProgress& operator=(const ConsoleProgress&) = delete;

    // Safe from the walks' helper threads.
    void Update(std::size_t done, std::size_t total);
    void Clear();

  private:
    const LineText m_line;
    const bool m_on;
    std::mutex m_mutex;
    const std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_last;
    bool m_shown = false;
};

}  // namespace platform
