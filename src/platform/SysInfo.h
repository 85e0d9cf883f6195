#pragma once
// The computer and user names, as the Windows queries with a caller's buffer give them.

#include <functional>
#include <optional>
#include <string>

namespace platform {

// The buffer the program passes to both queries, in characters (the name plus its end).
inline constexpr std::size_t kNameBuffer = 33;

// The computer name and the user name in CP1251; empty when the query fails or the
// name does not fit `bufferChars` with its terminating character.
std::optional<std::string> QueryComputerName(std::size_t bufferChars = kNameBuffer);
std::optional<std::string> QueryUserName(std::size_t bufferChars = kNameBuffer);

// Test seam: replaces the raw names the system reports (before the buffer rule);
// an empty function restores the system's.
struct SystemNames {
    std::function<std::optional<std::string>()> computer;
    std::function<std::optional<std::string>()> user;
};
void SetSystemNamesForTests(SystemNames names);

}  // namespace platform
