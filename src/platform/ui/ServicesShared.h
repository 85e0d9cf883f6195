#pragma once
// What the services' backends share: the test seams' handlers, set by the setters of
// Services.h; empty when no test has set one.

#include <functional>
#include <string>

#include "platform/ui/Services.h"

namespace platform::ui {

std::function<int(const MessageBoxCall&)>& MessageBoxHandler();
std::function<bool(const std::string&)>& DocumentOpener();

}  // namespace platform::ui
