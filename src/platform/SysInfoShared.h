#pragma once
// The names as the system reports them, before the buffer rule: one definition per
// backend, behind the shared queries and their test seam.

#include <optional>
#include <string>

#include "platform/SysInfo.h"

namespace platform {

// CP1251; empty when the system has no name to give.
std::optional<std::string> SystemComputerName();
std::optional<std::string> SystemUserName();

}  // namespace platform
