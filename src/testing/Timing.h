#pragma once
// Time bounds for tests that tell a hang or a pathological cost from ordinary work.
// A sanitizer build makes every step several times slower, so its bounds are wider.

#include <chrono>

namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kSlowdown = 5;
#else
inline constexpr int kSlowdown = 1;
#endif

// `bound` for this build.
constexpr std::chrono::nanoseconds Within(std::chrono::nanoseconds bound) {
    return bound * kSlowdown;
}

}  // namespace testing_support
