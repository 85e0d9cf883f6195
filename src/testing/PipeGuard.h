#pragma once
// Named pipes where files are expected: a step that opens one without care blocks until
// a partner opens the other end, that is for ever. Tests of such steps run them here, so
// that a step that blocks fails its test instead of hanging the suite.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Makes a named pipe at a host path; false when it cannot.
bool MakePipe(const std::string& hostPath);

// Runs `step` on this thread and returns how long it took. Once `limit` has passed and
// the step is still running, every pipe in `pipes` is opened from the other end, and
// closed again, over and over: an open waiting for a partner returns, a read sees the end,
// a write fails (SIGPIPE is ignored meanwhile). So the step ends, late, and the caller
// compares the time with its limit.
std::chrono::milliseconds RunWithPipesGuarded(const std::vector<std::string>& pipes,
                                              std::chrono::milliseconds limit,
                                              const std::function<void()>& step);

}  // namespace testing_support
