#include "platform/ConsoleProgress.h"

#include <cstdio>

#include "platform/Console.h"

namespace platform {

ConsoleProgress::ConsoleProgress(LineText line)
    : m_line(std::move(line)), m_on(IsTerminal(stderr)) {}

ConsoleProgress::~ConsoleProgress() { Clear(); }

void ConsoleProgress::Update(std::size_t done, std::size_t total) {
    if (!m_on)
        return;
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(m_mutex);
    // The last figure always shows, so the line never stops short of the total.
    if (now - m_started < std::chrono::seconds(1) ||
        (m_shown && now - m_last < std::chrono::milliseconds(100) && done != total))
        return;
    m_last = now;
    m_shown = true;
    WriteText(stderr, "\r" + m_line(done, total) + "   ", TextEncoding::Terminal);
    std::fflush(stderr);
}

void ConsoleProgress::Clear() {
    const std::lock_guard lock(m_mutex);
    if (!m_shown)
        return;
    WriteText(stderr, "\r" + std::string(60, ' ') + "\r", TextEncoding::Terminal);
    std::fflush(stderr);
    m_shown = false;
}

}  // namespace platform
